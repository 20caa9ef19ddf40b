// What only Windows does to a save: a file that another program holds open
// cannot be replaced. (The same saves on Linux are in AtomicFileTest.cpp.)

#ifdef _WIN32

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <windows.h>

namespace qfa {
namespace {

using test::ReadFile;
using test::TempDir;

// Another process holding a file open, shared for reading only, until the end
// of the scope.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path) {
        process_.start(HOLD_OPEN_PATH, {ToFsPath(path)});
        process_.waitForReadyRead(30000);
        held_ = process_.readLine().trimmed() == "open";
    }
    ~HeldOpen() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            process_.kill();
    }
    bool held() const { return held_; }

private:
    QProcess process_;
    bool held_ = false;
};

// Windows refuses the replace of a file in use with one of these two reasons,
// in the system's own words.
bool IsInUseReason(const std::string& message, const std::string& prefix) {
    for (const DWORD code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION})
        if (message == prefix + EncodeText(qt_error_string(static_cast<int>(code))))
            return true;
    return false;
}

TEST(WindowsFiles, ASaveOverAFileInUseFailsWithTheSystemsReasonAndKeepsTheFile) {
    TempDir dir;
    const std::string target = dir.write("walk.qfa", "old");
    {
        const HeldOpen other(target);
        ASSERT_TRUE(other.held());
        try {
            WriteFileAtomically(target, "new");
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_TRUE(IsInUseReason(e.text(), "Could not write '" + target + "': ")) << e.text();
        }
        EXPECT_EQ(ReadFile(target), "old");
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(ToFsPath(dir.path())).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"walk.qfa"});
    }
    // Once the other program lets go, the same save goes through.
    WriteFileAtomically(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
}

TEST(WindowsFiles, ASequenceWithAFrameInUseNamesItAndKeepsIt) {
    TempDir dir;
    const std::string held = dir.write("w-2.png", "old");
    const HeldOpen other(held);
    ASSERT_TRUE(other.held());
    AtomicFileSet files;
    try {
        for (int k = 1; k <= 3; ++k)
            files.add(dir.path("w-" + std::to_string(k) + ".png"), "new");
        files.commit();
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_TRUE(IsInUseReason(e.text(), "Could not write '" + held + "': ")) << e.text();
    }
    EXPECT_EQ(ReadFile(held), "old");
}

} // namespace
} // namespace qfa

#endif
