/*
 * Pins down the text layouts of animation and object files: ObjectText and SaveObjectFile write a
 * Document, ReadObjectFile fills one in document or skeleton mode, and IsAnimationPath picks the
 * layout from a path. Reader cases are normalised by writing what was read back in animation
 * layout, and error cases check the thrown text and line as well as what the Document kept.
 */
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <limits>

namespace qfa {
namespace {

using test::ReadFile;
using test::TempDir;

// Writes the text under the given name in the temporary folder and reads it into a new Document; a
// false result fails the test but the Document is still returned, and thrown errors reach the
// caller.
Document Read(const TempDir& dir, std::string_view text, LoadMode mode = LoadMode::Document,
              const char* name = "f.qfa") {
    Document d;
    EXPECT_TRUE(ReadObjectFile(d, dir.write(name, text), mode));
    return d;
}

// Points per frame in frame order, used to see how much a failed read kept.
std::vector<size_t> PointCounts(const Document& d) {
    std::vector<size_t> counts;
    for (const Frame& f : d.frames)
        counts.push_back(f.size());
    return counts;
}

// Worked example: two frames of two points, as the writer lays out an animation.
const char kAnimation[] =
    "1\r\n1.5\r\n0\r\n-2.25\r\n2\r\n10\r\n0.5\r\n0\r\nNEXTFRAME\r\n"
    "1\r\n1.5\r\n0\r\n-0.75\r\n2\r\n10\r\n0.5\r\n0.100000001490116\r\nENDFILE";
// Object layout: each label is P and the point number, and a CONSTRAINTS section lists every
// fileConstraints entry as P and its number.
const char kObject[] =
    "P1\r\n1.5\r\n0\r\n-2.25\r\nP2\r\n10\r\n0.5\r\n0\r\nCONSTRAINTS\r\nP1\r\nP2\r\n"
    "ENDFILE";

Document WorkedExample() {
    Document d;
    d.frames = {{{1.5f, 0, -2.25f}, {10, 0.5f, 0}}, {{1.5f, 0, -0.75f}, {10, 0.5f, 0.1f}}};
    return d;
}

// Animation layout numbers points from 1 and gives x, y and z one per line, with NEXTFRAME between
// frames and no constraints; 0.1f comes out as its single-precision value to 15 significant
// digits.
TEST(TextWriter, LaysOutAnimationsAndObjectsExactly) {
    Document d = WorkedExample();
    EXPECT_EQ(ObjectText(d, true), kAnimation);
    d.frames.resize(1);
    d.fileConstraints = {1, 2};
    EXPECT_EQ(ObjectText(d, false), kObject);
}

// Constraint numbers are written as they stand, negative or at the int32 maximum, and the object
// layout keeps its CONSTRAINTS header even with none.
TEST(TextWriter, EdgeLayouts) {
    Document d; // one frame with no points
    EXPECT_EQ(ObjectText(d, true), "ENDFILE");
    EXPECT_EQ(ObjectText(d, false), "CONSTRAINTS\r\nENDFILE");
    d.frames = {{}, {}, {}}; // empty frames are still separated
    EXPECT_EQ(ObjectText(d, true), "NEXTFRAME\r\nNEXTFRAME\r\nENDFILE");
    d.fileConstraints = {-3, 0, 2147483647};
    EXPECT_EQ(ObjectText(d, false),
              "NEXTFRAME\r\nNEXTFRAME\r\nCONSTRAINTS\r\nP-3\r\nP0\r\nP2147483647\r\nENDFILE");
    // An animation never gets a bone list.
    EXPECT_EQ(ObjectText(d, true), "NEXTFRAME\r\nNEXTFRAME\r\nENDFILE");
}

// Only a last character of lower-case a means an animation, so case, a trailing space or an empty
// path give false.
TEST(TextWriter, KindFollowsTheLastCharacterOfThePath) {
    struct Case {
        const char* path;
        bool animation;
    } cases[] = {{"walk.qfa", true}, {"walk.QFA", false},  {"walk.qf", false},
                 {"dir/a", true},    {"walk.qfa ", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAnimationPath(c.path), c.animation) << c.path;
}

// Each worked example read and written back in the same layout comes out byte for byte.
TEST(TextReader, ReadsBothWorkedExamplesBack) {
    TempDir dir;
    const Document a = Read(dir, kAnimation);
    EXPECT_EQ(ObjectText(a, true), kAnimation);
    const Document o = Read(dir, kObject, LoadMode::Document, "o.qf");
    EXPECT_EQ(o.fileConstraints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ObjectText(o, false), kObject);
}

// Lines lose surrounding blanks and control characters, words split on spaces only, and every four
// words make a point whose first word is never checked. A line that is exactly ENDFILE is skipped
// without ending the read, NEXTFRAME starts a frame wherever it is a whole word, and a short point
// keeps zeros.
TEST(TextReader, SplitsWordsOnSpacesOnlyAndTrimsControlCharacters) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* text;
        const char* normalized; // animation layout
    } cases[] = {
        {"four words on one line", "X 1 2 3\n", "1\r\n1\r\n2\r\n3\r\nENDFILE"},
        {"runs of spaces", "   X    1   2 3   ", "1\r\n1\r\n2\r\n3\r\nENDFILE"},
        {"tabs and blanks around a line", "\t P7 \t\n\t1.5\t\r\n 2\n3",
         "1\r\n1.5\r\n2\r\n3\r\nENDFILE"},
        {"labels never examined", "7 1 1 1\nP7 2 2 2\nX 3 3 3",
         "1\r\n1\r\n1\r\n1\r\n2\r\n2\r\n2\r\n2\r\n3\r\n3\r\n3\r\n3\r\nENDFILE"},
        {"text after ENDFILE still read", "ENDFILE\nA 1 2 3\nENDFILE\n",
         "1\r\n1\r\n2\r\n3\r\nENDFILE"},
        {"ENDFILE inside a line is a word", "ENDFILE 1 2 3", "1\r\n1\r\n2\r\n3\r\nENDFILE"},
        {"lower-case nextframe is a point word", "nextframe 1 2 3", "1\r\n1\r\n2\r\n3\r\nENDFILE"},
        {"trailing NEXTFRAME gives an empty frame", "A 1 2 3\nNEXTFRAME\n",
         "1\r\n1\r\n2\r\n3\r\nNEXTFRAME\r\nENDFILE"},
        {"short point keeps zeros", "A 1\nNEXTFRAME\nB 4 5",
         "1\r\n1\r\n0\r\n0\r\nNEXTFRAME\r\n"
         "1\r\n4\r\n5\r\n0\r\nENDFILE"},
        {"other number forms", "A +1.50 .25 1e1", "1\r\n1.5\r\n0.25\r\n10\r\nENDFILE"},
        {"empty file", "", "ENDFILE"},
        {"only ENDFILE", "ENDFILE", "ENDFILE"},
        {"NEXTFRAME inside a line", "A 1 2 3 NEXTFRAME B 4 5 6",
         "1\r\n1\r\n2\r\n3\r\nNEXTFRAME\r\n1\r\n4\r\n5\r\n6\r\nENDFILE"},
        {"a tab between spaces is a word of its own", "X 1 2 3 \t 4 5 6\r\n",
         "1\r\n1\r\n2\r\n3\r\n2\r\n4\r\n5\r\n6\r\nENDFILE"},
        {"ENDFILE between blanks", " \tENDFILE \t\r\nA 1 2 3", "1\r\n1\r\n2\r\n3\r\nENDFILE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectText(Read(dir, c.text), true), c.normalized) << c.name;
    }
    // 255 characters is the longest line allowed; the zeros before 3 still read as 3.
    const std::string longest = "A 1 2 " + std::string(248, '0') + "3";
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_EQ(ObjectText(Read(dir, longest + "\r\n"), true), "1\r\n1\r\n2\r\n3\r\nENDFILE");
}

TEST(TextReader, ConstraintWordsLoseExactlyOneCharacter) {
    TempDir dir;
    const Document d =
        Read(dir, "CONSTRAINTS\nP15 15 x-3 P+4\nNEXTFRAME\nP1", LoadMode::Document, "o.qf");
    EXPECT_EQ(d.fileConstraints, (std::vector<int32_t>{15, 5, -3, 4, 1}));
    EXPECT_EQ(d.frames.size(), 2u); // NEXTFRAME is recognised after CONSTRAINTS too
    try {
        Read(dir, "CONSTRAINTS\nP1\n5\n");
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
        EXPECT_EQ(e.line(), 3);
    }
}

// Skeleton mode keeps the frames but no points, so x y z raises nothing; the bones go to
// skeletonConstraints and fileConstraints keep their earlier values.
TEST(TextReader, SkeletonModeKeepsOnlyTheBonesAndTheEmptyFrames) {
    TempDir dir;
    Document d;
    d.fileConstraints = {9, 9};
    ASSERT_TRUE(
        ReadObjectFile(d, dir.write("s.qf", "P1 1 2 3\nNEXTFRAME\nP1 x y z\nCONSTRAINTS\nP1\nP2"),
                       LoadMode::Skeleton));
    EXPECT_EQ(PointCounts(d), (std::vector<size_t>{0, 0}));
    EXPECT_EQ(d.skeletonConstraints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(d.fileConstraints, (std::vector<int32_t>{9, 9})); // not the skeleton's list
}

// A point joins its frame once its label is read, so the point whose coordinate fails still
// counts: frame 2 holds B though only its x was read. The bad word is quoted byte for byte.
TEST(TextReader, StopsAtABadWordKeepingWhatCameBefore) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        long long line;
        std::vector<size_t> counts;
    } cases[] = {
        {"non-numeric coordinate",
         "A 1 2 3\nNEXTFRAME\nB 4\nx1.5 6",
         "'x1.5' is not a valid floating point value",
         4,
         {1, 1}},
        {"locale comma", "A 1,5 2 3", "'1,5' is not a valid floating point value", 1, {1}},
        {"nan", "A nan 2 3", "'nan' is not a valid floating point value", 1, {1}},
        {"binary garbage",
         std::string("A 1 2 \0\xff\xfe", 9),
         "'" + std::string("\0\xff\xfe", 3) + "' is not a valid floating point value",
         1,
         {1}},
        {"one-character constraint word",
         "A 1 2 3\nCONSTRAINTS\nP1\nP",
         "'' is not a valid integer value",
         4,
         {1}},
    };
    for (const auto& c : cases) {
        Document d;
        try {
            ReadObjectFile(d, dir.write("bad.qfa", c.text), LoadMode::Document);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.text(), c.message) << c.name;
            EXPECT_EQ(e.line(), c.line) << c.name;
        }
        EXPECT_EQ(PointCounts(d), c.counts) << c.name;
    }
}

TEST(TextReader, RejectsLinesLongerThan255Characters) {
    TempDir dir;
    const std::string text = "A 1 2 3\n" + std::string(300, '1') + "\nB 4 5 6\n";
    Document d;
    try {
        ReadObjectFile(d, dir.write("long.qfa", text), LoadMode::Document);
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(), "line 2 is longer than 255 characters");
        EXPECT_EQ(e.line(), 2);
    }
    EXPECT_EQ(PointCounts(d), (std::vector<size_t>{1}));
    // A long last line without a line end.
    EXPECT_THROW(ReadObjectFile(d, dir.write("long2.qfa", "A 1 2 3\n" + std::string(100000, 'x')),
                                LoadMode::Document),
                 LoadError);
}

// Only the text counts towards the 255 characters, not the blanks (codes 0 to
// 32) after it; blanks before it do. The reader takes the file in blocks of a
// megabyte, so some lines run across the end of a block.
TEST(TextReader, ALineIsTooLongOnlyByItsTextWithoutTrailingBlanks) {
    // pastABlock and the 3 MB run of x reach past a megabyte block, and manyLines at 15 bytes a
    // line puts a line across the end of the first block.
    TempDir dir;
    const std::string text255 = "A 1 2 3." + std::string(247, '0');
    ASSERT_EQ(text255.size(), 255u);
    const std::string spaces(300, ' ');
    const std::string pastABlock(3 << 20, ' ');
    std::string manyLines; // lines cut by the end of a block
    for (int i = 0; i < 100000; ++i)
        manyLines += "P 1.5 2.5 3.5\r\n";
    struct Case {
        const char* name;
        std::string text;
        long long tooLongLine; // 0: the file loads
        size_t points;         // read before that line, or in the whole file
        float lastX;           // x of the last point read
    } cases[] = {
        {"255 characters of text", text255 + "\r\nB 4 5 6", 0, 2, 4},
        {"256 characters of text", text255 + "0\r\nB 4 5 6", 1, 0, 0},
        {"blanks before the text count", std::string(250, ' ') + "A 1 2 3", 1, 0, 0},
        {"a line of blanks alone", std::string(256, ' ') + "\nA 1 2 3", 0, 1, 1},
        {"padded with spaces", "A 1 2 3" + spaces + "\r\nB 4 5 6", 0, 2, 4},
        {"padded with tabs and other blanks",
         "A 1 2 3" + std::string(100, '\t') + std::string(100, '\x01') + spaces + "\nB 4 5 6", 0, 2,
         4},
        {"padded last line", "A 1 2 3\nB 4 5 6" + spaces, 0, 2, 4},
        {"text after the padding", "A 1 2 3\nB 4 5 6" + spaces + "7\nC 1 2 3", 2, 1, 1},
        {"a bad word does not come first", "A 1 2 3\nB x 5 6" + spaces + "7", 2, 1, 1},
        {"padding past a whole block", "A 1 2 3\nB 4 5 6" + pastABlock + "\r\nC 7 8 9", 0, 3, 7},
        {"text after padding past a block", "A 1 2 3\nB 4 5 6" + pastABlock + "x\nC 7 8 9", 2, 1,
         1},
        {"text past a block", "A 1 2 3\n" + std::string(3 << 20, 'x') + "\nC 7 8 9", 2, 1, 1},
        {"lines across blocks", manyLines + "ENDFILE", 0, 100000, 1.5f},
        {"a long line after lines across blocks", manyLines + std::string(256, 'x'), 100001, 100000,
         1.5f},
    };
    // tooLongLine 0 means the file must load. The length is checked before a line's words, so the
    // bad-word case reports length and keeps no point from that line, and line numbers stay right
    // past the block ends.
    for (const auto& c : cases) {
        Document d;
        try {
            ReadObjectFile(d, dir.write("lines.qfa", c.text), LoadMode::Document);
            EXPECT_EQ(c.tooLongLine, 0) << c.name << ": loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.text(),
                      "line " + std::to_string(c.tooLongLine) + " is longer than 255 characters")
                << c.name;
            EXPECT_EQ(e.line(), c.tooLongLine) << c.name;
        }
        ASSERT_EQ(PointCounts(d), (std::vector<size_t>{c.points})) << c.name;
        if (c.points > 0) {
            EXPECT_EQ(d.frames[0].back().x, c.lastX) << c.name;
        }
        // Every point is checked, so no line crossing a block lost or split a coordinate.
        if (c.points == 100000) {
            for (const threeval& p : d.frames[0])
                ASSERT_TRUE(p.x == 1.5f && p.y == 2.5f && p.z == 3.5f) << c.name;
        }
    }
}

// A coordinate that is not finite could not be read back: the save is refused
// before anything replaces the file.
TEST(SaveObjectFile, RefusesCoordinatesThatAreNotFinite) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        size_t frame, point;
        int axis;
        float value;
    } cases[] = {{0, 0, 0, nan}, {1, 1, 2, inf}, {1, 0, 1, -inf}};
    for (const auto& c : cases) {
        const std::string path = dir.write("keep.qfa", "old content");
        Document d = WorkedExample();
        threeval& p = d.frames[c.frame][c.point];
        (c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z) = c.value;
        const std::string where = "point " + std::to_string(c.point + 1) + " of frame " +
                                  std::to_string(c.frame + 1) +
                                  " has a coordinate that is not a finite number";
        try {
            SaveObjectFile(d, path);
            ADD_FAILURE() << where << ": saved";
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), "Could not write '" + path + "': " + where);
        }
        EXPECT_EQ(ReadFile(path), "old content") << where;
        // Only keep.qfa remains, so a refused save leaves no other file behind.
        EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files),
                  QStringList{"keep.qfa"})
            << where;
        EXPECT_THROW(ObjectText(d, false), FormatError) << where;
    }
}

// A read-only file, a missing folder, a folder as the path and a folder without write permission
// each give FileError while the old file stays as it was.
TEST(SaveObjectFile, AFailedWriteReportsThePathAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.write("keep.qfa", "old content");
    QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner);
    try {
        SaveObjectFile(WorkedExample(), path);
        FAIL() << "saved over a read-only file";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(path), "old content");
    EXPECT_THROW(SaveObjectFile(WorkedExample(), dir.path("no/such/folder/x.qfa")), FileError);
    EXPECT_THROW(SaveObjectFile(WorkedExample(), dir.path()), FileError);
    // The missing folder is not created.
    EXPECT_FALSE(test::Exists(dir.path("no")));

    if (!test::kFoldersCanBeReadOnly)
        GTEST_SKIP() << test::kNoReadOnlyFolders << " (the rest of the test passed)";
    // A folder nobody may write in (even the administrator's account is refused).
    const std::string folder = dir.path("locked");
    const std::string inside = dir.write("locked/walk.qfa", "old walk");
    // Read and enter only, so neither replacing walk.qfa nor creating new.qfa may succeed.
    QFile::setPermissions(QString::fromStdString(folder),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(SaveObjectFile(WorkedExample(), inside), FileError);
    EXPECT_THROW(SaveObjectFile(WorkedExample(), dir.path("locked/new.qfa")), FileError);
    QFile::setPermissions(QString::fromStdString(folder),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadFile(inside), "old walk");
    EXPECT_FALSE(test::Exists(dir.path("locked/new.qfa")));
}

} // namespace
} // namespace qfa
