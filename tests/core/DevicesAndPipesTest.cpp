// Devices and pipes are refused at once: a reader would never reach the end of
// /dev/zero, and opening a pipe blocks until someone writes to it.

#include "document/BackupArchive.h"
#include "document/OpenMenu.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qfa {
namespace {

TEST(DevicesAndPipes, EveryReaderRefusesAnythingButARegularFile) {
    test::TempDir dir;
    const std::string fifo = dir.path("pipe.qfa");
    const bool haveFifo = test::MakeFifo(fifo);
    const std::string link = dir.path("link.qfa");
    const std::string real = dir.write("real.qfa", "1 2 3 4");
    const bool haveLink =
        QFile::link(QFileInfo(ToFsPath(real)).fileName(), ToFsPath(link)); // relative link
    std::vector<std::string> devices;
    if (QFileInfo::exists("/dev/zero"))
        devices.push_back("/dev/zero");
    if (haveFifo)
        devices.push_back(fifo);
    if (devices.empty())
        GTEST_SKIP() << "no device or pipe to try";

    for (const std::string& path : devices) {
        SCOPED_TRACE(path);
        LineReader reader;
        EXPECT_FALSE(reader.open(path));
        EXPECT_TRUE(reader.notRegularFile());
        EXPECT_EQ(reader.errorString(), "not a regular file");

        Document document;
        document.frames = {{threeval{1, 2, 3}}, {}};
        EXPECT_FALSE(ReadObjectFile(document, path, LoadMode::Document));
        EXPECT_EQ(document.frames.size(), 1u); // the reset document

        EXPECT_TRUE(ReadListFile(path).empty());

        try {
            BackupReader::FromFile(path);
            ADD_FAILURE() << "the archive reader read it";
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), "Could not read '" + path + "': not a regular file");
        }
    }
    if (haveLink) { // a link to a regular file is a regular file
        Document document;
        EXPECT_TRUE(ReadObjectFile(document, link, LoadMode::Document));
        EXPECT_EQ(document.frames[0].size(), 1u);
    }
}

TEST(Paths, MessagesNameAFileRelativeToTheGameFolderWhenItLiesInside) {
    test::TempDir dir;
    const std::string game = dir.path("game") + kPathSeparator;
    const char s = kPathSeparator;
    struct Case {
        std::string path;
        std::string folder;
        std::string shown;
    } cases[] = {
        {game + "anims/run.qfa", game, std::string("anims") + s + "run.qfa"},
        {dir.path("game\\objects\\trovak.qf"), dir.path("game"),
         std::string("objects") + s + "trovak.qf"},
        {game + "anims/../x.qfa", game, "x.qfa"},
        {dir.path("other/run.qfa"), game, dir.path("other") + s + "run.qfa"},
        {dir.path("gamer/run.qfa"), game, dir.path("gamer") + s + "run.qfa"},
        {dir.path("x.qfa"), "", dir.path("x.qfa")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathForMessage(c.path, c.folder), c.shown) << c.path << " in " << c.folder;
}

} // namespace
} // namespace qfa
