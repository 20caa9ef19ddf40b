// qfatool import-bvh, run as its own process: the file it writes holds the
// frames the core's import makes with the same options, and every refusal
// gives its exit status and one line, and leaves OUT alone.

#include "Qfatool.h"
#include "support/MotionCapture.h"
#include "support/TempDir.h"

#include "document/MotionImport.h"
#include "document/TextFormat.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qfa {
namespace {

using test::CaptureShape;
using test::Qfatool;
using test::ReadFile;
using test::SyntheticCapture;
using test::TempDir;
using test::ToolRun;

// The animation text the core makes from the capture at `path`.
std::string CoreImport(const std::string& path, const std::string& skeleton,
                       const MotionImportOptions& options) {
    // CoreImport builds the expected text by calling the import directly: it reads the skeleton as
    // a document, opens the capture with a BvhReader, and passes ImportMotion only the skeleton's
    // first frame and its file constraints, so later frames of the skeleton play no part.
    Document figure;
    EXPECT_TRUE(ReadObjectFile(figure, skeleton, LoadMode::Document));
    BvhReader reader;
    EXPECT_TRUE(reader.open(path));
    Document document;
    document.frames =
        *ImportMotion(reader, {figure.frames.front(), figure.fileConstraints}, options);
    return ObjectText(document, true);
}

// Each case runs the tool with some options and compares its output byte for byte with the core's
// import under the matching options. The defaults case passes a default-constructed
// MotionImportOptions. Cases that leave --fps out still spell out a rate of 20, so the tool's
// default rate must be the core's default.
TEST(QfatoolImportBvh, WritesWhatTheCoreMakes) {
    TempDir dir;
    CaptureShape shape;
    shape.frames = 241;
    shape.prefix = "mixamorig:";
    const std::string capture = dir.write("walk.bvh", SyntheticCapture(shape));
    const std::string skeleton = dir.write("trovak.qf", test::FigureObjectText());
    // The map case expects the tool to turn this one row into the single mapping entry listed in
    // its core options.
    const std::string map = dir.write("rig.map", "Left hand = LeftForeArm\n");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        MotionImportOptions core;
    } cases[] = {
        {"the defaults", {}, {}},
        {"a rate and a part",
         {"--fps", "12", "--from", "0.25", "--to", "1.5"},
         {12, 0.25, 1.5, Facing::Skeleton, {}}},
        {"turned the other way", {"--facing", "-x"}, {20, {}, {}, Facing::MinusX, {}}},
        {"as the skeleton faces", {"--facing", "+x"}, {20, {}, {}, Facing::PlusX, {}}},
        {"a map", {"--map", map}, {20, {}, {}, Facing::Skeleton, {{15, "LeftForeArm", 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same OUT path. Each comparison reads the file that this case's run
        // has just replaced.
        const std::string out = dir.path("walk.qfa");
        std::vector<std::string> args = {"import-bvh", capture, out, "--skeleton", skeleton};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = Qfatool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFile(out), CoreImport(capture, skeleton, c.core));
    }
    // Without --skeleton, the game's figure in the working folder.
    dir.write("game/objects/trovak.qf", test::FigureObjectText());
    // The tool runs in dir/game with a relative OUT, so out.qfa must land in that folder. The
    // figure is found as objects/trovak.qf under the working folder. Its text is the same as the
    // skeleton file, so the same core import is expected.
    const ToolRun run = Qfatool({"import-bvh", capture, "out.qfa"}, dir.path("game"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.path("game/out.qfa")), CoreImport(capture, skeleton, {}));
}

// Exit status 2 is for an OUT that names one of the inputs (IN, OBJ or MAP); every other refusal
// exits with 1.
TEST(QfatoolImportBvh, RefusesWithOneLineAndLeavesOutAlone) {
    TempDir dir;
    const std::string good = SyntheticCapture({});
    const std::string capture = dir.write("walk.bvh", good);
    // The game's figure where a run without --skeleton looks for it.
    const std::string skeleton = dir.write("objects/trovak.qf", test::FigureObjectText());
    std::string damaged = good;
    // "Frame Time: " is 12 characters, so only the label is replaced. The added x is glued to the
    // value, which the expected message quotes as 'x0.008333333333'.
    damaged.replace(damaged.find("Frame Time: "), 12, "Frame Time: x");
    const std::string bad = dir.write("bad.bvh", damaged);
    std::string renamed = good;
    // "LeftHand" is 8 characters. Renaming the joint leaves the Left hand point with no joint to
    // match.
    renamed.replace(renamed.find("LeftHand"), 8, "LeftPaw");
    const std::string paw = dir.write("paw.bvh", renamed);
    const std::string badMap = dir.write("bad.map", "# rows\nLeft hand: LeftHand\n");
    const std::string small = dir.write("small.qf", "P1 0 0 0\nP2 0 0 1\nCONSTRAINTS\nP1 P2\n");
    // OUT starts as "old" so that any write by a refused run shows up in the comparison after it.
    const std::string out = dir.write("out.qfa", "old");
    const long long frameTimeLine =
        std::count(good.begin(), good.begin() + static_cast<long>(good.find("Frame Time: ")),
                   '\n') +
        1;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string line; // the start of stderr's one line
        // Left empty, the run happens in dir. The working-folder case runs inside dir/objects
        // instead, where objects/trovak.qf does not exist relative to it.
        std::string workingDir = {};
    } cases[] = {
        {"no operands", {}, 1, "qfatool import-bvh: expected IN.bvh OUT.qfa"},
        {"an unknown option",
         {capture, out, "--scale", "2"},
         1,
         "qfatool import-bvh: unknown option '--scale'"},
        {"a rate of 0",
         {capture, out, "--fps", "0"},
         1,
         "qfatool import-bvh: --fps: '0' is not a whole number from 1 to 1000"},
        {"a part in minutes",
         {capture, out, "--to", "1:30"},
         1,
         "qfatool import-bvh: --to: '1:30' is not a number of seconds"},
        {"a facing along y",
         {capture, out, "--facing", "+y"},
         1,
         "qfatool import-bvh: --facing: '+y' is neither +x nor -x"},
        {"an option twice",
         {capture, out, "--fps", "5", "--fps", "6"},
         1,
         "qfatool import-bvh: --fps given twice"},
        {"a bad line",
         {bad, out},
         1,
         bad + ":" + std::to_string(frameTimeLine) +
             ": 'x0.008333333333' is not a valid floating point value"},
        {"no such capture",
         {dir.path("none.bvh"), out},
         1,
         dir.path("none.bvh") + ": Could not open file! ("},
        {"a point left unmatched",
         {paw, out},
         1,
         paw + ": no joint for Left hand (LeftHand or LeftWrist);"},
        {"a part outside the capture",
         {capture, out, "--from", "5"},
         1,
         capture + ": the part starts at 5 s, but the capture runs from 0 to 1 s"},
        {"a bad map line",
         {capture, out, "--map", badMap},
         1,
         badMap + ":2: expected 'Point name = joint name', found 'Left hand: LeftHand'"},
        {"a skeleton of two points",
         {capture, out, "--skeleton", small},
         1,
         small + ": the skeleton's first frame holds 2 points; the game's figure has 20"},
        {"no skeleton in the working folder",
         {capture, out},
         1,
         "qfatool import-bvh: no skeleton: " + ToNativeSeparators("objects/trovak.qf") +
             " is not in the working folder",
         dir.path("objects")},
        {"OUT is IN", {capture, capture}, 2, "qfatool import-bvh: OUT '" + capture + "' is IN"},
        {"OUT is OBJ", {capture, skeleton}, 2, "qfatool import-bvh: OUT '" + skeleton + "' is OBJ"},
        {"OUT is MAP",
         {capture, badMap, "--map", badMap},
         2,
         "qfatool import-bvh: OUT '" + badMap + "' is MAP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"import-bvh"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The snapshot is retaken for each case, so a case is only checked against the state it
        // started from.
        const std::map<std::string, std::string> before = {{capture, ReadFile(capture)},
                                                           {skeleton, ReadFile(skeleton)},
                                                           {badMap, ReadFile(badMap)},
                                                           {out, ReadFile(out)}};
        const ToolRun run = Qfatool(args, c.workingDir.empty() ? dir.path() : c.workingDir);
        EXPECT_EQ(run.exitCode, c.exit);
        // rfind(line, 0) == 0 holds only when stderr starts with the expected text. The tail after
        // it, such as the reason after "Could not open file! (", may vary.
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        // Exactly one newline in stderr means the refusal is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const auto& [path, bytes] : before)
            EXPECT_EQ(ReadFile(path), bytes) << path;
    }
}

} // namespace
} // namespace qfa
