#include "BackupTestSupport.h"

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qfa {
namespace {

using test::P;
using test::ReadFile;
using test::TempDir;

const std::vector<std::string> kFileList = {"a.qf", "b.qf",     "c.qf",     "d.qf",   "e.qf",
                                            "f.qf", "walk.qfa", "gone.qfa", "OBJ.QFA"};

struct Game {
    TempDir dir;
    std::string gameDir = dir.path("game/");
    std::string archive = dir.path("backup.qfc");
    std::string file(size_t k) const { return AnimationFilePath(gameDir, kFileList[6 + k]); }
};

TEST(BackupRestore, WritesTheCheckedEntriesInTheirOrder) {
    Game game;
    game.dir.write("game/anims/walk.qfa", "edited");
    BackupWriter writer(3);
    writer.add(test::WorkedDocument());
    writer.add(Document{});
    Document object; // restored to a path ending in "A": object layout with its bones
    object.frames = {{P(1, 2, 3)}};
    object.fileConstraints = {1, 1};
    writer.add(object);
    writer.commit(game.archive);

    std::vector<size_t> announced;
    const auto outcomes = RestoreBackupEntries(game.archive, game.gameDir, kFileList, {2, 1, 0},
                                               [&](size_t k) { announced.push_back(k); });

    ASSERT_EQ(outcomes.size(), 3u);
    for (const RestoreOutcome& o : outcomes)
        EXPECT_EQ(o.problem, "") << o.entry;
    EXPECT_EQ(outcomes[0].entry, 2u);
    EXPECT_EQ(outcomes[0].path, game.file(2));
    EXPECT_EQ(announced, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(ReadFile(game.file(0)), ObjectText(test::WorkedDocument(), true));
    EXPECT_EQ(ReadFile(game.file(1)), "ENDFILE");
    EXPECT_EQ(ReadFile(game.file(2)), "P1\r\n1\r\n2\r\n3\r\nCONSTRAINTS\r\nP1\r\nP1\r\nENDFILE");
}

TEST(BackupRestore, SkipsWhatCannotBeRestoredAndGoesOn) {
    // Record 1 cut short: record 0 is whole, record 1 is not.
    Game cut;
    cut.dir.write("backup.qfc", test::WorkedArchive().substr(0, 79));
    cut.dir.write("game/anims/gone.qfa", "kept");
    Game missingArchive;
    missingArchive.dir.write("game/anims/x", "");
    Game noFolder; // the anims folder is missing, so no file can be written
    noFolder.dir.write("backup.qfc", test::WorkedArchive());

    struct Case {
        const char* name;
        const Game& game;
        std::vector<size_t> entries;
        std::vector<std::string> problems;
    } cases[] = {
        {"damaged record",
         cut,
         {0, 1, 5},
         {"",
          "record 1 is damaged: its 12-byte header at offset 68 runs past the end of the archive "
          "(79 bytes)",
          "the file list has no entry for record 5"}},
        {"missing archive",
         missingArchive,
         {1, 0},
         {"Could not read '" + missingArchive.archive + "': No such file or directory",
          "Could not read '" + missingArchive.archive + "': No such file or directory"}},
        {"folder missing",
         noFolder,
         {0},
         {"Could not write '" + noFolder.file(0) + "': the folder does not exist"}},
    };
    for (const Case& c : cases) {
        const auto outcomes =
            RestoreBackupEntries(c.game.archive, c.game.gameDir, kFileList, c.entries);
        ASSERT_EQ(outcomes.size(), c.problems.size()) << c.name;
        for (size_t i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].entry, c.entries[i]) << c.name;
            EXPECT_EQ(outcomes[i].problem, c.problems[i]) << c.name;
        }
    }
    EXPECT_EQ(ReadFile(cut.file(0)), ObjectText(test::WorkedDocument(), true));
    EXPECT_EQ(ReadFile(cut.file(1)), "kept");
    EXPECT_FALSE(test::Exists(missingArchive.file(0)));
}

TEST(BackupRestore, NothingCheckedWritesNothing) {
    Game game;
    int announced = 0;
    EXPECT_TRUE(RestoreBackupEntries(game.archive, game.gameDir, kFileList, {}, [&](size_t) {
                    ++announced;
                }).empty());
    EXPECT_EQ(announced, 0);
}

} // namespace
} // namespace qfa
