// qfatool frames, run as its own process: the file it writes holds the frames
// the editor's Frames commands make on the same range, and its refusals write
// nothing.

#include "Qfatool.h"
#include "support/TempDir.h"

#include "document/FrameOps.h"
#include "document/TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qfa {
namespace {

using test::Exists;
using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// The demo animation and skeleton are read from the source tree, with QFA_SOURCE_DIR set at build
// time.
const std::string kDemo = std::string(QFA_SOURCE_DIR) + "/demo/";

// Each case runs qfatool frames, then applies the same operation to a Document the way the editor
// does, and requires the file to equal the editor's text byte for byte. The command line counts
// frames from 1 and FrameRange from 0, so --from 1 --to 3 becomes {0, 2}.
TEST(QfatoolFrames, WritesWhatTheEditorMakes) {
    TempDir dir;
    const std::string anim = kDemo + "anims/walk.qfa";
    const std::string skeleton = kDemo + "objects/trovak.qf";
    struct Case {
        std::vector<std::string> args; // after ANIM OUT
        FrameRange range;              // from 0, as the editor counts
        FrameOp op;
        FrameOpOptions options;
    } cases[] = {
        {{"delete", "--from", "1", "--to", "3"}, {0, 2}, FrameOp::Delete, {}},
        {{"duplicate", "--from", "5", "--to", "24"}, {4, 23}, FrameOp::Duplicate, {}},
        {{"reverse", "--from", "1", "--to", "24"}, {0, 23}, FrameOp::Reverse, {}},
        {{"hold", "--times", "3", "--from", "7", "--to", "7"}, {6, 6}, FrameOp::Hold, {3, {}}},
        {{"retime", "--from", "2", "--to", "9", "--frames", "16"},
         {1, 8},
         FrameOp::Retime,
         {16, {}}},
        {{"retime", "--from", "2", "--to", "9", "--frames", "5", "--keep-lengths", "--ease",
          "--skeleton", skeleton},
         {1, 8},
         FrameOp::Retime,
         {5, {TweenBlend::KeepLengths, true}}},
        {{"loop", "--from", "20", "--to", "24", "--frames", "4", "--skeleton", skeleton},
         {19, 23},
         FrameOp::Loop,
         {4, {}}},
    };
    // Every case writes the same out.qfa, which is overwritten each time.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"frames", anim, dir.path("out.qfa")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = Qfatool(args);
        ASSERT_EQ(run.exitCode, 0) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.args[0];

        // The editor: the skeleton's bones read at start-up, then the animation.
        Document editor;
        // The skeleton is loaded first in Skeleton mode, then the animation as the document, in
        // the same order as the editor's start-up.
        ASSERT_TRUE(ReadObjectFile(editor, skeleton, LoadMode::Skeleton));
        ASSERT_TRUE(ReadObjectFile(editor, anim, LoadMode::Document));
        // PlanFrameOp works out the change and ApplySplice applies it to editor.
        ApplySplice(editor, PlanFrameOp(editor, c.range, c.op, c.options));
        EXPECT_EQ(ReadFile(dir.path("out.qfa")), ObjectText(editor, true)) << c.args[0];
    }
}

// Three frames 4 apart (x = 0, 4, 8) retimed to five frames must give x = 0, 2, 4, 6, 8: the same
// span cut into 4 steps of 2.
TEST(QfatoolFrames, ByHandOnASmallFile) {
    TempDir dir;
    // One point a frame at x = 0, 4, 8.
    const std::string in = dir.write("in.qfa", "1 0 0 0\nNEXTFRAME\n1 4 0 0\nNEXTFRAME\n1 8 0 0\n");
    const ToolRun run = Qfatool(
        {"frames", in, dir.path("out.qfa"), "retime", "--from", "1", "--to", "3", "--frames", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The expected text is built in the writer's layout: frames separated by NEXTFRAME and values
    // on CRLF lines.
    std::string expected;
    for (const char* x : {"0", "2", "4", "6", "8"})
        expected +=
            std::string(expected.empty() ? "" : "\r\nNEXTFRAME\r\n") + "1\r\n" + x + "\r\n0\r\n0";
    EXPECT_EQ(ReadFile(dir.path("out.qfa")), expected + "\r\nENDFILE");
    // Without bones a loop's points move on straight lines, and a note says so.
    const ToolRun loop = Qfatool(
        {"frames", in, dir.path("loop.qfa"), "loop", "--from", "2", "--to", "3", "--frames", "1"});
    // Looping frames 2 to 3 with one added frame gives four frames. The new frame's x of 6 lies
    // halfway between frame 3's 8 and frame 2's 4, on the straight line the "no bones" note
    // describes.
    ASSERT_EQ(loop.exitCode, 0) << loop.err;
    EXPECT_NE(loop.err.find("no bones"), std::string::npos) << loop.err;
    Document out;
    ASSERT_TRUE(ReadObjectFile(out, dir.path("loop.qfa"), LoadMode::Document));
    ASSERT_EQ(out.frames.size(), 4u);
    EXPECT_EQ(out.frames[3][0].x, 6);
}

TEST(QfatoolFrames, RefusalsGiveOneLineAndWriteNothing) {
    TempDir dir;
    const std::string six =
        dir.write("six.qfa", "1 1 0 0\nNEXTFRAME\n1 2 0 0\nNEXTFRAME\n1 3 0 0\nNEXTFRAME\n"
                             "1 4 0 0\nNEXTFRAME\n1 5 0 0\nNEXTFRAME\n1 6 0 0\n");
    // Where no symbolic link can be made (Windows), the row through one is left out.
    const bool linked = test::MakeLink(dir.path("six.qfa"), dir.path("link.qfa"));
    // args start at ANIM, and the test adds "frames" in front.
    struct Case {
        const char* name;
        std::vector<std::string> args; // after "frames"; paths relative to the folder
        int exitCode;
        std::string err;
    } cases[] = {
        {"backwards",
         {"six.qfa", "out.qfa", "reverse", "--from", "4", "--to", "2"},
         1,
         "six.qfa: The range is given backwards: frame 2 comes before frame 4.\n"},
        {"past the end",
         {"six.qfa", "out.qfa", "duplicate", "--from", "5", "--to", "7"},
         1,
         "six.qfa: There is no frame 7: the animation has frames 1 to 6.\n"},
        {"frame 0",
         {"six.qfa", "out.qfa", "delete", "--from", "0", "--to", "2"},
         1,
         "six.qfa: There is no frame 0: the animation has frames 1 to 6.\n"},
        {"every frame",
         {"six.qfa", "out.qfa", "delete", "--from", "1", "--to", "6"},
         1,
         "six.qfa: Cannot delete all 6 frames: an animation keeps at least one frame.\n"},
        {"hold 101",
         {"six.qfa", "out.qfa", "hold", "--from", "1", "--to", "2", "--times", "101"},
         1,
         "six.qfa: The times each frame stands must be from 1 to 100.\n"},
        {"retime to one",
         {"six.qfa", "out.qfa", "retime", "--from", "1", "--to", "2", "--frames", "1"},
         1,
         "six.qfa: The number of frames to retime to must be from 2 to 10000.\n"},
        {"hold without --times",
         {"six.qfa", "out.qfa", "hold", "--from", "1", "--to", "2"},
         1,
         "qfatool frames: hold needs --times N (see qfatool --help)\n"},
        {"an option of another operation",
         {"six.qfa", "out.qfa", "reverse", "--from", "1", "--to", "2", "--ease"},
         1,
         "qfatool frames: --ease does not go with reverse (see qfatool --help)\n"},
        {"keep lengths without bones",
         {"six.qfa", "out.qfa", "retime", "--from", "1", "--to", "2", "--frames", "3",
          "--keep-lengths"},
         1,
         "qfatool frames: --keep-lengths: six.qfa has no bones of its own; give the object "
         "file whose bones to keep with --skeleton OBJ\n"},
        {"unknown operation",
         {"six.qfa", "out.qfa", "shuffle", "--from", "1", "--to", "2"},
         1,
         "qfatool frames: unknown operation 'shuffle': one of delete, duplicate, reverse, hold, "
         "retime, loop\n"},
        {"no --to",
         {"six.qfa", "out.qfa", "reverse", "--from", "1"},
         1,
         "qfatool frames: expected ANIM OUT OPERATION --from A --to B, OPERATION one of delete, "
         "duplicate, reverse, hold --times N, retime --frames N [--keep-lengths] [--ease] "
         "[--skeleton OBJ], loop --frames N [--skeleton OBJ] (see qfatool --help)\n"},
        {"not a number",
         {"six.qfa", "out.qfa", "reverse", "--from", "one", "--to", "2"},
         1,
         "qfatool frames: --from: 'one' is not a whole number\n"},
        {"onto itself",
         {"six.qfa", "six.qfa", "reverse", "--from", "1", "--to", "2"},
         2,
         "qfatool frames: OUT 'six.qfa' is ANIM 'six.qfa'; writing it would destroy an input, "
         "so nothing was written\n"},
        {"onto itself through a link",
         {"six.qfa", "link.qfa", "reverse", "--from", "1", "--to", "2"},
         2,
         "qfatool frames: OUT 'link.qfa' is ANIM 'six.qfa'; writing it would destroy an input, "
         "so nothing was written\n"},
    };
    // The original bytes are kept so every case can check that six.qfa was not touched.
    const std::string before = ReadFile(six);
    for (const Case& c : cases) {
        // The link case is skipped where no link could be made.
        if (!linked && std::string_view(c.name) == "onto itself through a link")
            continue;
        std::vector<std::string> args = {"frames"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Run in dir so the relative names resolve to six.qfa, link.qfa and out.qfa there.
        const ToolRun run = Qfatool(args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_FALSE(Exists(dir.path("out.qfa"))) << c.name;
        EXPECT_EQ(ReadFile(six), before) << c.name;
    }
    // --help must also carry the frames usage line.
    const ToolRun help = Qfatool({"--help"});
    EXPECT_NE(help.out.find("frames ANIM OUT OPERATION --from A --to B"), std::string::npos);
}

} // namespace
} // namespace qfa
