#include "BackupTestSupport.h"

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/SystemWords.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace qfa {
namespace {

using test::MakeLink;
using test::NoSuchFileWords;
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
}

TEST(BackupRestore, WhatStopsTheWholeRestoreIsOneErrorAndNothingIsWritten) {
    // Records 0 and 1 of the worked example belong to walk.qfa and gone.qfa.
    Game game;
    struct Case {
        const char* name;
        std::optional<std::string> archive; // nothing: no archive at all
        std::optional<std::string> list;    // the list kept beside it
        std::string error;
    } cases[] = {
        {"no archive", std::nullopt, std::nullopt,
         "Could not read '" + game.archive + "': " + NoSuchFileWords()},
        {"a damaged table", test::Hex("FC000000") + test::WorkedArchive().substr(4), std::nullopt,
         "Could not restore from '" + game.archive +
             "': the backup archive's offset table is damaged: its first offset (252) points "
             "past the end of the archive (80 bytes)"},
        {"an entry inserted", test::WorkedArchive(), "walk.qfa\r\nrun.qfa",
         "The file list has changed since the backup was made (" + game.dir.path("backup.lst") +
             "): record 1 was made from \"run.qfa\", but the file list now names \"gone.qfa\" "
             "there. Nothing was restored."},
        {"an entry removed", test::WorkedArchive(), "walk.qfa\r\ngone.qfa\r\nOBJ.QFA\r\nold.qfa",
         "The file list has changed since the backup was made (" + game.dir.path("backup.lst") +
             "): record 3 was made from \"old.qfa\", but the file list now ends before it. "
             "Nothing was restored."},
        {"an entry added", test::WorkedArchive(), "walk.qfa\r\ngone.qfa",
         "The file list has changed since the backup was made (" + game.dir.path("backup.lst") +
             "): the file list now names \"OBJ.QFA\" for record 2, which the backup does not "
             "hold. Nothing was restored."},
        {"a list made for another archive", test::WorkedArchive(),
         "archive 12 bytes SHA-256 " + std::string(64, '0') + "\r\nwalk.qfa\r\ngone.qfa\r\nOBJ.QFA",
         "The backup list " + game.dir.path("backup.lst") +
             " does not belong to the backup "
             "archive " +
             game.archive +
             ": the list was made for an archive of 12 bytes with "
             "SHA-256 " +
             std::string(64, '0') +
             ", but the archive has 80 bytes with SHA-256 "
             "d191840a2fc9566cbab31fd27989aa862cf17b19b7ce266754a2bd05ba0f88f7. Nothing was "
             "restored."},
        {"a list of the same size made for another archive",
         test::WorkedArchive().substr(0, 79) + "\x01",
         BackupListText(test::WorkedArchive(), kFileList),
         "The backup list " + game.dir.path("backup.lst") +
             " does not belong to the backup "
             "archive " +
             game.archive +
             ": the list was made for an archive of 80 bytes with "
             "SHA-256 d191840a2fc9566cbab31fd27989aa862cf17b19b7ce266754a2bd05ba0f88f7, but the "
             "archive has 80 bytes with SHA-256 " +
             BackupListHeader(test::WorkedArchive().substr(0, 79) + "\x01").substr(25) +
             ". Nothing was restored."},
        {"a list naming its archive, entries changed", test::WorkedArchive(),
         BackupListHeader(test::WorkedArchive()) + "\r\nwalk.qfa\r\nrun.qfa\r\nOBJ.QFA",
         "The file list has changed since the backup was made (" + game.dir.path("backup.lst") +
             "): record 1 was made from \"run.qfa\", but the file list now names \"gone.qfa\" "
             "there. Nothing was restored."},
    };
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(game.archive));
        QFile::remove(QString::fromStdString(game.dir.path("backup.lst")));
        if (c.archive)
            game.dir.write("backup.qfc", *c.archive);
        if (c.list)
            game.dir.write("backup.lst", *c.list);
        game.dir.write("game/anims/walk.qfa", "edited");
        int announced = 0;
        try {
            RestoreBackupEntries(game.archive, game.gameDir, kFileList, {1, 0},
                                 [&](size_t) { ++announced; });
            ADD_FAILURE() << c.name << ": restored";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), c.error) << c.name;
        }
        EXPECT_EQ(announced, 0) << c.name;
        EXPECT_EQ(ReadFile(game.file(0)), "edited") << c.name;
        EXPECT_FALSE(test::Exists(game.file(1))) << c.name;
    }
    // The list that matches restores: one naming its archive, and one made
    // before lists named their archive, by its entries alone.
    for (const std::string& list : {BackupListText(test::WorkedArchive(), kFileList),
                                    std::string("walk.qfa\r\ngone.qfa\r\nOBJ.QFA")}) {
        game.dir.write("game/anims/walk.qfa", "edited");
        game.dir.write("backup.lst", list);
        const auto outcomes = RestoreBackupEntries(game.archive, game.gameDir, kFileList, {0});
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].problem, "");
        EXPECT_EQ(ReadFile(game.file(0)), ObjectText(test::WorkedDocument(), true));
    }
}

TEST(BackupRestore, ARecordWithoutPointsEmptiesAFileWithPointsOnlyWhenConfirmed) {
    // Record 1 (gone.qfa) holds no points.
    struct Case {
        const char* name;
        std::optional<std::string> current; // gone.qfa before the restore
        bool answer;
        bool asked;
        std::string after;
    } cases[] = {
        {"points, yes", "1 1 2 3", true, true, "ENDFILE"},
        {"points, no", "1 1 2 3", false, true, "1 1 2 3"},
        {"points before a bad word, no", "1 1 2 3\n2 x", false, true, "1 1 2 3\n2 x"},
        {"no points", "CONSTRAINTS P1", false, false, "ENDFILE"},
        {"missing", std::nullopt, false, false, "ENDFILE"},
    };
    for (const Case& c : cases) {
        Game game;
        game.dir.write("backup.qfc", test::WorkedArchive());
        game.dir.write("game/anims/walk.qfa", "1 1 2 3");
        if (c.current)
            game.dir.write("game/anims/gone.qfa", *c.current);
        std::vector<std::pair<size_t, std::string>> asked;
        const auto outcomes = RestoreBackupEntries(game.archive, game.gameDir, kFileList, {0, 1},
                                                   {}, [&](size_t k, const std::string& path) {
                                                       asked.emplace_back(k, path);
                                                       return c.answer;
                                                   });
        ASSERT_EQ(outcomes.size(), 2u) << c.name;
        EXPECT_EQ(ReadFile(game.file(1)), c.after) << c.name;
        EXPECT_EQ(ReadFile(game.file(0)), ObjectText(test::WorkedDocument(), true)) << c.name;
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked && !asked.empty()) {
            EXPECT_EQ(asked[0], (std::pair<size_t, std::string>(1, game.file(1)))) << c.name;
        }
        EXPECT_EQ(outcomes[1].skipped, c.asked && !c.answer) << c.name;
        EXPECT_EQ(outcomes[1].problem, "") << c.name;
    }
}

// Links that lead out of the game folder: the file each would have written
// outside stays as it was, or is not made; the entry is listed with why.
TEST(BackupRestore, AnEntryThatLeadsOutThroughALinkIsNotWritten) {
    Game game;
    // Five records, each a copy of the walk record (two frames of two points).
    BackupWriter writer(5);
    for (int k = 0; k < 5; ++k)
        writer.add(test::WorkedDocument());
    writer.commit(game.archive);
    const std::string outside = game.dir.write("outside/esc.qfa", "keep");
    game.dir.write("outside/dir/x.qfa", "keep x");
    game.dir.write("game/anims/walk.qfa", "edited");
    game.dir.write("game/anims/other/run.qfa", "edited");
    if (!MakeLink(outside, game.dir.path("game/anims/wave.qfa")) ||
        !MakeLink(game.dir.path("outside/dir"), game.dir.path("game/anims/lnkdir")) ||
        !MakeLink(game.dir.path("outside/new.qfa"), game.dir.path("game/anims/dangling.qfa")) ||
        !MakeLink("walk.qfa", game.dir.path("game/anims/alias.qfa")))
        GTEST_SKIP() << "no symbolic links here";
    const std::vector<std::string> list = {
        "a.qf",         "b.qf",         "c.qf",     "d.qf",
        "e.qf",         "f.qf",         "wave.qfa", "lnkdir/../esc.qfa",
        "dangling.qfa", "lnkdir/x.qfa", "alias.qfa"};
    const auto outcomes = RestoreBackupEntries(game.archive, game.gameDir, list, {0, 1, 2, 3, 4});
    ASSERT_EQ(outcomes.size(), 5u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(outcomes[k].problem, "the file lies outside the game folder through a link")
            << list[6 + k];
    EXPECT_EQ(outcomes[4].problem, ""); // a link to a file inside
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_EQ(ReadFile(game.dir.path("outside/dir/x.qfa")), "keep x");
    EXPECT_FALSE(test::Exists(game.dir.path("outside/new.qfa")));
    EXPECT_EQ(ReadFile(game.dir.path("game/anims/walk.qfa")),
              ObjectText(test::WorkedDocument(), true));
}

TEST(BackupRestore, AnEntryOutsideTheGameFolderIsNotWritten) {
    Game game;
    game.dir.write("backup.qfc", test::WorkedArchive());
    std::vector<std::string> list = kFileList;
    list[6] = "../../walk.qfa";
    list[7] = game.dir.path("gone.qfa"); // absolute
    const auto outcomes = RestoreBackupEntries(game.archive, game.gameDir, list, {0, 1});
    ASSERT_EQ(outcomes.size(), 2u);
    for (const RestoreOutcome& o : outcomes)
        EXPECT_EQ(o.problem, "the file lies outside the game folder") << o.entry;
    EXPECT_FALSE(test::Exists(game.dir.path("walk.qfa")));
    EXPECT_FALSE(test::Exists(game.dir.path("gone.qfa")));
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
