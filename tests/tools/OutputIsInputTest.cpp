// A command whose output would replace one of its inputs of another kind
// refuses with exit status 2, a line naming both, and writes nothing.

#include "Qfatool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qfa {
namespace {

using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

const char kWalk[] = "1 1 0 2 2 0 0 1\nNEXTFRAME\n1 1.5 0 2 2 0.5 0 1\n";

TEST(OutputIsInput, IsRefusedAndNothingIsWritten) {
    TempDir dir;
    const std::string game = dir.path("game");
    const std::string walk = dir.write("game/anims/walk.qfa", kWalk);
    const std::string files =
        dir.write("files.txt", "a.qf\r\nb.qf\r\nc.qf\r\nd.qf\r\ne.qf\r\nf.qf\r\nwalk.qfa");
    const std::string listed = dir.write("listed.lst", ReadFile(files)); // a FILESTXT named .lst
    const std::string skeleton = dir.write("trovak.qf", "P1 9 9 9\nCONSTRAINTS\nP1 P2\n");
    const std::string gifAnim = dir.write("anim.gif", kWalk); // an animation named .gif
    const std::string numbered = dir.write("frame-2", kWalk); // and one named as frame 2
    const std::string notes = dir.write("notes.qfc", "my notes, not an archive\r\n");
    const std::string archive = dir.path("backup.qfc");
    ASSERT_EQ(Qfatool({"backup", "make", game, files, archive}).exitCode, 0);
    bool links = false;
#ifndef _WIN32
    links = ::symlink(files.c_str(), dir.path("files-link.qfc").c_str()) == 0 &&
            ::symlink(walk.c_str(), dir.path("walk-link.png").c_str()) == 0 &&
            ::link(walk.c_str(), dir.path("walk-hard.png").c_str()) == 0;
#endif
    // Every file the commands could touch, as it is before.
    std::map<std::string, std::string> before;
    for (const std::string& path :
         {walk, files, listed, skeleton, gifAnim, numbered, notes, archive, dir.path("backup.lst")})
        before[path] = ReadFile(path);

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named; // paths the one line names
        bool needsLinks = false;
    } cases[] = {
        // The last two swapped: the old archive is read as a file list and
        // files.txt, which is no archive, would be replaced.
        {{"backup", "make", game, archive, files}, {files, "not a backup archive"}},
        {{"backup", "make", game, files, files}, {files, "FILESTXT"}},
        {{"backup", "make", game, files, walk}, {walk, "the game file"}},
        {{"backup", "make", game, listed, dir.path("listed.qfc")}, {listed, "its list"}},
        {{"backup", "make", game, files, notes}, {notes, "not a backup archive"}},
        {{"backup", "make", game, files, dir.path("files-link.qfc")},
         {dir.path("files-link.qfc"), files},
         true},
        {{"backup", "extract", archive, "0", archive}, {archive, "ARCHIVE"}},
        {{"render", walk, walk}, {walk, "IN"}},
        {{"render", walk, dir.path("walk-link.png")}, {dir.path("walk-link.png"), walk}, true},
        {{"render", walk, dir.path("walk-hard.png")}, {dir.path("walk-hard.png"), walk}, true},
        {{"render", walk, skeleton, "--skeleton", skeleton}, {skeleton, "OBJ"}},
        {{"export", gifAnim, gifAnim}, {gifAnim, "ANIM"}},
        {{"export", numbered, dir.path("frame-%d")}, {numbered, "ANIM"}},
        {{"export", walk, dir.path("w-%d.png"), "--skeleton", dir.path("w-1.png")},
         {}}, // no such OBJ: an ordinary failure, exit 1
        {{"tween", walk, walk, "--from", "1", "--frames", "1"}, {walk, "ANIM"}},
        {{"tween", walk, skeleton, "--from", "1", "--frames", "1", "--skeleton", skeleton},
         {skeleton, "OBJ"}},
        {{"tween", walk, dir.path("walk-link.png"), "--from", "1", "--frames", "1"},
         {dir.path("walk-link.png"), walk},
         true},
        {{"tween", walk, dir.path("walk-hard.png"), "--from", "1", "--frames", "1"},
         {dir.path("walk-hard.png"), walk},
         true},
        {{"import-bvh", numbered, numbered, "--skeleton", skeleton}, {numbered, "IN"}},
        {{"frames", walk, walk, "reverse", "--from", "1", "--to", "2"}, {walk, "ANIM"}},
        {{"frames", walk, skeleton, "loop", "--from", "1", "--to", "2", "--frames", "1",
          "--skeleton", skeleton},
         {skeleton, "OBJ"}},
        {{"frames", walk, dir.path("walk-link.png"), "reverse", "--from", "1", "--to", "2"},
         {dir.path("walk-link.png"), walk},
         true},
    };
    // Every command whose usage names an output is in this table, or below
    // (normalize), so that a new command cannot go without the rule.
    std::set<std::string> covered = {"normalize"};
    for (const Case& c : cases)
        covered.insert(c.args[0] == "backup" ? c.args[0] + " " + c.args[1] : c.args[0]);
    const std::string help = Qfatool({"--help"}).out;
    std::istringstream lines(help);
    std::string line;
    int withOutput = 0;
    while (std::getline(lines, line)) {
        // "  tween ANIM OUT --from A ...": the command's words come before
        // the first operand, which is written in capitals.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ')
            continue;
        std::istringstream words(line);
        std::string word, command;
        bool operands = false, output = false;
        while (words >> word) {
            operands = operands || !std::islower(static_cast<unsigned char>(word[0]));
            if (!operands)
                command += (command.empty() ? "" : " ") + word;
            output = output || word.rfind("OUT", 0) == 0;
        }
        if (!output)
            continue;
        ++withOutput;
        EXPECT_TRUE(covered.count(command)) << "'" << command << "' writes OUT, but no case here "
                                            << "tries it onto one of its inputs";
    }
    EXPECT_GE(withOutput, 7) << help;
    for (const Case& c : cases) {
        if (c.needsLinks && !links)
            continue;
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = Qfatool(c.args);
        EXPECT_EQ(run.exitCode, c.named.empty() ? 1 : 2) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const std::string& name : c.named)
            EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(ReadFile(path), bytes) << path;
        EXPECT_FALSE(test::Exists(dir.path("frame-1")));
        EXPECT_FALSE(test::Exists(dir.path("listed.qfc")));
    }
    // Normalizing a file onto itself stays allowed: it is read whole first.
    EXPECT_EQ(Qfatool({"normalize", walk, walk}).exitCode, 0);
    EXPECT_EQ(ReadFile(walk).substr(0, 3), "1\r\n");
    // An archive is replaced by a new one.
    EXPECT_EQ(Qfatool({"backup", "make", game, files, archive}).exitCode, 0);
}

} // namespace
} // namespace qfa
