#include "BackupTestSupport.h"

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qfa {
namespace {

using test::Hex;
using test::P;
using test::ReadFile;
using test::TempDir;

// Six object entries, which are never archived, then the given animations.
std::vector<std::string> FileList(std::vector<std::string> animations) {
    std::vector<std::string> list = {"a.qf", "b.qf", "c.qf", "d.qf", "e.qf", "f.qf"};
    list.insert(list.end(), animations.begin(), animations.end());
    return list;
}

struct RecordingLoader {
    std::vector<std::string> paths;
    void operator()(const std::string& path, Document& d) {
        paths.push_back(path);
        ReadObjectFile(d, path, LoadMode::Document);
    }
};

TEST(BackupWriter, MakesTheWorkedExampleByteForByte) {
    TempDir dir;
    dir.write("game/anims/walk.qfa", "1 1.5 0 -2\n2 0.25 1 3\nNEXTFRAME\n1 -1 0.5 2\n2 4 0 -0.5\n"
                                     "ENDFILE");
    const std::string gameDir = dir.path("game/");
    const std::string archive = dir.path("backup.qfc");
    RecordingLoader loader;
    Document document;
    MakeBackupArchive(archive, gameDir, FileList({"walk.qfa", "gone.qfa"}), document,
                      std::ref(loader));

    EXPECT_EQ(ReadFile(archive), test::WorkedArchive());
    EXPECT_EQ(loader.paths, (std::vector<std::string>{gameDir + Dir("anims") + "walk.qfa",
                                                      gameDir + Dir("anims") + "gone.qfa"}));
    // The working buffer is left holding the last file, here the missing one.
    ASSERT_EQ(document.frames.size(), 1u);
    EXPECT_TRUE(document.frames[0].empty());
}

TEST(BackupWriter, SixEntriesOrFewerGiveAnEmptyArchive) {
    for (size_t entries : {0, 3, 6}) {
        TempDir dir;
        std::vector<std::string> list = FileList({});
        list.resize(entries);
        bool loaded = false;
        Document document;
        MakeBackupArchive(dir.path("backup.qfc"), dir.path(), list, document,
                          [&](const std::string&, Document&) { loaded = true; });
        EXPECT_TRUE(test::Exists(dir.path("backup.qfc"))) << entries;
        EXPECT_EQ(ReadFile(dir.path("backup.qfc")), "") << entries;
        EXPECT_FALSE(loaded) << entries;
    }
}

TEST(BackupWriter, EmptyEntryNamesTheAnimsFolderAndIsArchivedAsMissing) {
    TempDir dir;
    dir.write("anims/x.qfa", "1 1 2 3");
    Document document;
    MakeBackupArchive(dir.path("backup.qfc"), dir.path(), FileList({""}), document,
                      RecordingLoader{});
    EXPECT_EQ(ReadFile(dir.path("backup.qfc")), Hex("04000000 01000000 00000000 00000000"));
}

TEST(BackupWriter, LaysOutRecords) {
    Document constraints; // object file: one point, a bone list with a negative number
    constraints.frames = {{P(1, 2, 3)}};
    constraints.fileConstraints = {1, -2};
    Document ragged; // frames of 2, 1 and 0 points: padded to 2 with zero points
    ragged.frames = {{P(1, 1, 1), P(2, 2, 2)}, {P(3, 3, 3)}, {}};
    Document emptyFrames;
    emptyFrames.frames = {{}, {}, {}};
    Document noFrames; // stored as the one empty frame every load starts from
    noFrames.frames.clear();

    struct Case {
        const char* name;
        const Document& document;
        const char* hex;
    } cases[] = {
        {"constraints", constraints,
         "01000000 01000000 02000000 0000803F 00000040 00004040 01000000 FEFFFFFF"},
        {"ragged", ragged,
         "03000000 02000000 00000000"
         "0000803F 0000803F 0000803F 00000040 00000040 00000040"
         "00004040 00004040 00004040 00000000 00000000 00000000"
         "00000000 00000000 00000000 00000000 00000000 00000000"},
        {"empty frames", emptyFrames, "03000000 00000000 00000000"},
        {"no frames", noFrames, "01000000 00000000 00000000"},
    };
    for (const Case& c : cases) {
        BackupWriter writer(2);
        writer.add(Document{});
        writer.add(c.document);
        EXPECT_EQ(writer.bytes(), Hex("08000000 14000000 01000000 00000000 00000000") + Hex(c.hex))
            << c.name;
    }
}

TEST(BackupWriter, FailedWriteLeavesNoArchive) {
    TempDir dir;
    dir.write("taken/placeholder", "");
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.path("missing/backup.qfc"), "the folder does not exist"},
        {dir.path("taken"), "it is a folder"},
    };
    for (const Case& c : cases) {
        BackupWriter writer(1);
        writer.add(test::WorkedDocument());
        try {
            writer.commit(c.path);
            ADD_FAILURE() << c.path << " was written";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Could not write '" + c.path + "': " + c.reason);
        }
    }
    EXPECT_FALSE(test::Exists(dir.path("missing")));
    EXPECT_EQ(ReadFile(dir.path("taken/placeholder")), "");
}

TEST(BackupWriter, LoaderErrorLeavesNoArchive) {
    TempDir dir;
    dir.write("anims/bad.qfa", "1 1 x 3");
    Document document;
    EXPECT_THROW(MakeBackupArchive(dir.path("backup.qfc"), dir.path(), FileList({"bad.qfa"}),
                                   document, RecordingLoader{}),
                 LoadError);
    EXPECT_FALSE(test::Exists(dir.path("backup.qfc")));
}

} // namespace
} // namespace qfa
