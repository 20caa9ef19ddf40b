// qfatool backup, run as a separate process.

#include "Qfatool.h"
#include "support/SystemWords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::NoSuchFileWords;
using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// Puts the subcommand first so each test passes only its own arguments; the result carries the
// exit code and both outputs that the checks below read.
ToolRun Backup(std::vector<std::string> args) {
    args.insert(args.begin(), "backup");
    return Qfatool(args);
}

// The worked example: entry 6 a two-frame animation, entry 7 missing.
struct Game {
    TempDir dir;
    std::string gameDir = dir.path("game");
    std::string filesTxt;
    std::string archive = dir.path("backup.qfc");
    // walk.qfa holds two frames of two points in a free layout; gone.qfa is listed but never
    // written, and the six object names before them are never created either.
    Game() {
        dir.write("game/anims/walk.qfa", "1 1.5 0 -2\n2 0.25 1 3\nNEXTFRAME\n1 -1 0.5 2\n2 4 0 "
                                         "-0.5\nENDFILE");
        filesTxt = dir.write("files.txt", "a.qf\r\nb.qf\r\nc.qf\r\nd.qf\r\ne.qf\r\nf.qf\r\n"
                                          "walk.qfa\r\ngone.qfa");
    }
};

// walk.qfa as extract must give it back: one value a line, CRLF endings, the same numbers and
// keywords.
const char kWalk[] = "1\r\n1.5\r\n0\r\n-2\r\n2\r\n0.25\r\n1\r\n3\r\nNEXTFRAME\r\n"
                     "1\r\n-1\r\n0.5\r\n2\r\n2\r\n4\r\n0\r\n-0.5\r\nENDFILE";

TEST(BackupCommand, MakeListExtract) {
    Game game;
    const ToolRun make = Backup({"make", game.gameDir, game.filesTxt, game.archive});
    EXPECT_EQ(make.exitCode, 0) << make.err;
    EXPECT_NE(make.err.find("warning: " + game.dir.path("game/anims/gone.qfa") +
                            ": Could not open file!"),
              std::string::npos)
        << make.err;
    // 80 bytes, as the list output shows: record 0 runs from offset 8 for 60 bytes to 68, record 1
    // from 68 for 12 bytes to 80.
    EXPECT_EQ(ReadFile(game.archive).size(), 80u);
    // The list of its entries beside it, OUT's extension replaced.
    EXPECT_EQ(
        ReadFile(game.dir.path("backup.lst")),
        "archive 80 bytes SHA-256 "
        "d191840a2fc9566cbab31fd27989aa862cf17b19b7ce266754a2bd05ba0f88f7\r\nwalk.qfa\r\ngone.qfa");

    // The missing gone.qfa still gets record 1, with one frame of zero points in 12 bytes, next to
    // its warning from make.
    const ToolRun list = Backup({"list", game.archive});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "{\"index\":0,\"offset\":8,\"frames\":2,\"pointsPerFrame\":2,"
                        "\"constraints\":0,\"bytes\":60,\"whole\":true}\n"
                        "{\"index\":1,\"offset\":68,\"frames\":1,\"pointsPerFrame\":0,"
                        "\"constraints\":0,\"bytes\":12,\"whole\":true}\n");

    const std::string out = game.dir.path("walk.qfa");
    const ToolRun extract = Backup({"extract", game.archive, "0", out});
    EXPECT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_EQ(ReadFile(out), kWalk);
}

TEST(BackupCommand, ListShowsDamagedRecords) {
    Game game;
    ASSERT_EQ(Backup({"make", game.gameDir, game.filesTxt, game.archive}).exitCode, 0);
    // Cutting at 70 keeps record 0 whole (8 to 68) but leaves only 2 of record 1's 12 header
    // bytes, so list still exits 0 and reports that record with nulls and its problem.
    const std::string cut = game.dir.write("cut.qfc", ReadFile(game.archive).substr(0, 70));
    const ToolRun list = Backup({"list", cut});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("{\"index\":1,\"offset\":68,\"frames\":null,\"pointsPerFrame\":null,"
                            "\"constraints\":null,\"bytes\":null,\"whole\":false,\"problem\":"
                            "\"record 1 is damaged: its 12-byte header at offset 68 runs past "
                            "the end of the archive (70 bytes)\"}\n"),
              std::string::npos)
        << list.out;
}

TEST(BackupCommand, Failures) {
    Game game;
    ASSERT_EQ(Backup({"make", game.gameDir, game.filesTxt, game.archive}).exitCode, 0);
    // Even one byte short of 80, record 1's header (68 + 12) runs past the end, so extract of
    // record 1 fails.
    const std::string cut = game.dir.write("cut.qfc", ReadFile(game.archive).substr(0, 79));
    const std::string bad = game.dir.write("bad/anims/x.qfa", "1 1 oops 3");
    const std::string out = game.dir.path("out.qfa");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"make", game.gameDir, game.dir.path("nofiles.txt"), game.dir.path("b2.qfc")},
         game.dir.path("nofiles.txt") + ": Could not open file!\n"},
        {{"make", game.dir.path("bad"), game.dir.write("f.txt", "1\n2\n3\n4\n5\n6\nx.qfa"),
          game.dir.path("b2.qfc")},
         bad + ":1: 'oops' is not a valid floating point value\n"},
        {{"extract", cut, "1", out},
         cut + ": record 1 is damaged: its 12-byte header at offset 68 runs past the end of the "
               "archive (79 bytes)\n"},
        {{"extract", game.archive, "2", out},
         game.archive + ": the backup archive holds no record 2 (it has 2)\n"},
        {{"extract", game.archive, "-1", out},
         "qfatool backup extract: K must be a record number counted from 0, not '-1'\n"},
        {{"extract", game.dir.path("none.qfc"), "0", out},
         "Could not read '" + game.dir.path("none.qfc") + "': " + NoSuchFileWords() + "\n"},
        {{"list", game.dir.write("short.qfc", "\x09")},
         game.dir.path("short.qfc") +
             ": the backup archive is too short for its offset table (1 bytes)\n"},
        {{"frobnicate"},
         "qfatool backup: expected make GAMEDIR FILESTXT OUT, list ARCHIVE or extract ARCHIVE K "
         "OUT (see qfatool --help)\n"},
    };
    // Each failure must exit 1 and print exactly its message on err; the first argument labels the
    // failing case.
    for (const Case& c : cases) {
        const ToolRun run = Backup(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0];
        EXPECT_EQ(run.err, c.error) << c.args[0];
    }
    // None of the failing make or extract runs may leave its output file behind.
    EXPECT_FALSE(test::Exists(out));
    EXPECT_FALSE(test::Exists(game.dir.path("b2.qfc")));
}

} // namespace
} // namespace qfa
