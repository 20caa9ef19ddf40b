// qfatool normalize and info, run as their own process.

#include "Qfatool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace qfa {
namespace {

using test::Exists;
using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// The output file's extension picks the layout, and only a lower-case ".qfa" means an animation:
// c.QFA is written as an object. Every value sits on its own CRLF line and the file ends in
// ENDFILE. Point names become 1-based numbers. Numbers pass through single precision, so 0.1 comes
// back as 0.100000001490116 and 1e20 as 1.00000002004088E20, while -0 is written as 0. An object
// keeps its CONSTRAINTS section even when empty; an animation drops it.
TEST(QfatoolNormalize, RewritesAnyLayoutInTheWritersLayout) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string in;
        const char* out; // file name decides the layout
        std::string expected;
    } cases[] = {
        {"animation to animation", "X 1.50 -2.25e0 1E1\nNEXTFRAME\n", "a.qfa",
         "1\r\n1.5\r\n-2.25\r\n10\r\nNEXTFRAME\r\nENDFILE"},
        {"object keeps its bones", "P1 0.1 0 0\nCONSTRAINTS\nP1 P-2", "o.qf",
         "P1\r\n0.100000001490116\r\n0\r\n0\r\nCONSTRAINTS\r\nP1\r\nP-2\r\nENDFILE"},
        {"animation loses the bones", "P1 0.0001 1e20 -0\nCONSTRAINTS\nP1 P2", "b.qfa",
         "1\r\n9.99999974737875E-5\r\n1.00000002004088E20\r\n0\r\nENDFILE"},
        {"upper-case A is an object", "1 2 3 4", "c.QFA",
         "P1\r\n2\r\n3\r\n4\r\nCONSTRAINTS\r\nENDFILE"},
        {"only ENDFILE", "ENDFILE", "d.qfa", "ENDFILE"},
        {"empty file", "", "e.qf", "CONSTRAINTS\r\nENDFILE"},
    };
    // The same in.txt is rewritten for each case, so every case reads only its own text.
    for (const auto& c : cases) {
        const std::string in = dir.write("in.txt", c.in);
        const ToolRun run = Qfatool({"normalize", in, dir.path(c.out)});
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(ReadFile(dir.path(c.out)), c.expected) << c.name;
    }
    // What the writer made comes back byte for byte, also over itself.
    const std::string a = dir.path("a.qfa");
    // Writing the writer's own output over itself must give back the same bytes: normalize is
    // idempotent and can use the same path for IN and OUT.
    const std::string first = ReadFile(a);
    EXPECT_EQ(Qfatool({"normalize", a, a}).exitCode, 0);
    EXPECT_EQ(ReadFile(a), first);
}

// Every bad input must exit with 1 and leave out.qfa as "keep me". Relative paths make each
// message name the file as it was typed. A constraint word loses its first character, so "P"
// leaves '' to be read as an integer. Lines are limited to 255 characters.
TEST(QfatoolNormalize, BadInputGivesOneLineAndLeavesOutAlone) {
    TempDir dir;
    const std::string out = dir.write("out.qfa", "keep me");
    struct Case {
        const char* name;
        std::string text; // written to bad.qfa, the file read, unless `in` names another
        std::string in;
        const char* err; // nothing: one line naming the file
    } cases[] = {
        {"bad coordinate", "A 1 2 3\nB\nx1.5 1 1\n", "bad.qfa",
         "bad.qfa:3: 'x1.5' is not a valid floating point value\n"},
        {"one-character constraint word", "CONSTRAINTS\nP1\nP\n", "bad.qfa",
         "bad.qfa:3: '' is not a valid integer value\n"},
        {"300-character line", "A 1 2 3\n" + std::string(300, '1') + "\n", "bad.qfa",
         "bad.qfa:2: line 2 is longer than 255 characters\n"},
        {"NUL and invalid UTF-8", std::string("A 1 2 \0\xff\n", 9), "bad.qfa",
         "bad.qfa:1: '\\x00\xff' is not a valid floating point value\n"},
        {"a folder", "", "folder", "folder: Could not open file! (is a folder)\n"},
        {"a missing file", "", "missing.qfa", nullptr},
    };
    // Writing folder/x creates the folder that the "a folder" case reads.
    dir.write("folder/x", "");
    for (const auto& c : cases) {
        // bad.qfa is rewritten each time, even for the cases that read another path.
        dir.write("bad.qfa", c.text);
        // Paths as a modder types them: relative to the working folder.
        const ToolRun run = Qfatool({"normalize", c.in, "out.qfa"}, dir.path());
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // A missing file's wording is not fixed here, only that it is one line naming the file.
        if (c.err) {
            EXPECT_EQ(run.err, c.err) << c.name;
        } else {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find("missing.qfa"), std::string::npos) << run.err;
        }
        // out.qfa is given relative to the working folder, and the absolute path checks that same
        // file.
        EXPECT_EQ(ReadFile(out), "keep me") << c.name;
    }
}

// Two ways to fail writing: a parent folder that does not exist, and an existing file whose only
// permission is owner-read.
TEST(QfatoolNormalize, AnUnwritableOutIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string in = dir.write("in.qfa", "A 1 2 3");
    const ToolRun run = Qfatool({"normalize", in, dir.path("no/such/folder/out.qfa")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("out.qfa"), std::string::npos) << run.err;
    // The missing parent folders must not be created as a side effect.
    EXPECT_FALSE(Exists(dir.path("no")));
    const std::string locked = dir.write("locked.qfa", "old");
    // Owner-read only, so opening the file for writing fails and the old contents must survive.
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::ReadOwner);
    EXPECT_EQ(Qfatool({"normalize", in, locked}).exitCode, 1);
    EXPECT_EQ(ReadFile(locked), "old");
}

// "info" prints one JSON line per file. The kind comes from the extension, as in normalize. A file
// with no NEXTFRAME is one frame, so the empty file reports one frame of 0 points. ragged is true
// when frames hold different numbers of points. Constraint words lose their first character, so
// "P-3" gives -3 and "x7" gives 7.
TEST(QfatoolInfo, DescribesFramesPointsBonesAndRaggedness) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string json;
    } cases[] = {
        {"animation", "w.qfa", "A 1 2 3\nB 1 2 3\nNEXTFRAME\nA 1 2 3\nB 1 2 3",
         R"({"kind":"animation","frames":2,"points":[2,2],"constraints":[],"ragged":false})"},
        {"ragged with bones", "o.qf", "A 1 2 3\nNEXTFRAME\nNEXTFRAME\nCONSTRAINTS\nP1 P-3 x7",
         R"({"kind":"object","frames":3,"points":[1,0,0],"constraints":[1,-3,7],"ragged":true})"},
        {"empty", "e.qfa", "",
         R"({"kind":"animation","frames":1,"points":[0],"constraints":[],"ragged":false})"},
    };
    // The file is written and its path passed in the same call.
    for (const auto& c : cases) {
        const ToolRun run = Qfatool({"info", dir.write(c.file, c.text)});
        EXPECT_EQ(run.exitCode, 0) << c.name << run.err;
        EXPECT_EQ(run.out, c.json + "\n") << c.name;
    }
}

// The missing file gives no stdout line, but the files after it are still reported, in argument
// order. a is listed twice and reported twice. b puts CONSTRAINTS and both words on one line and
// still yields [1,2].
TEST(QfatoolInfo, SeveralFilesGiveOneLineEachInOrder) {
    TempDir dir;
    const std::string a = dir.write("a.qfa", "A 1 2 3");
    const std::string b = dir.write("b.qf", "CONSTRAINTS P1 P2");
    // One unreadable file among several makes the whole run exit with 1.
    const ToolRun run = Qfatool({"info", a, dir.path("missing.qfa"), b, a});
    EXPECT_EQ(run.exitCode, 1); // one could not be read
    EXPECT_EQ(run.out,
              R"({"kind":"animation","frames":1,"points":[1],"constraints":[],"ragged":false})"
              "\n"
              R"({"kind":"object","frames":1,"points":[0],"constraints":[1,2],"ragged":false})"
              "\n"
              R"({"kind":"animation","frames":1,"points":[1],"constraints":[],"ragged":false})"
              "\n");
    // The only stderr line is the one for the missing file.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("missing.qfa: Could not open file!"), std::string::npos) << run.err;
}

// --help must mention each subcommand's usage and exit with 0. Having no arguments, an unknown
// subcommand, or too few arguments must exit with 1 and say something on stderr.
TEST(Qfatool, HelpExplainsEverySubcommandAndUsageErrorsFail) {
    const ToolRun help = Qfatool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word :
         {"normalize IN OUT", "info IN...", "render IN OUT.png", "backup make", "backup list",
          "backup extract", "export ANIM OUT", "check GAMEDIR FILESTXT", "--skeleton OBJ"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // The cases are: nothing at all, an unknown word, normalize without OUT, and info without any
    // file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"normalize", "only-in"}, {"info"}}) {
        const ToolRun run = Qfatool(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.err.empty());
    }
}

// Each file-reading command must refuse a path that is not a regular file before reading it, with
// exactly "PATH: not a regular file".
TEST(Qfatool, ADeviceOrPipeIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.path("pipe.qfa");
    std::vector<std::string> devices = {"/dev/zero"};
    // The FIFO case is added only where one can be made.
    if (test::MakeFifo(fifo))
        devices.push_back(fifo);
    for (const std::string& path : devices) {
        // Skipped where /dev/zero does not exist.
        if (!Exists(path))
            continue;
        // /dev/zero never ends and a pipe blocks on open: both came back only
        // when the runner gave up on them.
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"info", path},
                 {"normalize", path, dir.path("out.qfa")},
                 {"backup", "list", path},
                 {"backup", "make", dir.path(), path, dir.path("b.qfc")}}) {
            // backup make gets the device as the file to pack, after the folder, with b.qfc as its
            // output.
            const ToolRun run = Qfatool(args);
            EXPECT_EQ(run.exitCode, 1) << args[0] << " " << path;
            EXPECT_EQ(run.err, path + ": not a regular file\n") << args[0];
        }
    }
    // No refusal may create an output file.
    EXPECT_FALSE(Exists(dir.path("out.qfa")));
    EXPECT_FALSE(Exists(dir.path("b.qfc")));
}

// Both a smaller and a larger input must fail on a full disk with the exact "No space left on
// device" message, and must leave the existing walk.qfa as "old".
TEST(QfatoolNormalize, AFullDiskFailsAndKeepsTheOldFile) {
    TempDir dir;
    const test::SmallDisk disk(dir.path("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.why();
    std::string big;
    // Lines are added until the text reaches 40000 bytes.
    for (int i = 0; big.size() < 40000; ++i)
        big += "1 " + std::to_string(i) + " 0.5 -0.25\n";
    // The first text is cut at the first line end after byte 9000, giving a smaller write than the
    // whole text.
    for (const std::string& text : {big.substr(0, big.find('\n', 9000) + 1), big}) {
        const std::string in = dir.write("in.qfa", text);
        const std::string out = dir.path("disk/walk.qfa");
        dir.write("disk/walk.qfa", "old");
        // The free space is filled after "old" is written, so the old file exists but nothing more
        // fits.
        disk.fill("filler");
        const ToolRun run = Qfatool({"normalize", in, out});
        EXPECT_EQ(run.exitCode, 1) << text.size() << " bytes";
        EXPECT_EQ(run.err, "Could not write '" + out + "': No space left on device\n");
        EXPECT_EQ(ReadFile(out), "old");
        // Removing the filler frees the disk, so the next pass starts again from a fillable state.
        QFile::remove(QString::fromStdString(dir.path("disk/filler")));
    }
}

} // namespace
} // namespace qfa
