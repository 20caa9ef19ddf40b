#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/SystemWords.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qfa {
namespace {

using test::ErrnoWords;
using test::ReadFile;
using test::TempDir;

// Removes the fault when the test ends, however it ends.
struct FaultScope {
    explicit FaultScope(FileFault fault) { SetFileFaultForTesting(std::move(fault)); }
    ~FaultScope() { SetFileFaultForTesting({}); }
};

std::string Data(size_t size) {
    std::string data;
    for (size_t i = 0; data.size() < size; ++i)
        data += std::to_string(i) + "\r\n";
    data.resize(size);
    return data;
}

// The names in a folder: a failed save leaves no temporary file behind.
QStringList Names(const std::string& folder) {
    return QDir(ToFsPath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(AtomicFile, AFailedWriteOrSyncKeepsTheOldFileAndNamesThePlatformsReason) {
    struct Case {
        const char* name;
        FileFault fault;
        int reason; // the errno whose words the message gives
    } cases[] = {
        {"no room at the first write",
         [](FileStep step, size_t&) { return step == FileStep::Write ? ENOSPC : 0; }, ENOSPC},
        {"no room after a short write",
         [calls = 0](FileStep step, size_t& bytes) mutable {
             if (step != FileStep::Write)
                 return 0;
             bytes = 100;
             return ++calls > 3 ? ENOSPC : 0;
         },
         ENOSPC},
        {"the sync fails", [](FileStep step, size_t&) { return step == FileStep::Sync ? EIO : 0; },
         EIO},
    };
    for (const Case& c : cases) {
        for (const size_t size : {size_t{11000}, size_t{40000}}) {
            TempDir dir;
            const std::string target = dir.write("walk.qfa", "old");
            const FaultScope scope(c.fault);
            try {
                WriteFileAtomically(target, Data(size));
                ADD_FAILURE() << c.name << ": no error";
            } catch (const FileError& e) {
                EXPECT_EQ(e.text(), "Could not write '" + target + "': " + ErrnoWords(c.reason))
                    << c.name;
            }
            EXPECT_EQ(ReadFile(target), "old") << c.name << ", " << size << " bytes";
            EXPECT_EQ(Names(dir.path()), QStringList{"walk.qfa"}) << c.name;
        }
    }
}

TEST(AtomicFile, ShortWritesGoOnUntilEveryByteIsWritten) {
    TempDir dir;
    const std::string target = dir.path("walk.qfa");
    const FaultScope scope([](FileStep step, size_t& bytes) {
        if (step == FileStep::Write)
            bytes = 7;
        return 0;
    });
    const std::string data = Data(5000);
    AtomicFile file(target);
    file.write(data.substr(0, 1234));
    file.write(data.substr(1234));
    file.commit();
    EXPECT_EQ(ReadFile(target), data);
}

TEST(AtomicFile, AFullDiskKeepsTheOldFileAndSaysThereIsNoSpace) {
    TempDir dir;
    const test::SmallDisk disk(dir.path("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.why();
    // Small files sat in a write buffer whose failed flush went unseen; large
    // ones were written at once.
    for (const size_t size : {size_t{11000}, size_t{40000}}) {
        const std::string target = dir.path("disk/walk.qfa");
        ASSERT_NO_THROW(WriteFileAtomically(target, "old"));
        disk.fill("filler");
        try {
            WriteFileAtomically(target, Data(size));
            ADD_FAILURE() << size << " bytes: no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), "Could not write '" + target + "': " + ErrnoWords(ENOSPC))
                << size << " bytes";
        }
        EXPECT_EQ(ReadFile(target), "old") << size << " bytes";
        EXPECT_EQ(Names(dir.path("disk")), (QStringList{"filler", "walk.qfa"}));
        QFile::remove(ToFsPath(dir.path("disk/filler")));
    }
}

#ifndef _WIN32
struct Stat {
    mode_t mode = 0; // the permission bits with set-user-ID, set-group-ID, sticky
    uid_t uid = 0;
    gid_t gid = 0;
};

Stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// The new file takes the old one's mode and, where the process may, its owner
// and group: a save had given it the process's default mode and owner.
TEST(AtomicFile, TheNewFileKeepsTheOldOnesModeAndOwner) {
    const bool root = ::geteuid() == 0;
    struct Case {
        mode_t mode;
        uid_t uid; // as root only
        gid_t gid;
    } cases[] = {
        {04755, 1000, 1000}, {0600, 1000, 0},     {02640, 0, 1000},
        {0444 | 0200, 0, 0}, {01777, 1234, 1234},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string target = dir.write("walk.qfa", "old");
        const std::string set = dir.write("set.qfa", "old");
        for (const std::string& path : {target, set}) {
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        const Stat before = StatOf(target);
        WriteFileAtomically(target, "new");
        AtomicFileSet files;
        files.add(set, "new");
        files.commit();
        for (const std::string& path : {target, set}) {
            EXPECT_EQ(ReadFile(path), "new");
            const Stat after = StatOf(path);
            EXPECT_EQ(after.mode, before.mode) << std::oct << c.mode << " " << path;
            EXPECT_EQ(after.uid, before.uid) << c.uid;
            EXPECT_EQ(after.gid, before.gid) << c.gid;
        }
    }
    // A new file gets the process's default, as before.
    TempDir dir;
    const std::string fresh = dir.path("fresh.qfa");
    WriteFileAtomically(fresh, "new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(StatOf(fresh).mode, 0666 & ~mask);
}
#endif

TEST(AtomicFileSet, EveryFileOrNone) {
    // The third file fails, at its first write or at its sync: no new file
    // is in place, every old one is whole, and no temporary file is left.
    for (const FileStep failing : {FileStep::Write, FileStep::Sync}) {
        TempDir dir;
        dir.write("w-1.png", "old 1");
        dir.write("w-4.png", "old 4");
        int steps = 0;
        {
            const FaultScope scope([&](FileStep step, size_t&) {
                return step == failing && ++steps == 3 ? ENOSPC : 0;
            });
            AtomicFileSet files;
            try {
                for (int k = 1; k <= 4; ++k)
                    files.add(dir.path("w-" + std::to_string(k) + ".png"), "new");
                files.commit();
                ADD_FAILURE() << "no error";
            } catch (const FileError& e) {
                EXPECT_EQ(e.text(),
                          "Could not write '" + dir.path("w-3.png") + "': " + ErrnoWords(ENOSPC));
            }
        }
        EXPECT_EQ(Names(dir.path()), (QStringList{"w-1.png", "w-4.png"}));
        EXPECT_EQ(ReadFile(dir.path("w-1.png")), "old 1");
        EXPECT_EQ(ReadFile(dir.path("w-4.png")), "old 4");
    }
    // Without a fault all of them are put in place, and nothing else stays.
    TempDir dir;
    dir.write("w-1.png", "old 1");
    {
        AtomicFileSet files;
        for (int k = 1; k <= 3; ++k)
            files.add(dir.path("w-" + std::to_string(k) + ".png"), "new " + std::to_string(k));
        EXPECT_EQ(ReadFile(dir.path("w-1.png")), "old 1"); // nothing renamed before commit
        files.commit();
    }
    EXPECT_EQ(Names(dir.path()), (QStringList{"w-1.png", "w-2.png", "w-3.png"}));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(ReadFile(dir.path("w-" + std::to_string(k) + ".png")),
                  "new " + std::to_string(k));
    // A file that cannot be written is refused as AtomicFile refuses it.
    AtomicFileSet files;
    EXPECT_THROW(files.add(dir.path("none/w-1.png"), "new"), FileError);
}

TEST(AtomicFile, ADeviceOrPipeIsNotReplaced) {
    TempDir dir;
    const std::string fifo = dir.path("pipe.qfa");
    if (!test::MakeFifo(fifo))
        GTEST_SKIP() << "no named pipes here";
    try {
        WriteFileAtomically(fifo, "ENDFILE");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), "Could not write '" + fifo + "': it is not a regular file");
    }
    EXPECT_FALSE(QFileInfo(ToFsPath(fifo)).isFile());
}

} // namespace
} // namespace qfa
