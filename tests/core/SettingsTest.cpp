#include "document/Settings.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qfa {
namespace {

using test::ReadFile;
using test::TempDir;

// One platform separator as a string, so the expected directories hold on every platform.
const std::string S(1, kPathSeparator);

// Blanks and control characters go from both ends after the line is cut to 255 characters, so 250
// spaces plus ten letters become just abcde. A separator is added only when the text does not
// already end in a backslash or slash, and trailing ones are kept however many.
TEST(Settings, GameDirIsStrippedAndEndsInOneSeparator) {
    struct Case {
        std::string line;
        std::string gameDir;
    } cases[] = {
        {"c:\\brenix", "c:\\brenix" + S},
        {"c:\\brenix\\", "c:\\brenix\\"},
        {"c:\\brenix\\\\", "c:\\brenix\\\\"}, // two kept
        {"/games/brenix/", "/games/brenix/"},
        {" \t c:\\brenix \t ", "c:\\brenix" + S},
        {std::string("\x01 d:\\gry\x1f", 10), "d:\\gry" + S},
        {std::string(300, 'a'), std::string(255, 'a') + S},
        {std::string(250, ' ') + "abcdefghij", "abcde" + S}, // cut before the strip
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameDirFromLine(c.line), c.gameDir) << c.line;
}

// Only a trimmed line equal to english in any letter case counts.
TEST(Settings, LanguageIsEnglishOnlyForEnglishInAnyCase) {
    struct Case {
        const char* line;
        bool english;
    } cases[] = {{"english", true},       {"ENGLISH", true},  {"EnGlIsH", true},
                 {" \tenglish\t ", true}, {"polish", false},  {"", false},
                 {"englishman", false},   {"eng lish", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLine(c.line), c.english) << c.line;
}

// Lines may end in CR LF or LF alone; a missing second line means not English, while a blank first
// line, an empty file or a missing file give no settings.
TEST(Settings, ReadsTheFileAsStartUpDoes) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        bool found;
        std::string gameDir;
        bool english;
    } cases[] = {
        {"defaults", "c:\\brenix\r\nenglish", true, "c:\\brenix" + S, true},
        {"polish", "c:\\brenix\r\npolish", true, "c:\\brenix" + S, false},
        {"LF only", "/g\nENGLISH\n", true, "/g" + S, true},
        {"one line", "c:\\g", true, "c:\\g" + S, false},
        {"line 2 blank", "c:\\g\r\n\r\n", true, "c:\\g" + S, false},
        {"long line 1", std::string(300, 'x') + "\r\nenglish", true, std::string(255, 'x') + S,
         false},
        {"line 1 empty", "\r\nenglish", false, "", false},
        {"line 1 blanks", " \t \r\nenglish", false, "", false},
        {"empty file", "", false, "", false},
    };
    for (const auto& c : cases) {
        auto settings = ReadSettings(dir.write("options.ini", c.text));
        ASSERT_EQ(settings.has_value(), c.found) << c.name;
        if (settings) {
            EXPECT_EQ(settings->gameDir, c.gameDir) << c.name;
            EXPECT_EQ(settings->languageIsEnglish, c.english) << c.name;
        }
    }
    EXPECT_FALSE(ReadSettings(dir.path("missing.ini")).has_value());
}

// The directory is written exactly as given, then CR LF and english or polish with no final line
// end; a missing folder makes the write return false.
TEST(Settings, WritesExactlyTheTwoLines) {
    TempDir dir;
    const std::string path = dir.path("options.ini");
    ASSERT_TRUE(WriteSettings(path, "c:\\brenix", true));
    EXPECT_EQ(ReadFile(path), "c:\\brenix\r\nenglish");
    ASSERT_TRUE(WriteSettings(path, " d:\\gry\\ ", false)); // unchanged, no backslash added
    EXPECT_EQ(ReadFile(path), " d:\\gry\\ \r\npolish");
    EXPECT_FALSE(WriteSettings(dir.path("no/such/folder/options.ini"), "x", true));
}

} // namespace
} // namespace qfa
