/*
 * Drives CheckGameFile and CheckGame over text written into a TempDir folder, and compares the
 * Finding list (file, line, severity, message, count) with what each case expects; Shown prints
 * the findings for traces and for whole-output comparisons. One test checks the single-pass file
 * check against ReadObjectFile and FirstDifferenceFromObjectText on the same text, over fixed edge
 * files and a thousand seeded random ones. Others cover a file larger than one read block, numbers
 * one digit away from the writer's text, the cap of kShownPerKind findings per kind followed by a
 * count line, and CheckGame over a file list with a picture callback. The last test checks that
 * the order of findings does not depend on the thread count.
 */
#include "document/GameCheck.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "support/SystemWords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qfa {
namespace {

using test::NoSuchFileWords;
using test::TempDir;

// A frame of n points in the writer's animation layout (labels 1..n, x = i).
std::string FrameText(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n0\r\n1\r\n";
    return text;
}

// One finding a line, as "file:line: severity: message", used both in traces and to compare a
// check's whole output as one string.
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
        // The count is asserted first, so the checks by index never read past the findings.
        ASSERT_EQ(findings.size(), c.expected.size());
        for (size_t i = 0; i < findings.size(); ++i) {
            const auto& [line, severity, says] = c.expected[i];
            EXPECT_EQ(findings[i].file, c.file);
            EXPECT_EQ(findings[i].line, line) << i;
            EXPECT_EQ(findings[i].severity, severity) << i;
            // Only a part of each message is checked, found anywhere in it.
            EXPECT_NE(findings[i].message.find(says), std::string::npos) << i;
        }
    }
}

// The check reads a file in one pass without keeping its frames. What it
// finds must be what the editor's reader and writer find with the whole
// document: the same load error on the same line, and the same first line
// that differs from the writer's text.
TEST(GameCheckFile, FindsWhatTheReaderAndTheWriterFind) {
    TempDir dir;
    // Fixed files for the edges: keywords out of place, a missing coordinate, ENDFILE with and
    // without text after it, lines of 255 and 256 characters, a line of two million spaces with
    // and without a bad word at its end, a tab, and numbers beyond the range of a float.
    std::vector<std::pair<std::string, std::string>> files = {
        {"o.qf", "P1\r\n1\r\n0\r\n1\r\nCONSTRAINTS\r\nP1\r\nP1\r\nNEXTFRAME\r\nENDFILE"},
        {"o.qf", "P1\r\n1\r\n0\r\n1\r\nNEXTFRAME\r\nCONSTRAINTS\r\nP1\r\nP1\r\nENDFILE"},
        {"o.qf", "P1\r\n1\r\n0\r\nCONSTRAINTS\r\nENDFILE"},
        {"o.qf", "P1\r\n1\r\n0\r\n1\r\nCONSTRAINTS\r\nCONSTRAINTS\r\nENDFILE"},
        {"o.qf", "P1\r\n1\r\n0\r\n1\r\nENDFILE"},
        {"o.qf", "CONSTRAINTS\r\nX1\r\nENDFILE"},
        {"a.qfa", "1\r\n1\r\n0\r\n1\r\nNEXTFRAME\r\nENDFILE"},
        {"a.qfa", "1\r\n1\r\nNEXTFRAME\r\nENDFILE"},
        {"a.qfa", "ENDFILE"},
        {"a.qfa", "ENDFILE\r\n"},
        {"a.qfa", "\r\nENDFILE"},
        {"a.qfa", "1\r\n1\r\n0\r\n1 \r\nENDFILE"},
        {"a.qfa", "1\r\n1\r\n0\r\n1\r\nENDFILE\r\n1\r\n2\r\n0\r\n1\r\nENDFILE"},
        {"a.qfa", "1\r\n" + std::string(254, ' ') + "1\r\n0\r\n1\r\nENDFILE"},
        {"a.qfa", "1\r\n" + std::string(255, ' ') + "1\r\n0\r\n1\r\nENDFILE"},
        {"a.qfa", "1 1 0 1" + std::string(2000000, ' ') + "\r\nENDFILE"},
        {"a.qfa", "1 1 0 1" + std::string(2000000, ' ') + "x\r\nENDFILE"},
        {"a.qfa", "1\t1 0 1\r\nENDFILE"},
        {"a.qfa", "1\r\n1e40\r\n0\r\n1\r\nENDFILE"},
        {"a.qfa", "1\r\n1e-50\r\n0\r\n1\r\nENDFILE"},
    };
    // And many made of the words and separators that matter.
    const char* const words[] = {"1",           "2",         "P1",
                                 "P2",          "0",         "1.5",
                                 "1.50",        "-0",        "0.1",
                                 "NEXTFRAME",   "nextframe", "ENDFILE",
                                 "CONSTRAINTS", "X3",        "x",
                                 "1E2",         "-2.25",     "3",
                                 "1e-45",       "P0",        "99999999999999999999",
                                 "-00.500",     "5.",        ".5",
                                 "+1",          "1.e5",      "-"};
    // CRLF is listed three times, so it is drawn more often than each other separator.
    const char* const separators[] = {"\r\n", "\r\n", "\r\n", "\n", " ", "  ", "\t", "\r\n\r\n"};
    // A fixed seed makes the same thousand files on every run, so a failure can be repeated.
    std::mt19937 random(20);
    for (int n = 0; n < 1000; ++n) {
        std::string text;
        // Up to 13 word and separator pairs, then ENDFILE in about half the files; about two in
        // three are named as animations.
        const int count = static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) {
            text += words[random() % std::size(words)];
            text += separators[random() % std::size(separators)];
        }
        if (random() % 2)
            text += "ENDFILE";
        files.emplace_back(random() % 3 ? "a.qfa" : "o.qf", text);
    }
    for (const auto& [name, text] : files) {
        const std::string path = dir.write(name, text);
        // The reader's LoadError gives an expected error at its line with its text; a file that
        // loads gives an info finding at the line of its first byte that differs from the writer's
        // text, counted as newlines before it plus one, or nothing when it matches.
        std::optional<Finding> expected;
        Document document;
        try {
            ReadObjectFile(document, path, LoadMode::Document);
            const size_t at = FirstDifferenceFromObjectText(document, IsAnimationPath(name), text);
            if (at != std::string::npos)
                expected = Finding{
                    name,
                    std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1LL,
                    Severity::Info, ""};
        } catch (const LoadError& e) {
            expected = Finding{name, e.line(), Severity::Error, e.text()};
        }
        std::vector<Finding> findings;
        CheckGameFile(path, name, findings);
        std::optional<Finding> found;
        // Warnings are left out of the comparison; the last error or info finding stands for what
        // the check found.
        for (const Finding& f : findings)
            if (f.severity != Severity::Warning)
                found = f;
        SCOPED_TRACE(name + ":\n" + text.substr(0, 300) + "\n" + Shown(findings));
        ASSERT_EQ(found.has_value(), expected.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->severity, expected->severity);
        EXPECT_EQ(found->line, expected->line);
        // The expected info carries no message, so messages are compared only for errors.
        if (expected->severity == Severity::Error) {
            EXPECT_EQ(found->message, expected->message);
        }
    }
}

// Where a file reads differently from how it looks: a keyword or ENDFILE
// where a number or an index word is expected, and words after a line
// holding only ENDFILE. Each is a warning with its line; such a file loads.
TEST(GameCheckFile, WarnsWhereAFileReadsDifferentlyFromHowItLooks) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<long long, std::string>> warnings; // the reading warnings, in order
    } cases[] = {
        {"ENDFILE on a line with other words",
         "1 1 0 1\n2 2 0 2 ENDFILE",
         {{2, "'ENDFILE' is read as the index word of point 3 of frame 1, not as ENDFILE: a new "
              "point starts here"}}},
        {"a keyword in other letters as an index word",
         "1 1 0 1\nnextframe 2 0 2\nNEXTFRAME\nEndFile 1 1 1\n",
         {{2, "'nextframe' is read as the index word of point 2 of frame 1, not as NEXTFRAME"},
          {4, "'EndFile' is read as the index word of point 1 of frame 2, not as ENDFILE"}}},
        {"NEXTFRAME where a coordinate is expected",
         "1 1 0 1\n2 5\nNEXTFRAME\n1 1 0 1",
         {{3, "NEXTFRAME stands where the y of point 2 of frame 1 is expected: the point keeps 0 "
              "for y and z"}}},
        {"CONSTRAINTS where a coordinate is expected",
         "1\nCONSTRAINTS\nP1 P1",
         {{2, "CONSTRAINTS stands where the x of point 1 of frame 1 is expected: the point keeps "
              "0 for x, y and z"}}},
        {"text after a line holding only ENDFILE",
         "1 1 0 1\nENDFILE\n\n2 2 0 2\n3 3 0 3\nENDFILE\n4 4 0 4",
         {{4, "line 2 holds only ENDFILE, but the file goes on: the words from here on are read "
              "too"}}},
        {"nothing after ENDFILE but blank lines", "1 1 0 1\nENDFILE\n\n  \n", {}},
        {"keywords where they belong",
         "1 1 0 1\nNEXTFRAME\n1 1 0 1\nCONSTRAINTS\nP1 P1\nENDFILE",
         {}},
    };
    for (const Case& c : cases) {
        std::vector<Finding> findings;
        CheckGameFile(dir.write("a.qfa", c.text), "a.qfa", findings);
        SCOPED_TRACE(std::string(c.name) + "\n" + Shown(findings));
        std::vector<Finding> reading;
        for (const Finding& f : findings) {
            // Each case is a file that loads, so no finding may be an error.
            EXPECT_NE(f.severity, Severity::Error);
            if (f.severity == Severity::Warning && f.line > 0 &&
                (f.message.find("read") != std::string::npos ||
                 f.message.find("stands where") != std::string::npos))
                reading.push_back(f);
        }
        ASSERT_EQ(reading.size(), c.warnings.size());
        for (size_t i = 0; i < reading.size(); ++i) {
            EXPECT_EQ(reading[i].line, c.warnings[i].first) << i;
            EXPECT_NE(reading[i].message.find(c.warnings[i].second), std::string::npos) << i;
        }
    }
}

// A bone read before a later frame is checked against that frame too: a
// frame begun after CONSTRAINTS holds no points.
TEST(GameCheckFile, ABoneIsCheckedAgainstFramesThatComeAfterIt) {
    TempDir dir;
    std::vector<Finding> findings;
    CheckGameFile(
        dir.write("o.qf", "P1 1 0 1 P2 2 0 2\nCONSTRAINTS\nP1 P2\nP2 P1\nNEXTFRAME\nP1 P1"), "o.qf",
        findings);
    EXPECT_EQ(Shown(findings),
              "o.qf:5: warning: frames differ in point count: frame 1 has 2 points, frame 2 has 0\n"
              "o.qf:3: warning: bone 1-2 names point 1, but frame 2 has 0 points: the bone is not "
              "drawn there\n"
              "o.qf:4: warning: bone 2-1 names point 2, but frame 2 has 0 points: the bone is not "
              "drawn there\n"
              "o.qf:6: warning: bone 1-1 names point 1, but frame 2 has 0 points: the bone is not "
              "drawn there\n"
              "o.qf:1: info: not in the editor's layout (qfatool normalize writes it so)\n");
}

TEST(GameCheckFile, ComparesAFileLargerThanOneReadBlockWhole) {
    TempDir dir;
    Document document;
    // 1600 frames of 20 points, with values that need many digits.
    document.frames.assign(1600, Frame{});
    for (size_t f = 0; f < document.frames.size(); ++f)
        for (int i = 0; i < 20; ++i)
            document.frames[f].push_back({0.1f * static_cast<float>(f), 1.0f / (i + 3), -2.5f});
    std::string text = ObjectText(document, true);
    // The text must pass 1 MiB, so the comparison has to go on across block edges.
    ASSERT_GT(text.size(), 1u << 20); // more than one read block
    const std::string path = dir.write("big.qfa", text);
    std::vector<Finding> findings;
    CheckGameFile(path, "big.qfa", findings);
    // The writer's own text of an animation gives no finding at all.
    EXPECT_EQ(Shown(findings), "");

    // One byte changed far past the first blocks is found on its line.
    const size_t at = text.size() - 100;
    // Changes the character 100 bytes from the end: a '1' becomes '2', anything else '1'.
    text[at] = text[at] == '1' ? '2' : '1';
    // findings is not cleared; the first check left it empty, so the size below counts this run
    // only.
    CheckGameFile(dir.write("big.qfa", text), "big.qfa", findings);
    ASSERT_EQ(findings.size(), 1u) << Shown(findings);
    // The finding's line is one plus the newlines before the changed byte.
    EXPECT_EQ(findings[0].line, std::count(text.begin(), text.begin() + at, '\n') + 1);
}

TEST(GameCheck, ChecksTheSkeletonThePicturesAndEveryEntryOnce) {
    TempDir dir;
    const std::string object = "P1\r\n1\r\n0\r\n2\r\nCONSTRAINTS\r\nENDFILE";
    // Two objects of one point and no bones, and two animations of one 20-point frame each.
    dir.write("game/objects/trovak.qf", object);
    dir.write("game/objects/box.qf", object);
    dir.write("game/anims/walk.qfa", FrameText(20) + "ENDFILE");
    dir.write("game/anims/sub/run.qfa", FrameText(20) + "ENDFILE");
    std::vector<std::string> bitmapsAsked;
    // Records each picture path asked about; one containing "noga" is reported with a problem, and
    // an empty string means none.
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
    // Duplicates are checked once; empty and outside entries are not counted.
    EXPECT_EQ(result.filesChecked,
              10u); // trovak, 3 pictures, box, none, x, walk, run, anims/../objects/box
    EXPECT_EQ(Shown(result.findings),
              "trovak-gfx/noga.bmp:0: error: not a bitmap\n" + list +
                  ":3: error: entry 2 is empty: its menu item opens no file\n" +
                  "objects/none.qf:0: error: Could not open file! (" + NoSuchFileWords() + ")\n" +
                  "objects/x:0: error: Could not open file! (" + NoSuchFileWords() + ")\n" + list +
                  ":10: error: entry 9 '../../outside.qfa' leads outside the game folder: "
                  "the editor does not open it\n" +
                  list +
                  ":11: error: entry 10 '/abs.qfa' leads outside the game folder: the editor "
                  "does not open it\n" +
                  list +
                  ":12: error: entry 11 'c:\\w.qfa' leads outside the game folder: the editor "
                  "does not open it\n" +
                  list + ":14: error: entry 13 is empty: its menu item opens no file\n");
    // Three pictures are asked about, the first under trovak-gfx.
    ASSERT_EQ(bitmapsAsked.size(), 3u);
    EXPECT_NE(bitmapsAsked[0].find("trovak-gfx"), std::string::npos);
    EXPECT_NE(bitmapsAsked[0].find("stopa.bmp"), std::string::npos);
    EXPECT_NE(bitmapsAsked[2].find("udo.bmp"), std::string::npos);

    // Without a file list the skeleton and the pictures are still checked.
    const GameCheck noList = CheckGame(dir.path("game"), dir.path("missing.txt"), bitmaps);
    EXPECT_EQ(noList.filesChecked, 4u);
    ASSERT_EQ(noList.findings.size(), 2u);
    EXPECT_EQ(noList.findings[1].file, dir.path("missing.txt"));
    EXPECT_EQ(noList.findings[1].message, "Could not open file! (" + NoSuchFileWords() + ")");
}

// The comparison with the writer's text decides most numbers without
// writing them: a number the writer makes is found the same, and one changed
// in its last digit or by a zero before or after it is found different.
TEST(GameCheckFile, NumbersInTheWritersTextAndNumbersOneDigitAway) {
    TempDir dir;
    std::mt19937 random(23);
    Document document;
    document.frames.assign(1, Frame{});
    // Magnitudes from 1e-9 to 1e9, both signs, and short decimals.
    std::uniform_real_distribution<double> exponent(-9, 9);
    for (int i = 0; i < 1500; ++i) {
        // v is 10 to a uniform exponent, so magnitudes spread evenly from 1e-9 to 1e9; every third
        // is rounded to three decimals, and y = 3v and z = 1 / (1 + v) add further digits.
        float v = static_cast<float>(std::pow(10.0, exponent(random)));
        if (i % 3 == 0)
            v = static_cast<float>(std::round(static_cast<double>(v) * 1000) / 1000);
        document.frames[0].push_back({random() % 2 ? -v : v, v * 3, 1.0f / (1 + v)});
    }
    // false matches the .qf name this text is checked under.
    const std::string text = ObjectText(document, false);
    std::vector<Finding> findings;
    CheckGameFile(dir.write("n.qf", text), "n.qf", findings);
    // The writer's own text gives no finding.
    EXPECT_EQ(Shown(findings), "");

    // Lines of the form "<coordinate>\r\n": change one and find it there.
    std::vector<std::pair<size_t, size_t>> numbers; // start and length of a line
    // In this layout each point is four lines, an index word then x, y and z, so line % 4 != 0
    // picks coordinates; words of one character are skipped and the scan stops at CONSTRAINTS.
    for (size_t at = 0, line = 0; at < text.size(); ++line) {
        const size_t end = std::min(text.find("\r\n", at), text.size());
        if (text.compare(at, end - at, "CONSTRAINTS") == 0)
            break;
        if (line % 4 != 0 && end - at > 1)
            numbers.push_back({at, end - at});
        at = end + 2;
    }
    int tried = 0;
    // Every 29th coordinate is tried in three ways.
    for (size_t n = 0; n < numbers.size(); n += 29) {
        const auto [start, length] = numbers[n];
        const std::string word = text.substr(start, length);
        for (const int change : {0, 1, 2}) {
            std::string other = word;
            if (change == 0) { // the last digit one up or down, but not of a whole number
                if (other.find_first_of(".E") == std::string::npos)
                    continue;
                const size_t last =
                    other.find('E') != std::string::npos ? other.find('E') - 1 : other.size() - 1;
                // "0.125" becomes "0.126" and "1.5E-5" becomes "1.6E-5"; a 9 becomes 8 so that no
                // carry is needed.
                other[last] = other[last] == '9' ? '8' : static_cast<char>(other[last] + 1);
            } else if (change == 1) { // a zero after a fraction
                if (other.find('.') == std::string::npos || other.find('E') != std::string::npos)
                    continue;
                // The value stays the same, but the text is no longer what the writer makes.
                other += '0';
            } else { // a zero before it, which reads the same
                // Goes after a minus sign, so "-2.5" becomes "-02.5".
                other.insert(other[0] == '-' ? 1 : 0, "0");
            }
            std::string changed = text;
            changed.replace(start, length, other);
            findings.clear();
            CheckGameFile(dir.write("n.qf", changed), "n.qf", findings);
            // Each change must give exactly one finding, on the changed number's own line.
            ASSERT_EQ(findings.size(), 1u) << word << " -> " << other << "\n" << Shown(findings);
            EXPECT_EQ(findings[0].line, std::count(text.begin(), text.begin() + start, '\n') + 1)
                << word << " -> " << other;
            ++tried;
        }
    }
    // Enough numbers must have been changed for the check to mean something.
    EXPECT_GT(tried, 250);
}

// A file can hold findings without end: of one kind only the first hundred
// are given, then one line with the count of the rest, in its place.
TEST(GameCheckFile, ListsAHundredOfAKindAndCountsTheRest) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        size_t total;          // of the kind that runs on
        const char* firstSays; // in its first finding
        const char* closingSays;
    };
    // 120,000 points whose index word is "nextframe", each read as a point.
    std::string lowerKeywords;
    // Each point's index word is "nextframe", giving 120,000 warnings of one kind.
    for (int i = 0; i < 120000; ++i)
        lowerKeywords += "nextframe\r\n1\r\n2\r\n3\r\n";
    std::string bones = FrameText(2) + "CONSTRAINTS\r\n";
    // Two points, then 150 bones 1-9, each naming a point the frame lacks.
    for (int i = 0; i < 150; ++i)
        bones += "P1\r\nP9\r\n";
    const Case cases[] = {
        {"keywords.qfa", lowerKeywords + "ENDFILE", 120000,
         "'nextframe' is read as the index word of point 1 of frame 1",
         "... and 119900 more keywords read as a point's index word in keywords.qfa"},
        {"bones.qf", bones + "ENDFILE", 150, "bone 1-9 names point 9, but frame 1 has 2 points",
         "... and 50 more bones naming a point that a frame lacks in bones.qf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Finding> findings;
        CheckGameFile(dir.write(c.name, c.text), c.name, findings);
        std::vector<size_t> ofKind;
        for (size_t i = 0; i < findings.size(); ++i)
            if (findings[i].message.find(std::string(c.firstSays).substr(0, 12)) == 0)
                ofKind.push_back(i);
        ASSERT_EQ(ofKind.size(), kShownPerKind) << Shown(findings).substr(0, 2000);
        EXPECT_NE(findings[ofKind[0]].message.find(c.firstSays), std::string::npos);
        // The closing line follows the last listed one, standing for the rest.
        ASSERT_LT(ofKind.back() + 1, findings.size());
        const Finding& closing = findings[ofKind.back() + 1];
        // rfind from position 0 checks that the message starts with the closing text.
        EXPECT_EQ(closing.message.rfind(c.closingSays, 0), 0u) << closing.message;
        EXPECT_EQ(closing.severity, Severity::Warning);
        EXPECT_EQ(closing.line, 0);
        // The closing finding carries the count of the rest: 120000 - 100 = 119900 and 150 - 100 =
        // 50.
        EXPECT_EQ(closing.count, c.total - kShownPerKind);
        // Beside the hundred listed and the closing line, only a few findings of other kinds may
        // remain.
        EXPECT_LT(findings.size(), kShownPerKind + 6) << Shown(findings).substr(0, 2000);
    }
}

// The findings come out as they are found, in the order of the files, on
// any count of threads; the sink is called on the caller's thread.
TEST(GameCheck, FindingsComeInTheSameOrderOnAnyCountOfThreads) {
    TempDir dir;
    dir.write("game/objects/trovak.qf", "P1\r\n1\r\n0\r\n2\r\nCONSTRAINTS\r\nENDFILE");
    // The skeleton is entry 0 and five empty lines fill entries 1 to 5, so the animations begin at
    // entry 6.
    std::string list = "trovak.qf\n\n\n\n\n\n";
    std::mt19937 random(31);
    for (int k = 0; k < 60; ++k) {
        // Files of very different lengths and findings, so that later ones
        // are done first.
        const std::string name = "a" + std::to_string(k) + ".qfa";
        std::string text = FrameText(20 + k % 3);
        // Up to 399 more frames; each frame whose n is a multiple of 7 is followed by an "Endfile"
        // line, read as a point's index word.
        for (unsigned n = random() % 400; n > 0; --n)
            text += "NEXTFRAME\r\n" + FrameText(20) + (n % 7 == 0 ? "Endfile 1 2 3\r\n" : "");
        // Every fifth file ends in a bad number instead of ENDFILE, and every ninth entry below is
        // followed by one leading outside the folder.
        dir.write("game/anims/" + name, text + (k % 5 ? "ENDFILE" : "1 2 x"));
        list += name + "\n" + (k % 9 == 0 ? "../../out.qfa\n" : "");
    }
    const std::string files = dir.write("files.txt", list);
    // Every picture is reported, which adds findings ahead of the files.
    const BitmapProblem bitmaps = [](const std::string&) { return std::string("no picture"); };
    std::string first;
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        std::vector<Finding> findings;
        const std::thread::id caller = std::this_thread::get_id();
        bool sameThread = true;
        // This form of CheckGame passes each finding to the sink, runs on the given count of
        // threads and returns the number of files checked.
        const size_t checked = CheckGame(
            dir.path("game"), files, bitmaps,
            [&](Finding f) {
                // Each call of the sink must come on the test's own thread.
                sameThread = sameThread && std::this_thread::get_id() == caller;
                findings.push_back(std::move(f));
            },
            threads);
        // The skeleton, its three pictures and the sixty animations make 64; empty and outside
        // entries are not counted.
        EXPECT_EQ(checked, 64u);
        EXPECT_TRUE(sameThread);
        // The single-thread run is the reference that every other thread count must match as text.
        if (threads == 1) {
            first = Shown(findings);
            EXPECT_GT(findings.size(), 60u);
        } else {
            EXPECT_EQ(Shown(findings), first);
        }
    }
}

} // namespace
} // namespace qfa
