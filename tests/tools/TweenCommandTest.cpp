// qfatool tween, run as its own process: the file it writes holds the frames
// the editor's In-between command makes, and its refusals leave OUT alone.

#include "Qfatool.h"
#include "support/TempDir.h"

#include "document/TextFormat.h"
#include "document/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// The tool and the in-process Document both read these demo files from the source tree, so the
// comparisons below hold for whatever those files contain.
const std::string kDemo = std::string(QFA_SOURCE_DIR) + "/demo/";

// Each case runs the tool, then builds the same edit in process with InsertInBetweens, and
// requires the written file to equal the document's text byte for byte.
TEST(QfatoolTween, WritesWhatTheEditorMakes) {
    TempDir dir;
    const std::string anim = kDemo + "anims/walk.qfa";
    const std::string skeleton = kDemo + "objects/trovak.qf";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        // The tool's options count frames from 1, so "--from 2 --to 5" becomes from 1, to 4 here.
        int32_t from, to; // from 0, as the editor counts
        int count;
        // The first case gives no flags and an empty {}, so the tool's defaults must match a
        // default TweenOptions.
        TweenOptions tween;
    } cases[] = {
        {"straight, to the next frame", {"--from", "1", "--frames", "3"}, 0, 1, 3, {}},
        {"keep lengths, eased, to a later frame",
         {"--from", "2", "--to", "5", "--frames", "4", "--keep-lengths", "--ease"},
         1,
         4,
         4,
         {TweenBlend::KeepLengths, true}},
        {"keep lengths",
         {"--keep-lengths", "--frames", "1", "--from", "3"},
         2,
         3,
         1,
         {TweenBlend::KeepLengths, false}},
        {"eased straight, many",
         {"--from", "1", "--to", "2", "--frames", "999", "--ease"},
         0,
         1,
         999,
         {TweenBlend::Straight, true}},
    };
    // Every case writes the same out.qfa, so each comparison sees only that case's output.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tween", anim, dir.path("out.qfa"), "--skeleton",
                                         skeleton};
        // Options follow the operands in differing orders (the third case starts with
        // --keep-lengths), so each order must parse the same.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Qfatool(args);
        // An ASSERT ends the whole test at the first failing case, and later cases do not run.
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.name;

        // The editor: the skeleton's bones read at start-up, then the animation.
        Document editor;
        // Bones are read from the skeleton first, as --skeleton gives them to the tool; without
        // them the keep-lengths cases would have no bones to keep.
        ASSERT_TRUE(ReadObjectFile(editor, skeleton, LoadMode::Skeleton));
        ASSERT_TRUE(ReadObjectFile(editor, anim, LoadMode::Document));
        // With no --to, the target is the next frame: "--from 1" alone gives from 0, to 1.
        InsertInBetweens(editor, c.from, c.to, c.count, c.tween);
        // Line endings count here too, since the comparison is of the whole text.
        EXPECT_EQ(ReadFile(dir.path("out.qfa")), ObjectText(editor, true)) << c.name;
    }
}

// "From frame 3 to frame 6 with 2 frames" once gave 3, new, new, 4, 5, 6: the
// new frames take the place of frames 4 and 5.
TEST(QfatoolTween, ReplacesTheFramesBetweenFromAndTo) {
    TempDir dir;
    // One point a frame; frame 3 at (0, 3, -6), frame 6 at (3, 0, 6).
    const std::string in =
        dir.write("in.qfa", "1 10 10 10\nNEXTFRAME\n1 20 20 20\nNEXTFRAME\n1 0 3 -6\nNEXTFRAME\n"
                            "1 40 40 40\nNEXTFRAME\n1 50 50 50\nNEXTFRAME\n1 3 0 6\nNEXTFRAME\n"
                            "1 70 70 70\n");
    // Frames 4 and 5 (the 40s and 50s) go, and two blends of frames 3 and 6 take their place, so
    // the output still has seven frames.
    const ToolRun run =
        Qfatool({"tween", in, dir.path("out.qfa"), "--from", "3", "--to", "6", "--frames", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frame = [](const char* x, const char* y, const char* z) {
        // Output puts the point count and each coordinate on its own line, with CRLF line endings.
        return std::string("1\r\n") + x + "\r\n" + y + "\r\n" + z;
    };
    // A third and two thirds of the way: (1, 2, -2) and (2, 1, 2).
    const std::string expected =
        frame("10", "10", "10") + "\r\nNEXTFRAME\r\n" + frame("20", "20", "20") +
        "\r\nNEXTFRAME\r\n" + frame("0", "3", "-6") + "\r\nNEXTFRAME\r\n" + frame("1", "2", "-2") +
        "\r\nNEXTFRAME\r\n" + frame("2", "1", "2") + "\r\nNEXTFRAME\r\n" + frame("3", "0", "6") +
        "\r\nNEXTFRAME\r\n" + frame("70", "70", "70") + "\r\nENDFILE";
    // ENDFILE closes the output although the input had none.
    EXPECT_EQ(ReadFile(dir.path("out.qfa")), expected);

    // The demo's walk: frames 1 to 3 and 6 on as they were, bit for bit, and
    // between them the straight blend, worked out here point by point.
    const std::string walk = kDemo + "anims/walk.qfa";
    // The same command on the demo walk, checked numerically instead of as text.
    const ToolRun demo =
        Qfatool({"tween", walk, dir.path("walk.qfa"), "--from", "3", "--to", "6", "--frames", "2"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    Document before, after;
    ASSERT_TRUE(ReadObjectFile(before, walk, LoadMode::Document));
    ASSERT_TRUE(ReadObjectFile(after, dir.path("walk.qfa"), LoadMode::Document));
    // Two frames removed and two added leave the count unchanged.
    ASSERT_EQ(after.frames.size(), before.frames.size());
    for (size_t k = 0; k < after.frames.size(); ++k) {
        // The loop takes every walk frame to hold 20 points.
        ASSERT_EQ(after.frames[k].size(), 20u);
        for (size_t i = 0; i < 20; ++i) {
            const threeval& got = after.frames[k][i];
            // Indices 3 and 4 count from 0: they are the tool's frames 4 and 5, the two new ones.
            if (k != 3 && k != 4) {
                const threeval& was = before.frames[k][i];
                EXPECT_EQ(got.x, was.x) << k << " " << i;
                EXPECT_EQ(got.y, was.y) << k << " " << i;
                EXPECT_EQ(got.z, was.z) << k << " " << i;
                continue;
            }
            // Indices 2 and 5 are the tool's frames 3 and 6, the ends of the blend.
            const threeval& a = before.frames[2][i];
            const threeval& b = before.frames[5][i];
            // Three steps span frame 3 to frame 6: k 3 gives s = 1/3, k 4 gives 2/3.
            const double s = (k - 2) / 3.0;
            // The new frames are allowed rounding, while the kept frames above must match exactly.
            EXPECT_NEAR(got.x, a.x + (b.x - a.x) * s, 1e-6) << k << " " << i;
            EXPECT_NEAR(got.y, a.y + (b.y - a.y) * s, 1e-6) << k << " " << i;
            EXPECT_NEAR(got.z, a.z + (b.z - a.z) * s, 1e-6) << k << " " << i;
        }
    }
}

// With no --to and one in-between, the blend is halfway to the next frame: (0, 0, 0) and (2, 4,
// -2) give (1, 2, -1).
TEST(QfatoolTween, StraightHalfwayByHand) {
    TempDir dir;
    const std::string in = dir.write("in.qfa", "1 0 0 0\nNEXTFRAME\n1 2 4 -2\n");
    const ToolRun run = Qfatool({"tween", in, dir.path("out.qfa"), "--from", "1", "--frames", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        ReadFile(dir.path("out.qfa")),
        "1\r\n0\r\n0\r\n0\r\nNEXTFRAME\r\n1\r\n1\r\n2\r\n-1\r\nNEXTFRAME\r\n1\r\n2\r\n4\r\n-2\r\n"
        "ENDFILE");
    // The file's own bones are kept without --skeleton; an object file keeps
    // its bone list.
    const std::string object =
        dir.write("in.qf", "P1 0 0 0 P2 1 0 0\nNEXTFRAME\nP1 0 0 0 P2 -1 0 0\nCONSTRAINTS\nP1 P2");
    // --keep-lengths needs no --skeleton here, because the file's own bone is used.
    const ToolRun kept = Qfatool(
        {"tween", object, dir.path("out.qf"), "--from", "1", "--frames", "1", "--keep-lengths"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    // Half a turn goes from +x towards +z: the bone points straight up.
    Document out;
    ASSERT_TRUE(ReadObjectFile(out, dir.path("out.qf"), LoadMode::Document));
    // The two original frames plus one in-between.
    ASSERT_EQ(out.frames.size(), 3u);
    // P2 goes from (1, 0, 0) to (-1, 0, 0) about P1 at the origin; a straight blend would put it
    // at (0, 0, 0), but keeping the length 1 puts it at x 0, z 1.
    EXPECT_NEAR(out.frames[1][1].x, 0, 1e-7);
    EXPECT_EQ(out.frames[1][1].z, 1);
    // The bone is kept as the pair of point numbers 1 and 2.
    EXPECT_EQ(out.fileConstraints, (std::vector<int32_t>{1, 2}));
}

// Written onto its own animation, tween would destroy its input: it refuses,
// as every command with an output does (the table of OutputIsInput).
TEST(QfatoolTween, NotInPlaceAndInTheHelp) {
    TempDir dir;
    const std::string text = "1 0 0 0\nNEXTFRAME\n1 4 0 0\n";
    const std::string anim = dir.write("a.qfa", text);
    // OUT and ANIM name the same file.
    const ToolRun run = Qfatool({"tween", anim, anim, "--from", "1", "--frames", "3"});
    // Exit code 2 sets this refusal apart from the code 1 of the refusals in the next test.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "qfatool tween: OUT '" + anim + "' is ANIM '" + anim +
                           "'; writing it would destroy an input, so nothing was written\n");
    // The input is left as it was.
    EXPECT_EQ(test::ReadFile(anim), text);

    const ToolRun help = Qfatool({"--help"});
    // The top-level help carries tween's usage line, and "tween --help" prints that same text.
    EXPECT_NE(help.out.find("tween ANIM OUT --from A --frames N"), std::string::npos);
    EXPECT_EQ(Qfatool({"tween", "--help"}).out, help.out);
}

TEST(QfatoolTween, RefusalsGiveOneLineAndLeaveOutAlone) {
    TempDir dir;
    dir.write("two.qfa", "1 0 0 0\nNEXTFRAME\n1 1 1 1\n");
    dir.write("ragged.qfa", "1 0 0 0\nNEXTFRAME\n1 1 1 1 2 1 1 1\n");
    dir.write("bad.qfa", "1 0 0 0\nNEXTFRAME\n1 x 1 1\n");
    dir.write("bones.qf", "P1 0 0 0\nCONSTRAINTS\nP1 P2\n");
    // Printed when an operand or a required option is missing.
    const char kUsage[] = "qfatool tween: expected ANIM OUT --from A --frames N [--to B] "
                          "[--keep-lengths] [--ease] [--skeleton OBJ] (see qfatool --help)\n";
    struct Case {
        const char* name;
        std::vector<std::string> args; // after "tween"; paths relative to the folder
        std::string err;
    } cases[] = {
        {"point counts differ",
         {"ragged.qfa", "out.qfa", "--from", "1", "--frames", "2"},
         "ragged.qfa: Cannot make in-betweens: frame 1 has 1 point and frame 2 has 2 points.\n"},
        {"no frame after the last",
         {"two.qfa", "out.qfa", "--from", "2", "--frames", "2"},
         "two.qfa: In-betweens need a frame after the current one: frame 2 is the last.\n"},
        {"target not after",
         {"two.qfa", "out.qfa", "--from", "1", "--to", "1", "--frames", "2"},
         "two.qfa: The target frame must be frame 2.\n"},
        {"no in-betweens",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "0"},
         "two.qfa: The number of in-betweens must be from 1 to 999.\n"},
        {"a thousand",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "1000"},
         "two.qfa: The number of in-betweens must be from 1 to 999.\n"},
        {"no such frame",
         {"two.qfa", "out.qfa", "--from", "3", "--frames", "1"},
         "qfatool tween: --from 3: two.qfa has frames 1 to 2\n"},
        {"frame 0",
         {"two.qfa", "out.qfa", "--from", "0", "--frames", "1"},
         "qfatool tween: --from 0: two.qfa has frames 1 to 2\n"},
        {"no such target",
         {"two.qfa", "out.qfa", "--from", "1", "--to", "9", "--frames", "1"},
         "qfatool tween: --to 9: two.qfa has frames 1 to 2\n"},
        {"keep lengths without bones",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "1", "--keep-lengths"},
         "qfatool tween: --keep-lengths: two.qfa has no bones of its own; give the object file "
         "whose bones to keep with --skeleton OBJ\n"},
        {"bad input",
         {"bad.qfa", "out.qfa", "--from", "1", "--frames", "1"},
         "bad.qfa:3: 'x' is not a valid floating point value\n"},
        {"missing skeleton",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "1", "--skeleton", "none.qf"},
         ""}, // the system's reason varies; one line naming none.qf
        {"no --frames", {"two.qfa", "out.qfa", "--from", "1"}, kUsage},
        {"no --from", {"two.qfa", "out.qfa", "--frames", "1"}, kUsage},
        {"one operand", {"two.qfa", "--from", "1", "--frames", "1"}, kUsage},
        {"not a number",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "two"},
         "qfatool tween: --frames: 'two' is not a whole number\n"},
        {"given twice",
         {"two.qfa", "out.qfa", "--from", "1", "--from", "1", "--frames", "1"},
         "qfatool tween: --from given twice\n"},
        {"no value",
         {"two.qfa", "out.qfa", "--frames", "1", "--from"},
         "qfatool tween: --from needs a value (see qfatool --help)\n"},
        {"unknown option",
         {"two.qfa", "out.qfa", "--from", "1", "--frames", "1", "--smooth"},
         "qfatool tween: unknown option '--smooth' (see qfatool --help)\n"},
    };
    // Messages starting with a file name come from checking the animation; those starting with
    // "qfatool tween:" come from the arguments. Frame numbers in both count from 1.
    for (const Case& c : cases) {
        // Refilled before each case, so any case that wrote to OUT would show.
        dir.write("out.qfa", "keep me");
        std::vector<std::string> args = {"tween"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Run inside the folder, so the relative paths resolve there and messages name the files
        // as given.
        const ToolRun run = Qfatool(args, dir.path());
        // Every refusal here exits with 1.
        EXPECT_EQ(run.exitCode, 1) << c.name;
        // An empty expected message marks the missing-skeleton case, whose wording depends on the
        // system; only the file name it starts with is checked.
        if (!c.err.empty())
            EXPECT_EQ(run.err, c.err) << c.name;
        else
            EXPECT_EQ(run.err.rfind("none.qf: ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_EQ(ReadFile(dir.path("out.qfa")), "keep me") << c.name;
    }
    // With the bones of an object file, keep-lengths goes ahead.
    const ToolRun run = Qfatool({"tween", "two.qfa", "out.qfa", "--from", "1", "--frames", "1",
                                 "--keep-lengths", "--skeleton", "bones.qf"},
                                dir.path());
    // bones.qf gives the P1-P2 bone that two.qfa lacks, so the same options that were refused
    // above now succeed.
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
} // namespace qfa
