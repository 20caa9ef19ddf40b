// qfatool check, run as its own process on game folders made in the test.

#include "Qfatool.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qfa {
namespace {

using test::Qfatool;
using test::TempDir;
using test::ToolRun;

// n points in the writer's animation layout.
std::string Points(int n, const char* z = "1") {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n0\r\n" + z + "\r\n";
    return text;
}

const std::string kWalk = Points(20) + "NEXTFRAME\r\n" + Points(20, "2") + "ENDFILE";
// Two points joined by one bone, used for both object files.
const std::string kObject = "P1\r\n1\r\n0\r\n2\r\nP2\r\n-1\r\n0\r\n2\r\nCONSTRAINTS\r\nP1\r\nP2\r\n"
                            "ENDFILE";

// A game the editor reads without a word: the skeleton, the three pictures,
// six objects and two animations.
void WriteCleanGame(const TempDir& dir) {
    dir.write("game/objects/trovak.qf", kObject);
    dir.write("game/objects/crate.qf", kObject);
    // Each bitmap is first written empty, so write makes the folder and returns the path; QImage
    // then saves a real 4x3 BMP over it.
    for (const char* stem : {"stopa", "noga", "udo"}) {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const std::string path = dir.write(std::string("game/trovak-gfx/") + stem + ".bmp", "");
        ASSERT_TRUE(picture.save(ToFsPath(path), "BMP"));
    }
    for (const char* anim : {"walk", "run", "wave", "bow", "kick"})
        dir.write(std::string("game/anims/") + anim + ".qfa", kWalk);
    // Eleven entries, crate.qf five times over; the files themselves are counted once each, so the
    // clean run reports 10 checked: two objects, three bitmaps and five animations.
    dir.write("game/data/files.txt", "trovak.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\n"
                                     "crate.qf\r\nwalk.qfa\r\nrun.qfa\r\nwave.qfa\r\nbow.qfa\r\n"
                                     "kick.qfa");
}

struct Line {
    std::string file;
    long long line; // 0: none given
    std::string severity;
    std::string message;
};

// Every stdout line parsed by an independent JSON reader.
std::vector<Line> Parse(const std::string& out) {
    // Each stdout line must be a JSON object with exactly file, severity and message, plus line
    // when present; a missing line becomes 0, which the expectations use for findings about a
    // whole file.
    std::vector<Line> lines;
    std::istringstream stream(out);
    std::string text;
    while (std::getline(stream, text)) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
        const QJsonObject o = json.object();
        EXPECT_EQ(o.size(), o.contains("line") ? 4 : 3) << text;
        lines.push_back(
            {o["file"].toString().toStdString(), o.contains("line") ? o["line"].toInteger() : 0,
             o["severity"].toString().toStdString(), o["message"].toString().toStdString()});
    }
    return lines;
}

TEST(QfatoolCheck, FindsEveryPlantedFaultWithItsFileLineAndSeverity) {
    TempDir dir;
    WriteCleanGame(dir);
    const std::string game = dir.path("game");
    const std::string list = dir.path("game/data/files.txt");

    const ToolRun clean = Qfatool({"check", game, list});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "10 files checked, 0 errors, 0 warnings\n");

    // One fault a file.
    dir.write("game/objects/crate.qf", "P1\r\n1\r\n0\r\n2\r\nCONSTRAINTS\r\nP1\r\nQ2x\r\nENDFILE");
    dir.write("game/trovak-gfx/noga.bmp", "not a picture");
    QFile::remove(ToFsPath(dir.path("game/trovak-gfx/udo.bmp")));
    dir.write("game/anims/run.qfa", "1\r\n1\r\n0\r\n2\r\n2\r\nx\xe9\r\n0\r\n2\r\nENDFILE");
    QFile::remove(ToFsPath(dir.path("game/anims/wave.qfa")));
    dir.write("game/anims/walk.qfa", Points(20) + "NEXTFRAME\r\n" + Points(19) + "ENDFILE");
    dir.write("game/anims/bow.qfa", Points(20) + "CONSTRAINTS\r\nP1\r\nP21\r\nP2\r\nENDFILE");
    dir.write("game/anims/kick.qfa", "1 1 0 1\n");
    dir.write("game/data/files.txt", "trovak.qf\ncrate.qf\n\ncrate.qf\ncrate.qf\ncrate.qf\n"
                                     "walk.qfa\nrun.qfa\nwave.qfa\nbow.qfa\nkick.qfa\n"
                                     "../../../secret.qfa");

    const ToolRun run = Qfatool({"check", game, list});
    // Any error makes the exit code 1; the count line on err is written all the same.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "10 files checked, 7 errors, 5 warnings\n");
    const std::vector<std::tuple<std::string, long long, std::string, std::string>> expected = {
        {"trovak-gfx/noga.bmp", 0, "error", "Cannot load the bitmap"},
        {"trovak-gfx/udo.bmp", 0, "error", "Cannot load the bitmap"},
        {"objects/crate.qf", 7, "error", "'2x' is not a valid integer value"},
        {list, 3, "error", "entry 2 is empty"},
        {"anims/walk.qfa", 81, "warning", "frame 1 has 20 points, frame 2 has 19"},
        // 8-bit text from a Polish game shows as such
        {"anims/run.qfa", 6, "error", "'x\xc3\xa9' is not a valid floating point value"},
        {"anims/wave.qfa", 0, "error", "Could not open file!"},
        {"anims/bow.qfa", 83, "warning", "bone 1-21 names point 21, but frame 1 has 20 points"},
        {"anims/bow.qfa", 84, "warning", "odd count of constraint numbers (3)"},
        {"anims/bow.qfa", 81, "warning", "CONSTRAINTS section in an animation file"},
        {"anims/bow.qfa", 81, "info", "not in the editor's layout"},
        {"anims/kick.qfa", 0, "warning", "the first frame holds 1 point, not 20"},
        {"anims/kick.qfa", 1, "info", "not in the editor's layout"},
        {list, 12, "error", "leads outside the game folder"},
    };
    const std::vector<Line> lines = Parse(run.out);
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    // A message need only contain the expected words; file, line and severity must match exactly.
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [file, line, severity, says] = expected[i];
        EXPECT_EQ(lines[i].file, file) << i;
        EXPECT_EQ(lines[i].line, line) << lines[i].file;
        EXPECT_EQ(lines[i].severity, severity) << lines[i].file;
        EXPECT_NE(lines[i].message.find(says), std::string::npos) << lines[i].message;
    }
    // The layout of a line, keys in this order.
    EXPECT_NE(run.out.find("{\"file\": \"anims/run.qfa\", \"line\": 6, \"severity\": \"error\", "
                           "\"message\": \"'x\xc3\xa9' is not a valid floating point value\"}\n"),
              std::string::npos)
        << run.out;
}

// Entries that lead out of the game through a link, and files that read
// differently from how they look, each with its file and line.
TEST(QfatoolCheck, ReportsLinksOutOfTheGameAndTextThatReadsOtherwise) {
    TempDir dir;
    WriteCleanGame(dir);
    const std::string game = dir.path("game");
    const std::string list = dir.path("game/data/files.txt");
    dir.write("outside/esc.qfa", kWalk);
    dir.write("outside/dir/x.qfa", kWalk);
#ifndef _WIN32
    // Both links lead outside the game: a file link under a name that looks like a plain entry,
    // and a folder link that escapes both through lnkdir/.. and directly through lnkdir/x.qfa.
    if (::symlink(dir.path("outside/esc.qfa").c_str(),
                  dir.path("game/anims/wave.qfa.lnk").c_str()) ||
        ::symlink(dir.path("outside/dir").c_str(), dir.path("game/anims/lnkdir").c_str()))
        GTEST_SKIP() << "no symbolic links here";
    // A chain of 40 links inside the game (as many as Linux follows), ending
    // on a clean animation, and a loop of two.
    for (int k = 1; k <= 40; ++k) {
        const std::string target = k == 40 ? "bow.qfa" : "chain" + std::to_string(k + 1) + ".qfa";
        ASSERT_EQ(::symlink(target.c_str(),
                            dir.path("game/anims/chain" + std::to_string(k) + ".qfa").c_str()),
                  0);
    }
    ASSERT_EQ(::symlink("loop2.qfa", dir.path("game/anims/loop1.qfa").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.qfa", dir.path("game/anims/loop2.qfa").c_str()), 0);
#else
    GTEST_SKIP() << "no symbolic links here";
#endif
    dir.write("game/anims/walk.qfa", Points(20) + "21 2 0 2 ENDFILE\r\nENDFILE");
    dir.write("game/anims/run.qfa", kWalk + "\r\n1 1 0 1\r\n");
    dir.write("game/data/files.txt", "trovak.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\n"
                                     "crate.qf\r\ncrate.qf\r\nwalk.qfa\r\nrun.qfa\r\n"
                                     "wave.qfa.lnk\r\nlnkdir/../esc.qfa\r\nlnkdir/x.qfa\r\n"
                                     "chain1.qfa\r\nloop1.qfa\r\n" +
                                         std::string(300, 'k') + ".qfa");
    const ToolRun run = Qfatool({"check", game, list});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::tuple<std::string, long long, std::string, std::string>> expected = {
        {"anims/walk.qfa", 81, "warning",
         "'ENDFILE' is read as the index word of point 22 of frame 1"},
        {"anims/walk.qfa", 0, "warning", "the first frame holds 22 points, not 20"},
        {"anims/walk.qfa", 81, "info", "not in the editor's layout"},
        {"anims/run.qfa", 163, "warning", "line 162 holds only ENDFILE, but the file goes on"},
        {"anims/run.qfa", 81, "warning", "frame 1 has 20 points, frame 2 has 21"},
        {"anims/run.qfa", 162, "info", "not in the editor's layout"},
        {list, 9, "error", "entry 8 'wave.qfa.lnk' leads outside the game folder through a link"},
        {list, 10, "error",
         "entry 9 'lnkdir/../esc.qfa' leads outside the game folder through a link"},
        {list, 11, "error", "entry 10 'lnkdir/x.qfa' leads outside the game folder through a link"},
        {list, 13, "error", "entry 12 'loop1.qfa' is a loop of links"},
        {list, 14, "warning", "entry 13 is longer than 255 characters"},
        {"anims/" + std::string(255, 'k'), 0, "error", "Could not open file!"},
    };
    const std::vector<Line> lines = Parse(run.out);
    ASSERT_EQ(lines.size(), expected.size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [file, line, severity, says] = expected[i];
        EXPECT_EQ(lines[i].file, file) << i;
        EXPECT_EQ(lines[i].line, line) << lines[i].file;
        EXPECT_EQ(lines[i].severity, severity) << lines[i].file;
        EXPECT_NE(lines[i].message.find(says), std::string::npos) << lines[i].message;
    }
}

// A game whose findings run into the hundreds of thousands prints a hundred
// of each kind in each file, then how many more, and counts them all.
TEST(QfatoolCheck, AHundredOfAKindThenHowManyMore) {
    TempDir dir;
    WriteCleanGame(dir);
    const std::string game = dir.path("game");
    std::string keywords;
    for (int i = 0; i < 150000; ++i)
        keywords += "nextframe\r\n1\r\n2\r\n3\r\n";
    dir.write("game/anims/walk.qfa", keywords + "ENDFILE");
    std::string list = "trovak.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\ncrate.qf\r\n"
                       "walk.qfa";
    for (int i = 0; i < 250; ++i) // 249 empty entries between walk and run
        list += "\r\n";
    list += "run.qfa";
    // walk.qfa is entry 6 and run.qfa comes after the empty ones, so the first empty entry is
    // entry 7.
    const std::string files = dir.write("game/data/files.txt", list);
    const ToolRun run = Qfatool({"check", game, files});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<Line> lines = Parse(run.out);
    // 100 keyword warnings and their summary, the frame-size warning, one info line, then 100
    // empty-entry errors and their summary: indices 0 to 99, 100, 101, 102, 103 to 202 and 203.
    ASSERT_EQ(lines.size(), 100 + 1 + 1 + 1 + 100 + 1) << run.out.substr(0, 3000);
    EXPECT_NE(lines[0].message.find("'nextframe' is read as the index word of point 1 of frame 1"),
              std::string::npos);
    EXPECT_EQ(lines[99].line, 4 * 99 + 1);
    EXPECT_EQ(lines[100].message, "... and 149900 more keywords read as a point's index word in "
                                  "anims/walk.qfa (only the first 100 are listed)");
    EXPECT_EQ(lines[100].severity, "warning");
    EXPECT_NE(lines[101].message.find("the first frame holds 150000 points"), std::string::npos);
    EXPECT_EQ(lines[102].severity, "info");
    EXPECT_EQ(lines[103].message, "entry 7 is empty: its menu item opens no file");
    EXPECT_EQ(lines[203].message,
              "... and 149 more empty entries in " + files + " (only the first 100 are listed)");
    EXPECT_EQ(lines[203].severity, "error");
    // Totals count what was not listed: 249 empty entries are errors, and 150000 keyword warnings
    // plus the frame-size one give 150001. Seven files: two objects, three bitmaps, walk and run.
    EXPECT_NE(run.err.find("7 files checked, 249 errors, 150001 warnings\n"), std::string::npos)
        << run.err;
}

TEST(QfatoolCheck, TheDemoGameIsClean) {
    // The shipped demo game under the source folder: info findings such as layout notes are
    // allowed, but any warning or error fails the test.
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo";
    const ToolRun run = Qfatool({"check", demo, demo + "/data/files.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const Line& line : Parse(run.out))
        EXPECT_EQ(line.severity, "info") << line.file << ": " << line.message;
    EXPECT_NE(run.err.find(" files checked, 0 errors, 0 warnings\n"), std::string::npos) << run.err;
}

TEST(QfatoolCheck, BadUsageExitsWithTwo) {
    TempDir dir;
    const std::string list = dir.write("files.txt", "");
    // Too few or too many arguments, an unknown option, or a file as GAMEDIR are usage mistakes:
    // exit 2 keeps them apart from exit 1 for findings.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check"},
             {"check", dir.path()},
             {"check", dir.path(), list, "extra"},
             {"check", "--strict", dir.path(), list},
             {"check", list, list}, // GAMEDIR is no folder
         }) {
        const ToolRun run = Qfatool(args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_EQ(run.out, "");
        // Exactly one line of complaint on err, and nothing at all on out.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

} // namespace
} // namespace qfa
