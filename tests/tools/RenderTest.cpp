// qfatool render, run as its own process.

#include "Qfatool.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::Exists;
using test::Qfatool;
using test::ReadFile;
using test::TempDir;
using test::ToolRun;

// Two points drawn at (112, 151) and (162, 151), joined by a bone.
const char kObject[] = "P1\r\n1\r\n0\r\n2\r\nP2\r\n-1\r\n0\r\n2\r\n"
                       "CONSTRAINTS\r\nP1\r\nP2\r\nENDFILE";
// Frame 2 has a point on the ground at the origin, (137, 201).
const char kAnimation[] = "1\r\n1\r\n0\r\n2\r\n2\r\n-1\r\n0\r\n2\r\nNEXTFRAME\r\n"
                          "1\r\n0\r\n0\r\n0\r\n2\r\n-1\r\n0\r\n2\r\nENDFILE";

const QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00,
           kBlue = 0xFF0000FF, kGreen = 0xFF008000;

QImage Rendered(const TempDir& dir, const std::string& in, std::vector<std::string> options) {
    const std::string png = dir.path("out.png");
    std::vector<std::string> args = {"render", in, png};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = Qfatool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    QImage image(ToFsPath(png));
    EXPECT_FALSE(image.isNull());
    return image;
}

TEST(RenderCommand, DrawsTheFirstFrameWithTheFilesBones) {
    TempDir dir;
    const QImage image = Rendered(dir, dir.write("shape.qf", kObject), {});
    ASSERT_EQ(image.width(), 257);
    ASSERT_EQ(image.height(), 241);
    EXPECT_EQ(image.pixel(0, 0), kBlack);
    EXPECT_EQ(image.pixel(1, 1), kWhite);
    EXPECT_EQ(image.pixel(109, 148), kBlack); // the square's outline
    EXPECT_EQ(image.pixel(110, 149), kRed);
    EXPECT_EQ(image.pixel(113, 152), kRed);
    EXPECT_EQ(image.pixel(114, 153), kBlack);
    EXPECT_EQ(image.pixel(137, 151), kBlack); // the bone
    EXPECT_EQ(image.pixel(137, 150), kWhite);
    EXPECT_EQ(image.pixel(50, 201), kBlue); // the ground
    EXPECT_EQ(image.pixel(0, 201), kBlue);
}

TEST(RenderCommand, FrameSelectionAndOffset) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);

    const QImage second = Rendered(dir, in, {"--frame", "2"});
    EXPECT_EQ(second.pixel(136, 200), kRed); // the point at the origin
    EXPECT_EQ(second.pixel(136, 201), kBlue);
    EXPECT_EQ(second.pixel(137, 151), kWhite); // an animation has no bones of its own

    // Selected points show above the ground line, as after a click in the list.
    const QImage selected = Rendered(dir, in, {"--select", "0", "--frame", "2"});
    EXPECT_EQ(selected.pixel(136, 200), kYellow);
    EXPECT_EQ(selected.pixel(136, 201), kYellow);
    EXPECT_EQ(selected.pixel(134, 201), kBlack);
    EXPECT_EQ(selected.pixel(133, 201), kBlue);
    EXPECT_EQ(selected.pixel(161, 150), kRed); // point 1 stays unselected

    const QImage panned = Rendered(dir, in, {"--offset", "10,-5", "--select", "1,0"});
    EXPECT_EQ(panned.pixel(122, 156), kYellow); // (112, 151) moved right and down
    EXPECT_EQ(panned.pixel(172, 156), kYellow);
    EXPECT_EQ(panned.pixel(50, 206), kBlue);
    EXPECT_NE(panned.pixel(112, 151), kYellow);

    // Points from index 16 on are green.
    std::string many;
    for (int i = 0; i < 17; ++i)
        many += std::to_string(i + 1) + "\r\n" + std::to_string((i - 8) * 0.25) + "\r\n0\r\n3\r\n";
    const QImage seventeen = Rendered(dir, dir.write("many.qfa", many + "ENDFILE"), {});
    EXPECT_EQ(seventeen.pixel(186, 125), kRed);  // point 0 at (187, 126)
    EXPECT_EQ(seventeen.pixel(86, 125), kGreen); // point 16 at (87, 126)
}

TEST(RenderCommand, OnionDrawsThePreviousFrameInGreyAsTheScenePainterDoes) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    const QImage plain = Rendered(dir, in, {"--frame", "2"});
    const QImage onion = Rendered(dir, in, {"--frame", "2", "--onion"});
    const QRgb kGrey = 0xFFC0C0C0;
    // Frame 1's point 0 at (112, 151), outline and fill grey; the point the
    // two frames share is covered by frame 2's own square.
    EXPECT_EQ(onion.pixel(109, 148), kGrey);
    EXPECT_EQ(onion.pixel(112, 151), kGrey);
    EXPECT_EQ(plain.pixel(112, 151), kWhite);
    EXPECT_EQ(onion.pixel(161, 150), kRed);
    // Frame 1 has nothing before it.
    EXPECT_EQ(Rendered(dir, in, {"--onion"}), Rendered(dir, in, {}));
}

TEST(RenderCommand, SkeletonBonesAreDrawnWhereTheFileHasNone) {
    TempDir dir;
    // Bone 1-2 joins (112, 151) and (162, 151); its points are never read.
    const std::string skeleton = dir.write("trovak.qf", "P1 0 0 0\nCONSTRAINTS\nP1 P2\n");
    const std::string animation = dir.write("walk.qfa", kAnimation);
    EXPECT_EQ(Rendered(dir, animation, {}).pixel(137, 151), kWhite);
    EXPECT_EQ(Rendered(dir, animation, {"--skeleton", skeleton}).pixel(137, 151), kBlack);
    // A file with bones of its own keeps them: here a bone 2-1 over the same pixels,
    // while the skeleton's 1-3 would run through (124, 176).
    const std::string other = dir.write("other.qf", "P1 0 0 0\nCONSTRAINTS\nP1 P3\n");
    const std::string object =
        dir.write("shape.qf", "P1 1 0 2 P2 -1 0 2 P3 0.5 0 1\nCONSTRAINTS\nP2 P1\n");
    const QImage own = Rendered(dir, object, {"--skeleton", other});
    EXPECT_EQ(own.pixel(137, 151), kBlack);
    EXPECT_EQ(own.pixel(118, 163), kWhite);
    EXPECT_EQ(Rendered(dir, object, {"--skeleton", other}), Rendered(dir, object, {}));
}

// At 400 % in an 800 x 600 view, against a picture drawn here from the rule:
// 100 pixels a unit, x mirrored, the origin 120 pixels left of the right edge
// and 40 above the bottom, 6 x 6 squares and one-pixel lines at any zoom.
TEST(RenderCommand, ZoomAndSizeDrawWhatTheEditorShowsInALargerZoomedView) {
    TempDir dir;
    // Points (1, 2), (-1, 2) and (0.03, 0.5), bone 1-2.
    const std::string in = dir.write("three.qf", "P1 1 0 2 P2 -1 0 2 P3 0.03 0 0.5\n"
                                                 "CONSTRAINTS\nP1 P2\n");
    const QImage image = Rendered(dir, in, {"--zoom", "400", "--size", "800x600"})
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(800, 600));

    QImage expected(800, 600, QImage::Format_RGB32);
    expected.fill(kWhite);
    for (int x = 0; x < 800; ++x) {
        expected.setPixel(x, 0, kBlack);
        expected.setPixel(x, 599, kBlack);
    }
    for (int y = 0; y < 600; ++y) {
        expected.setPixel(0, y, kBlack);
        expected.setPixel(799, y, kBlack);
    }
    // Origin (680, 560). P1: 680 - 100, 560 - 200. P2: 680 + 100. P3: 3 pixels
    // of x (2.99999993 in single precision) truncate to 2, so column 678.
    const QPoint p1(580, 360), p2(780, 360), p3(678, 510);
    for (int x = p1.x(); x < p2.x(); ++x)
        expected.setPixel(x, 360, kBlack); // the bone, its end pixel left out
    for (const QPoint c : {p1, p2, p3})
        for (int y = c.y() - 3; y < c.y() + 3; ++y)
            for (int x = c.x() - 3; x < c.x() + 3; ++x) {
                const bool edge =
                    x == c.x() - 3 || x == c.x() + 2 || y == c.y() - 3 || y == c.y() + 2;
                expected.setPixel(x, y, edge ? kBlack : kRed);
            }
    for (int x = 0; x < 800; ++x)
        expected.setPixel(x, 560, kBlue); // the ground, over everything
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            differing += image.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);

    // The defaults are the first window's view at 100 %.
    EXPECT_EQ(Rendered(dir, in, {"--zoom", "100", "--size", "257x241"}), Rendered(dir, in, {}));
    // A pan is in pixels of the view at any zoom.
    const QImage panned =
        Rendered(dir, in, {"--zoom", "400", "--size", "800x600", "--offset", "10,-5"});
    EXPECT_EQ(panned.pixel(p1.x() + 10 - 2, p1.y() + 5 - 2), kRed);
    EXPECT_EQ(panned.pixel(0, 565), kBlue);
}

// The front and the top view at 400 % (100 pixels a unit), against pictures
// drawn here from the rule: the front view draws y across (a larger y further
// left) and z up, its origin at the middle of the width and 40 above the
// bottom; the top view draws x across and y down (a larger y lower), its
// origin 120 left of the right edge and at the middle of the height, with no
// ground line. Squares 6 x 6, bones one pixel wide without their end pixel,
// the ground (z = 0) over everything.
TEST(RenderCommand, FrontAndTopViewsDrawWhatTheEditorsPlanesShow) {
    TempDir dir;
    // P1 (0.25, 0.25, 0.25), P2 (0.25, -0.25, 0.25), P3 (-0.5, 0, -0.25), bone
    // 1-2: level in the front view (the same z), upright from above (the same
    // x). Quarter units are whole pixels, so no truncation is in question.
    const std::string in =
        dir.write("three.qf", "P1 0.25 0.25 0.25 P2 0.25 -0.25 0.25 P3 -0.5 0 -0.25\n"
                              "CONSTRAINTS\nP1 P2\n");
    struct Case {
        const char* view;
        int w, h;
        QPoint p1, p2, p3;
        int ground; // the ground's row, -1 for none
    } cases[] = {
        // Origin (60, 60): P1 25 left and 25 up, P2 25 right, P3 at y 0 and
        // 25 below the ground.
        {"front", 120, 100, {35, 35}, {85, 35}, {60, 85}, 60},
        // Origin (80, 50): P1 25 left and 25 down (y 0.25), P2 25 up, P3 50
        // right on the middle row.
        {"top", 200, 100, {55, 75}, {55, 25}, {130, 50}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const QImage image = Rendered(dir, in,
                                      {"--view", c.view, "--zoom", "400", "--size",
                                       std::to_string(c.w) + "x" + std::to_string(c.h)})
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(c.w, c.h));

        QImage expected(c.w, c.h, QImage::Format_RGB32);
        expected.fill(kWhite);
        for (int x = 0; x < c.w; ++x) {
            expected.setPixel(x, 0, kBlack);
            expected.setPixel(x, c.h - 1, kBlack);
        }
        for (int y = 0; y < c.h; ++y) {
            expected.setPixel(0, y, kBlack);
            expected.setPixel(c.w - 1, y, kBlack);
        }
        // The bone from P1 toward P2, level or upright, P2's pixel left out.
        const int dx = c.p2.x() == c.p1.x() ? 0 : (c.p2.x() > c.p1.x() ? 1 : -1);
        const int dy = c.p2.y() == c.p1.y() ? 0 : (c.p2.y() > c.p1.y() ? 1 : -1);
        for (QPoint at = c.p1; at != c.p2; at += QPoint(dx, dy))
            expected.setPixel(at, kBlack);
        for (const QPoint p : {c.p1, c.p2, c.p3})
            for (int y = p.y() - 3; y < p.y() + 3; ++y)
                for (int x = p.x() - 3; x < p.x() + 3; ++x) {
                    const bool edge =
                        x == p.x() - 3 || x == p.x() + 2 || y == p.y() - 3 || y == p.y() + 2;
                    expected.setPixel(x, y, edge ? kBlack : kRed);
                }
        if (c.ground >= 0)
            for (int x = 0; x < c.w; ++x)
                expected.setPixel(x, c.ground, kBlue);
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    // The side view is the default.
    EXPECT_EQ(Rendered(dir, in, {"--view", "side"}), Rendered(dir, in, {}));
}

TEST(RenderCommand, ArgumentErrorsExitWithOneLineAndWriteNoPicture) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    const std::string bad = dir.write("bad.qf", "P1\r\n1\r\nx1\r\n2\r\nENDFILE");
    const std::string png = dir.path("out.png");
    const std::string missing = dir.path("missing.qfa");
    struct Case {
        std::vector<std::string> args;
        const char* says; // part of the message
    } cases[] = {
        {{"render"}, "expected IN OUT.png"},
        {{"render", in}, "expected IN OUT.png"},
        {{"render", in, png, "extra"}, "expected IN OUT.png"},
        {{"render", in, png, "--frame", "0"}, "--frame 0"},
        {{"render", in, png, "--frame", "3"}, "frames 1 to 2"},
        {{"render", in, png, "--frame", "-1"}, "--frame -1"},
        {{"render", in, png, "--frame", "two"}, "'two'"},
        {{"render", in, png, "--frame", "99999999999"}, "'99999999999'"},
        {{"render", in, png, "--frame"}, "--frame needs a value"},
        {{"render", in, png, "--frame", "1", "--frame", "2"}, "--frame given twice"},
        {{"render", in, png, "--select", "2"}, "--select 2"},
        {{"render", in, png, "--select", "-1"}, "--select -1"},
        {{"render", in, png, "--select", "0,,1"}, "'0,,1'"},
        {{"render", in, png, "--select", ""}, "--select"},
        {{"render", in, png, "--select", "0,"}, "'0,'"},
        {{"render", in, png, "--offset", "1"}, "'1'"},
        {{"render", in, png, "--offset", "1,2,3"}, "'1,2,3'"},
        {{"render", in, png, "--offset", "a,b"}, "'a,b'"},
        {{"render", in, png, "--scale", "2"}, "unknown option '--scale'"},
        {{"render", in, png, "--zoom", "2"}, "--zoom: '2' is not one of the editor's zoom steps"},
        {{"render", in, png, "--zoom", "150"},
         "'150' is not one of the editor's zoom steps, in "
         "percent: 25, 30, 35, 42, 50, 59, 71, 84, 100, 119"},
        {{"render", in, png, "--zoom", "400%"}, "--zoom: '400%'"},
        {{"render", in, png, "--zoom", "+400"}, "--zoom: '+400'"},
        {{"render", in, png, "--zoom", "3200"}, "--zoom: '3200'"},
        {{"render", in, png, "--zoom"}, "--zoom needs a value"},
        {{"render", in, png, "--zoom", "400", "--zoom", "200"}, "--zoom given twice"},
        {{"render", in, png, "--size", "800"},
         "--size: '800' is not a size WxH such as 800x600, "
         "each side from 1 to 4096 pixels"},
        {{"render", in, png, "--size", "0x600"}, "--size: '0x600'"},
        {{"render", in, png, "--size", "4097x10"}, "--size: '4097x10'"},
        {{"render", in, png, "--size", "800x-6"}, "--size: '800x-6'"},
        {{"render", in, png, "--size", "800x600x2"}, "--size: '800x600x2'"},
        {{"render", in, png, "--size", " 800x600"}, "--size: ' 800x600'"},
        {{"render", in, png, "--size"}, "--size needs a value"},
        {{"render", in, png, "--view", "back"},
         "--view: 'back' is not one of the editor's views: side, front or top"},
        {{"render", in, png, "--view", "Front"}, "--view: 'Front'"},
        {{"render", in, png, "--view", ""}, "--view: ''"},
        {{"render", in, png, "--view"}, "--view needs a value"},
        {{"render", in, png, "--view", "top", "--view", "side"}, "--view given twice"},
        {{"render", in, png, "--frame=2"}, "unknown option '--frame=2'"},
        {{"render", missing, png}, "Could not open file!"},
        {{"render", in, png, "--skeleton", missing}, "missing.qfa: Could not open file!"},
        {{"render", in, png, "--skeleton",
          dir.write("bones.qf", "P1 x 0 0\nCONSTRAINTS\nP1\nPx\n")},
         "bones.qf:4: 'x' is not a valid integer value"}, // its points are not read
        {{"render", in, png, "--skeleton"}, "--skeleton needs a value"},
        {{"render", bad, png}, "bad.qf:3: 'x1' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Qfatool(c.args);
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(run.exitCode, 1) << shown;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << "\n" << run.err;
        ASSERT_FALSE(run.err.empty()) << shown;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << shown << "\n" << run.err;
        EXPECT_FALSE(Exists(png)) << shown;
    }
}

TEST(RenderCommand, AFailedRenderLeavesAnOldPictureAlone) {
    TempDir dir;
    const std::string in = dir.write("walk.qfa", kAnimation);
    const std::string png = dir.write("out.png", "old");
    EXPECT_EQ(Qfatool({"render", in, png, "--frame", "5"}).exitCode, 1);
    EXPECT_EQ(ReadFile(png), "old");
    EXPECT_EQ(Qfatool({"render", in, png}).exitCode, 0);
    EXPECT_FALSE(QImage(ToFsPath(png)).isNull());
}

} // namespace
} // namespace qfa
