#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

namespace qfa {
namespace {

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
        const char* reason;
    } cases[] = {
        {"no room at the first write",
         [](FileStep step, size_t&) { return step == FileStep::Write ? ENOSPC : 0; },
         "No space left on device"},
        {"no room after a short write",
         [calls = 0](FileStep step, size_t& bytes) mutable {
             if (step != FileStep::Write)
                 return 0;
             bytes = 100;
             return ++calls > 3 ? ENOSPC : 0;
         },
         "No space left on device"},
        {"the sync fails", [](FileStep step, size_t&) { return step == FileStep::Sync ? EIO : 0; },
         "Input/output error"},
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
                EXPECT_EQ(e.text(), "Could not write '" + target + "': " + c.reason) << c.name;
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
            EXPECT_EQ(e.text(), "Could not write '" + target + "': No space left on device")
                << size << " bytes";
        }
        EXPECT_EQ(ReadFile(target), "old") << size << " bytes";
        EXPECT_EQ(Names(dir.path("disk")), (QStringList{"filler", "walk.qfa"}));
        QFile::remove(ToFsPath(dir.path("disk/filler")));
    }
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
