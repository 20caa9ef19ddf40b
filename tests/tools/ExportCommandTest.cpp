// qfatool export, run as its own process; its pictures are decoded by Qt's own
// readers and compared with what qfatool render draws of each frame.

#include "Qfatool.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::Exists;
using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// Three frames of three points walking left; no bones of its own.
const char kAnimation[] = "1 1 0 2 2 0 0 1 3 -1 0 2\nNEXTFRAME\n"
                          "1 1.5 0 2 2 0.5 0 1 3 -0.5 0 2\nNEXTFRAME\n"
                          "1 2 0 2.5 2 1 0 1 3 0 0 2\n";
// The skeleton's bones: 1-2 and 2-3; its points are not read.
const char kSkeleton[] = "P1 9 9 9\nCONSTRAINTS\nP1 P2 P2 P3\n";

// Runs qfatool render on one frame, numbered from 1 as export numbers its frames, with the same
// options the export gets, and returns the picture converted to RGB32. The conversion lets it
// compare pixel for pixel with a decoded GIF or PNG frame whatever format each reader hands back.
// Every call reuses render.png, but QImage reads the file into memory here, so a later call does
// not change an image already returned. A failed render is only an EXPECT, so the caller goes on
// and compares against a null image.
QImage Rendered(const TempDir& dir, const std::string& in, int frame,
                const std::vector<std::string>& options) {
    const std::string png = dir.path("render.png");
    std::vector<std::string> args = {"render", in, png, "--frame", std::to_string(frame)};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = Qfatool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return QImage(ToFsPath(png)).convertToFormat(QImage::Format_RGB32);
}

// One named set of command-line options. The same args go to both export and render, so each
// exported frame can be checked against a render made with identical settings; name labels the
// SCOPED_TRACE.
struct Options {
    const char* name;
    std::vector<std::string> args;
};

// The skeleton path comes in as a parameter because each test writes the skeleton into its own
// TempDir. "plain" has empty args so the defaults are covered. The other four mix skeleton, onion,
// select, offset, zoom, size and view.
std::vector<Options> OptionSets(const std::string& skeleton) {
    return {
        {"plain", {}},
        {"all options", {"--skeleton", skeleton, "--onion", "--select", "0,2", "--offset", "5,-3"}},
        {"zoomed in a larger view",
         {"--zoom", "238", "--size", "400x300", "--select", "1", "--offset", "-20,15"}},
        {"the front view with the onion skin", {"--view", "front", "--onion", "--select", "0"}},
        {"the top view", {"--view", "top", "--skeleton", skeleton, "--zoom", "200"}}};
}

TEST(QfatoolExport, GifFramesAreTheRenderedPicturesShownFiveHundredthsEachLoopingForever) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    const std::string skeleton = dir.write("trovak.qf", kSkeleton);
    // Each option set gets a full export-and-compare pass, so a frame that goes wrong under only
    // one combination of options is still caught.
    for (const Options& options : OptionSets(skeleton)) {
        SCOPED_TRACE(options.name);
        // The same GIF path is used for every option set, so each export overwrites the previous
        // one.
        const std::string gif = dir.path("walk.gif");
        std::vector<std::string> args = {"export", in, gif};
        args.insert(args.end(), options.args.begin(), options.args.end());
        const ToolRun run = Qfatool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A successful export must be silent, so any note or warning on stderr fails here.
        EXPECT_EQ(run.err, "");

        // Naming the "gif" format makes Qt decode with its GIF reader rather than guessing the
        // format.
        QImageReader reader(ToFsPath(gif), "gif");
        ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.imageCount(), 3);
        EXPECT_EQ(reader.loopCount(), -1); // forever
        // k runs from 1 because render's --frame numbers frames from 1.
        for (int k = 1; k <= 3; ++k) {
            QImage frame;
            ASSERT_TRUE(reader.read(&frame)) << k;
            // Qt gives the delay in milliseconds, so 50 is five hundredths of a second.
            EXPECT_EQ(reader.nextImageDelay(), 50) << k;
            EXPECT_EQ(frame.convertToFormat(QImage::Format_RGB32),
                      Rendered(dir, in, k, options.args))
                << "frame " << k;
        }
        // After three reads there must be no fourth frame, which checks the count independently of
        // imageCount.
        EXPECT_FALSE(reader.canRead());
        // The looping is the NETSCAPE2.0 extension with a count of 0.
        EXPECT_NE(ReadFile(gif).find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 16)),
                  std::string::npos);
    }
    // The options change the pictures: the skeleton's bones, the grey ghost.
    EXPECT_NE(Rendered(dir, in, 2, {}), Rendered(dir, in, 2, {"--skeleton", skeleton}));
    // The loop above compares export with render under the same options, and the two would still
    // agree if both ignored an option. These two inequalities show that --skeleton and --onion
    // really change frame 2.
    EXPECT_NE(Rendered(dir, in, 2, {}), Rendered(dir, in, 2, {"--onion"}));
}

// Each option set renders its three reference frames once. Each naming pattern then exports into a
// fresh folder used as the working folder, so the relative names land there. "%04d" pads to four
// digits, "%d" is not padded, and "100%%-%01d" gives a literal percent sign and a name with no
// extension. QImage still decodes those files by their content.
TEST(QfatoolExport, NumberedPngsAreTheRenderedPictures) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    const std::string skeleton = dir.write("trovak.qf", kSkeleton);
    struct Case {
        const char* out;
        std::vector<const char*> files; // frames 1 to 3
    } cases[] = {
        {"walk-%04d.png", {"walk-0001.png", "walk-0002.png", "walk-0003.png"}},
        {"%d.png", {"1.png", "2.png", "3.png"}},
        {"100%%-%01d", {"100%-1", "100%-2", "100%-3"}},
    };
    // The references depend only on the options, so they are rendered once and shared by all three
    // naming cases.
    for (const Options& options : OptionSets(skeleton)) {
        std::vector<QImage> rendered;
        for (int k = 1; k <= 3; ++k)
            rendered.push_back(Rendered(dir, in, k, options.args));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(options.name) + ", " + c.out);
            // A fresh folder per case keeps files from an earlier pattern out of the file count
            // below.
            TempDir out;
            std::vector<std::string> args = {"export", in, c.out};
            args.insert(args.end(), options.args.begin(), options.args.end());
            // The second argument is the working folder, so the relative OUT pattern resolves
            // inside out.
            const ToolRun run = Qfatool(args, out.path());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // Exactly three files means no extra frames and no leftover temporary files.
            EXPECT_EQ(QDir(ToFsPath(out.path())).entryList(QDir::Files).size(), 3);
            // files and rendered are indexed from 0, while k counts frames from 1.
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(QImage(ToFsPath(out.path(c.files[k - 1]))), rendered[k - 1])
                    << c.files[k - 1];
        }
    }
}

// render and export follow one rule for --select: an index a frame lacks is
// skipped in that frame, so frame k of an export is render --frame k.
TEST(QfatoolExport, RenderAndExportSkipAnIndexAFrameLacks) {
    // Frame 1 has indices 0 to 1 and frame 2 has 0 to 3, so --select 3,0 names an index that
    // exists in frame 2 only.
    TempDir dir;
    // Frame 1 has 2 points, frame 2 has 4.
    const std::string in =
        dir.write("ragged.qfa", "1 1 0 2 2 0 0 1\nNEXTFRAME\n1 1 0 2 2 0 0 1 3 -1 0 2 4 2 0 0\n");
    // Listing the index that is missing from frame 1 first checks that skipping it does not also
    // drop the 0 that follows it.
    const std::vector<std::string> select = {"--select", "3,0"};
    TempDir out;
    // The numbered PNG names are relative, so they are written into out, the working folder.
    std::vector<std::string> args = {"export", in, "f-%d.png"};
    args.insert(args.end(), select.begin(), select.end());
    const ToolRun run = Qfatool(args, out.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frame k of the export must equal render --frame k with the same --select, for both frames.
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(QImage(ToFsPath(out.path("f-" + std::to_string(k) + ".png"))),
                  Rendered(dir, in, k, select))
            << "frame " << k;
    // Point 3 selected in frame 2 only; point 0 in both.
    EXPECT_NE(Rendered(dir, in, 2, select), Rendered(dir, in, 2, {"--select", "0"}));
    // In frame 1, selecting 3,0 draws exactly what selecting 0 alone draws: index 3 is dropped
    // there, not refused.
    EXPECT_EQ(Rendered(dir, in, 1, select), Rendered(dir, in, 1, {"--select", "0"}));
    // An index no frame has is refused by both, with the same words.
    for (const char* command : {"render", "export"}) {
        // Index 4 is in no frame, because frame 2's four points stop at 3. render gets a .png and
        // export a .gif so that --select is the only thing either can object to, and the message
        // gives the range 0 to 3 from the largest frame.
        const ToolRun refused =
            Qfatool({command, in, dir.path(std::string(command) == "render" ? "x.png" : "x.gif"),
                     "--select", "4"});
        EXPECT_EQ(refused.exitCode, 1) << command;
        EXPECT_EQ(refused.err, std::string("qfatool ") + command + ": --select 4: no frame of " +
                                   in + " has a point with that index (indices run from 0 to 3)\n");
    }
}

// "%%" stands for one percent sign in every export name, a GIF's too.
TEST(QfatoolExport, TwoPercentSignsAreOne) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    TempDir out;
    // "100%%.gif" has no frame number, so it stays a GIF export, and its "%%" becomes one percent
    // sign in the file name.
    const ToolRun run = Qfatool({"export", in, "100%%.gif"}, out.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The exact list also shows that nothing named with the raw "%%" was created.
    EXPECT_EQ(QDir(ToFsPath(out.path())).entryList(QDir::Files), QStringList{"100%.gif"});
    // A percent sign followed by anything but d, a width or another percent sign is refused, even
    // in a GIF name.
    const ToolRun other = Qfatool({"export", in, "100%x.gif"}, out.path());
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.err.find("'%x' cannot stand"), std::string::npos) << other.err;
}

// A PNG sequence is written whole or not at all: on a full disk no new frame
// is left and the old ones are as they were.
TEST(QfatoolExport, APngSequenceIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    std::string text;
    // 24 frames whose first point's x runs through k % 5 (0, 1, 2, 3, 4, 0, and so on). The test
    // relies on this many PNGs overflowing the 64 * 1024-byte file system.
    for (int k = 0; k < 24; ++k)
        text += std::string(k ? "NEXTFRAME\n" : "") + "1 " + std::to_string(k % 5) +
                " 0 2 2 0 0 1 3 -1 0 2\n";
    const std::string in = dir.write("wave.qfa", text);
    // The small file system is mounted at dir/disk. The test is skipped where one cannot be made.
    const test::SmallDisk disk(dir.path("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.why();
    // The old frames hold text, not PNG data, so any overwrite, even with the same picture, would
    // show in the byte comparison below.
    dir.write("disk/w-1.png", "old 1");
    dir.write("disk/w-2.png", "old 2");
    // The absolute OUT pattern puts the frames on the small disk.
    const ToolRun run = Qfatool({"export", in, dir.path("disk/w-%d.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    // Listing hidden files too catches a temporary file left behind; NoDotAndDotDot keeps "." and
    // ".." out of the list.
    EXPECT_EQ(QDir(ToFsPath(dir.path("disk")))
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"w-1.png", "w-2.png"}));
    EXPECT_EQ(ReadFile(dir.path("disk/w-1.png")), "old 1");
    EXPECT_EQ(ReadFile(dir.path("disk/w-2.png")), "old 2");
}

// Over an older, longer sequence the frames beyond the new last one stay, and
// stderr says how many.
TEST(QfatoolExport, SaysHowManyOlderFramesAreLeftBeyondTheNewLastOne) {
    TempDir dir;
    // Three frames are written, so any old frame numbered 4 or higher lies beyond the new last
    // one.
    const std::string in = dir.write("walk.qfa", kAnimation); // three frames
    struct Case {
        int old;
        std::string says;
    } cases[] = {
        {0, ""},
        {3, ""},
        {4, "qfatool export: note: 1 older frame of the same name is left beyond the new last "
            "frame 3: w-004.png\n"},
        {7, "qfatool export: note: 4 older frames of the same name are left beyond the new last "
            "frame 3: w-004.png to w-007.png\n"},
    };
    // With 0 or 3 old frames nothing lies beyond frame 3, so stderr stays empty. With 4 old frames
    // one is left, and with 7 there are 7 - 3 = 4, named as a range.
    for (const Case& c : cases) {
        TempDir out;
        // "w-00" + k gives the same three-digit names as %03d only while k stays below 10, which
        // covers old values up to 7.
        for (int k = 1; k <= c.old; ++k)
            out.write("w-00" + std::to_string(k) + ".png", "old");
        const ToolRun run = Qfatool({"export", in, "w-%03d.png"}, out.path());
        EXPECT_EQ(run.exitCode, 0) << c.old;
        EXPECT_EQ(run.err, c.says) << c.old;
        // w-003.png is always rewritten by the export, whether or not an old one was there.
        EXPECT_NE(ReadFile(out.path("w-003.png")), "old");
        // Frames 4 to old must keep their "old" contents: export neither deletes nor overwrites
        // them.
        for (int k = 4; k <= c.old; ++k)
            EXPECT_EQ(ReadFile(out.path("w-00" + std::to_string(k) + ".png")), "old") << k;
    }
}

// Every refused call must exit with 1, give exactly one line on stderr, and leave the working
// folder holding only keep.gif with its old contents.
TEST(QfatoolExport, RefusesWhatItCannotDoAndWritesNothing) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    // out is the working folder for every case, so each relative OUT would land in it.
    const std::string out = dir.path("out");
    // keep.gif is both a sentinel and the OUT of several cases, so a refusal that still wrote the
    // GIF would change it.
    dir.write("out/keep.gif", "old");
    struct Case {
        std::vector<std::string> args;
        const char* says; // part of the one line on stderr
    } cases[] = {
        // OUT is never a printf format: only %d, %0Nd and %% are taken.
        {{in, "walk-%s.png"}, "'%s' cannot stand in a file name"},
        {{in, "walk-%n.png"}, "'%n' cannot stand"},
        {{in, "walk-%x%d.png"}, "'%x' cannot stand"},
        {{in, "walk-%5d.png"}, "'%5' cannot stand"},
        {{in, "walk-%-4d.png"}, "'%-' cannot stand"},
        {{in, "walk-%ld.png"}, "'%l' cannot stand"},
        {{in, "walk-%0d.png"}, "runs from 1 to 20"},
        {{in, "walk-%021d.png"}, "runs from 1 to 20"},
        {{in, "walk-%"}, "'%' cannot stand"},
        {{in, "walk-%d-%d.png"}, "more than one frame number"},
        {{in, "walk.png"}, "must end in .gif"},
        {{in, "walk-%d.gif"}, "takes no frame number"},
        {{in, "keep.gif", "--select", "3"}, "--select 3: no frame of"},
        {{in, "keep.gif", "--frame", "2"}, "unknown option '--frame'"},
        {{in, "keep.gif", "--skeleton", "missing.qf"}, "missing.qf: Could not open file!"},
        {{in, "keep.gif", "--skeleton"}, "--skeleton needs a value"},
        {{in, "keep.gif", "--zoom", "150"}, "--zoom: '150' is not one of the editor's zoom steps"},
        {{in, "keep.gif", "--size", "0x0"}, "--size: '0x0' is not a size WxH"},
        {{in, "keep.gif", "--view", "left"}, "--view: 'left' is not one of the editor's views"},
        {{in}, "expected ANIM OUT"},
        {{dir.path("missing.qfa"), "keep.gif"}, "Could not open file!"},
        {{in, dir.path("no/such/folder/x.gif")}, "Could not write"},
        {{in, dir.path("no/such/folder/x-%d.png")}, "Could not write"},
    };
    // kAnimation has three points a frame (indices 0 to 2), so --select 3 is out of range in every
    // frame.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Run in out, so relative names such as keep.gif point at the sentinel.
        const ToolRun run = Qfatool(args, out);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Exactly one newline means the refusal is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Listing directories as well catches any folder the export might create in the working
        // folder.
        EXPECT_EQ(QDir(ToFsPath(out)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{"keep.gif"});
        EXPECT_EQ(ReadFile(dir.path("out/keep.gif")), "old");
    }
}

} // namespace
} // namespace qfa
