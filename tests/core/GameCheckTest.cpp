#include "document/GameCheck.h"
#include "document/TextFormat.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::TempDir;

// A frame of n points in the writer's animation layout (labels 1..n, x = i).
std::string FrameText(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n0\r\n1\r\n";
    return text;
}

std::string Shown(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& f : findings)
        text += f.file + ":" + std::to_string(f.line) + ": " +
                (f.severity == Severity::Error     ? "error"
                 : f.severity == Severity::Warning ? "warning"
                                                   : "info") +
                ": " + f.message + "\n";
    return text;
}

TEST(GameCheckFile, FindsEachProblemOnItsLine) {
    TempDir dir;
    const std::string big = FrameText(20) + "NEXTFRAME\r\n" + FrameText(20);
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        // line, severity and a part of the message of every finding, in order
        std::vector<std::tuple<long long, Severity, std::string>> expected;
    } cases[] = {
        {"in the writer's layout", "a.qfa", big + "ENDFILE", {}},
        {"object in the writer's layout",
         "o.qf",
         "P1\r\n1\r\n0\r\n2\r\nP2\r\n-1\r\n0\r\n2\r\nCONSTRAINTS\r\nP1\r\nP2\r\nENDFILE",
         {}},
        {"bad coordinate",
         "a.qfa",
         "1\r\n1\r\n0\r\nx2\r\nENDFILE",
         {{4, Severity::Error, "'x2' is not a valid floating point value"}}},
        {"bad constraint word",
         "o.qf",
         "CONSTRAINTS\r\nP1\r\nPx\r\nENDFILE",
         {{3, Severity::Error, "'x' is not a valid integer value"}}},
        {"over-long line",
         "o.qf",
         "P1 1 2 3\n" + std::string(300, '7') + "\n",
         {{2, Severity::Error, "line 2 is longer than 255 characters"}}},
        {"ragged: the first frame that differs, at its NEXTFRAME",
         "a.qfa",
         FrameText(20) + "NEXTFRAME\r\n" + FrameText(20) + "NEXTFRAME\r\n" + FrameText(19) +
             "ENDFILE",
         {{162, Severity::Warning, "frame 1 has 20 points, frame 3 has 19"}}},
        {"first frame of an animation without 20 points",
         "a.qfa",
         FrameText(19) + "ENDFILE",
         {{0, Severity::Warning, "the first frame holds 19 points, not 20"}}},
        {"an object needs no 20 points", "o.qf", "P1\r\n1\r\n0\r\n1\r\nCONSTRAINTS\r\nENDFILE", {}},
        {"bones outside their frame, odd count",
         "o.qf",
         "P1\r\n1\r\n0\r\n1\r\nP2\r\n2\r\n0\r\n1\r\nCONSTRAINTS\r\nP1\r\nP2\r\nP0\r\nP1\r\n"
         "P2\r\nP3\r\nP2\r\nENDFILE",
         {{12, Severity::Warning, "bone 0-1 names point 0"},
          {15, Severity::Warning, "bone 2-3 names point 3, but frame 1 has 2 points"},
          {16, Severity::Warning, "odd count of constraint numbers (7): the last, 2,"}}},
        {"a bone out of a later, smaller frame",
         "o.qf",
         "P1 1 0 1 P2 2 0 1\nNEXTFRAME\nP1 1 0 1\nCONSTRAINTS\nP1 P2\n",
         {{2, Severity::Warning, "frame 1 has 2 points, frame 2 has 1"},
          {5, Severity::Warning, "bone 1-2 names point 2, but frame 2 has 1 point"},
          {1, Severity::Info, "not in the editor's layout"}}},
        {"CONSTRAINTS in an animation, even an empty one",
         "a.qfa",
         big + "CONSTRAINTS\r\nENDFILE",
         {{162, Severity::Warning, "CONSTRAINTS section in an animation file"},
          {162, Severity::Info, "not in the editor's layout"}}},
        {"LF line ends: not the layout, from line 1",
         "o.qf",
         "P1\n1\n0\n2\nCONSTRAINTS\nENDFILE",
         {{1, Severity::Info, "editor's layout"}}},
        {"another number form, on its line",
         "a.qfa",
         FrameText(20) + "NEXTFRAME\r\n1\r\n1.0\r\n0\r\n1\r\n" + FrameText(20).substr(12) +
             "ENDFILE",
         {{83, Severity::Info, "editor's layout"}}},
        {"text after ENDFILE", "a.qfa", big + "ENDFILE\r\n", {{162, Severity::Info, "layout"}}},
        {"cut short", "a.qfa", big, {{162, Severity::Info, "layout"}}},
        {"empty animation",
         "a.qfa",
         "",
         {{0, Severity::Warning, "holds 0 points"}, {1, Severity::Info, "layout"}}},
    };
    for (const Case& c : cases) {
        std::vector<Finding> findings;
        CheckGameFile(dir.write(c.file, c.text), c.file, findings);
        SCOPED_TRACE(std::string(c.name) + "\n" + Shown(findings));
        ASSERT_EQ(findings.size(), c.expected.size());
        for (size_t i = 0; i < findings.size(); ++i) {
            const auto& [line, severity, says] = c.expected[i];
            EXPECT_EQ(findings[i].file, c.file);
            EXPECT_EQ(findings[i].line, line) << i;
            EXPECT_EQ(findings[i].severity, severity) << i;
            EXPECT_NE(findings[i].message.find(says), std::string::npos) << i;
        }
    }
}

TEST(GameCheckFile, ComparesAFileLargerThanOneReadBlockWhole) {
    TempDir dir;
    Document document;
    document.frames.assign(1600, Frame{});
    for (size_t f = 0; f < document.frames.size(); ++f)
        for (int i = 0; i < 20; ++i)
            document.frames[f].push_back({0.1f * static_cast<float>(f), 1.0f / (i + 3), -2.5f});
    std::string text = ObjectText(document, true);
    ASSERT_GT(text.size(), 1u << 20); // more than one read block
    const std::string path = dir.write("big.qfa", text);
    std::vector<Finding> findings;
    CheckGameFile(path, "big.qfa", findings);
    EXPECT_EQ(Shown(findings), "");

    // One byte changed far past the first blocks is found on its line.
    const size_t at = text.size() - 100;
    text[at] = text[at] == '1' ? '2' : '1';
    CheckGameFile(dir.write("big.qfa", text), "big.qfa", findings);
    ASSERT_EQ(findings.size(), 1u) << Shown(findings);
    EXPECT_EQ(findings[0].line, std::count(text.begin(), text.begin() + at, '\n') + 1);
}

TEST(GameCheck, ChecksTheSkeletonThePicturesAndEveryEntryOnce) {
    TempDir dir;
    const std::string object = "P1\r\n1\r\n0\r\n2\r\nCONSTRAINTS\r\nENDFILE";
    dir.write("game/objects/trovak.qf", object);
    dir.write("game/objects/box.qf", object);
    dir.write("game/anims/walk.qfa", FrameText(20) + "ENDFILE");
    dir.write("game/anims/sub/run.qfa", FrameText(20) + "ENDFILE");
    std::vector<std::string> bitmapsAsked;
    const BitmapProblem bitmaps = [&](const std::string& path) {
        bitmapsAsked.push_back(path);
        return path.find("noga") != std::string::npos ? "not a bitmap" : "";
    };
    // Entries 0 to 5 are objects, from 6 on animations; the skeleton is
    // entry 0 here and a file listed twice is checked once.
    const std::string list = dir.write("files.txt", "trovak.qf\nbox.qf\n\nbox.qf\nnone.qf\nx\n"
                                                    "walk.qfa\nsub\\run.qfa\n../objects/box.qf\n"
                                                    "../../outside.qfa\n/abs.qfa\nc:\\w.qfa\n"
                                                    "walk.qfa\n");
    const GameCheck result = CheckGame(dir.path("game"), list, bitmaps);
    EXPECT_EQ(result.filesChecked,
              10u); // trovak, 3 pictures, box, none, x, walk, run, anims/../objects/box
    EXPECT_EQ(Shown(result.findings),
              "trovak-gfx/noga.bmp:0: error: not a bitmap\n" + list +
                  ":3: error: entry 2 is empty: its menu item opens no file\n"
                  "objects/none.qf:0: error: Could not open file! (No such file or directory)\n"
                  "objects/x:0: error: Could not open file! (No such file or directory)\n" +
                  list +
                  ":10: error: entry 9 '../../outside.qfa' leads outside the game folder: "
                  "the editor does not open it\n" +
                  list +
                  ":11: error: entry 10 '/abs.qfa' leads outside the game folder: the editor "
                  "does not open it\n" +
                  list +
                  ":12: error: entry 11 'c:\\w.qfa' leads outside the game folder: the editor "
                  "does not open it\n" +
                  list + ":14: error: entry 13 is empty: its menu item opens no file\n");
    ASSERT_EQ(bitmapsAsked.size(), 3u);
    EXPECT_NE(bitmapsAsked[0].find("trovak-gfx"), std::string::npos);
    EXPECT_NE(bitmapsAsked[0].find("stopa.bmp"), std::string::npos);
    EXPECT_NE(bitmapsAsked[2].find("udo.bmp"), std::string::npos);

    // Without a file list the skeleton and the pictures are still checked.
    const GameCheck noList = CheckGame(dir.path("game"), dir.path("missing.txt"), bitmaps);
    EXPECT_EQ(noList.filesChecked, 4u);
    ASSERT_EQ(noList.findings.size(), 2u);
    EXPECT_EQ(noList.findings[1].file, dir.path("missing.txt"));
    EXPECT_EQ(noList.findings[1].message, "Could not open file! (No such file or directory)");
}

} // namespace
} // namespace qfa
