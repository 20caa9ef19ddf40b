// Text from files and for the file system: one rule on every platform.

#include "platform/Text.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qfa {
namespace {

TEST(Text, DecodesValidUtf8AsUtf8AndAnythingElseAsWindows1250) {
    struct Case {
        const char* name;
        std::string bytes;
        QString text;
        bool writtenBack; // the editor writes the same bytes for the text
    } const cases[] = {
        {"plain ASCII", "Walk 1", QStringLiteral("Walk 1"), true},
        {"UTF-8", "R\xc4\x99ka \xc5\x81\xc3\xb3\x64\xc5\xba", QString::fromUtf8("Ręka Łódź"), true},
        {"Windows-1250", "R\xeaka \xa3\xf3\x64\x9f", QString::fromUtf8("Ręka Łódź"), false},
        {"UTF-8 cut in the middle of a character", "R\xc4", QString::fromUtf8("RÄ"), false},
        {"the unassigned byte 0x81 keeps its code point", "\x81", QString(QChar(0x81)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
        if (c.writtenBack) {
            EXPECT_EQ(EncodeText(c.text), c.bytes) << c.name;
        }
    }
}

TEST(Text, FileNamesFollowTheSameRuleBothWays) {
    test::TempDir dir;
    const std::string utf8Name = dir.path("r\xc4\x99ka.qfa");
    dir.write("r\xc4\x99ka.qfa", "x");
    // The same name in Windows-1250, as a Polish list file holds it.
    const std::string cp1250Name = dir.path("r\xeaka.qfa");
    EXPECT_TRUE(FileExists(utf8Name));
    EXPECT_TRUE(FileExists(cp1250Name));
    EXPECT_EQ(FromFsPath(ToFsPath(utf8Name)), ToNativeSeparators(utf8Name));
    EXPECT_TRUE(QFile::exists(ToFsPath(FromFsPath(ToFsPath(cp1250Name)))));
}

} // namespace
} // namespace qfa
