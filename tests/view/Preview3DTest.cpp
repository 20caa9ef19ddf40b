#include "view/Preview3D.h"
#include "Builders.h"

#include "document/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace qfa {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The four-pane size of a 1920 x 1080 window, and the smallest view.
constexpr int32_t kWide = 960, kHigh = 540;

TEST(OrbitCamera, ADragTurnsTheCameraAndThePitchStopsShortOfThePoles) {
    struct Case {
        OrbitCamera from;
        int dx, dy;
        OrbitCamera expected;
    } cases[] = {
        {{45, 20, 13}, 0, 0, {45, 20, 13}},
        // to the right: the figure's near side goes right, the camera round to its left
        {{45, 20, 13}, 10, 0, {40, 20, 13}},
        {{45, 20, 13}, -10, 0, {50, 20, 13}},
        // down: the camera rises
        {{45, 20, 13}, 0, 10, {45, 25, 13}},
        {{45, 20, 13}, 0, -10, {45, 15, 13}},
        // yaw wraps into [0, 360)
        {{45, 20, 13}, 100, 0, {355, 20, 13}},
        {{350, 0, 13}, -40, 0, {10, 0, 13}},
        {{0, 0, 13}, 720, 0, {0, 0, 13}},
        // the pitch stops at the poles, and a drag back comes down at once
        {{45, 20, 13}, 0, 1000, {45, kMaxPitch, 13}},
        {{45, 20, 13}, 0, -1000, {45, -kMaxPitch, 13}},
        {{45, kMaxPitch, 13}, 0, -2, {45, kMaxPitch - 1, 13}},
        {{45, 0, 13}, 0, std::numeric_limits<int>::min(), {45, -kMaxPitch, 13}},
    };
    for (const Case& c : cases) {
        const OrbitCamera got = OrbitedBy(c.from, c.dx, c.dy);
        EXPECT_FLOAT_EQ(got.yaw, c.expected.yaw) << c.dx << ", " << c.dy;
        EXPECT_FLOAT_EQ(got.pitch, c.expected.pitch) << c.dx << ", " << c.dy;
        EXPECT_EQ(got.distance, c.expected.distance);
        EXPECT_GE(got.yaw, 0);
        EXPECT_LT(got.yaw, 360);
    }
}

TEST(OrbitCamera, TheWheelMovesInByNotchesOfTheViewsZoomAndStopsAtItsLimits) {
    struct Case {
        float distance;
        int notches;
        float expected;
    } cases[] = {
        {16, 0, 16},
        {16, 4, 8},
        {16, -4, 32},
        {16, 1, 16 / std::exp2(0.25f)},
        {16, 100, kMinDistance},
        {16, -100, kMaxDistance},
        {kMinDistance, 1, kMinDistance},
        {16, std::numeric_limits<int>::min(), kMaxDistance},
    };
    for (const Case& c : cases) {
        const OrbitCamera got = ZoomedBy({30, 10, c.distance}, c.notches);
        EXPECT_FLOAT_EQ(got.distance, c.expected) << c.distance << " by " << c.notches;
        EXPECT_EQ(got.yaw, 30);
        EXPECT_EQ(got.pitch, 10);
    }
}

// Every point of every frame of the demo's animations and figure lies with
// its whole square inside the picture of the default camera, in the
// four-pane size and in the smallest view.
TEST(PaintPreview, TheDefaultCameraShowsEveryPointOfEveryDemoFrame) {
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
    const OrbitCamera camera;
    const struct { int32_t w, h; } sizes[] = {{kWide, kHigh}, {257, 241}, {241, 257}};
    int checked = 0;
    for (const char* file : {"anims/bow.qfa", "anims/jump.qfa", "anims/kick.qfa", "anims/run.qfa",
                             "anims/walk.qfa", "anims/wave.qfa", "objects/trovak.qf"}) {
        Document d;
        ASSERT_TRUE(ReadObjectFile(d, demo + file, LoadMode::Document)) << file;
        for (size_t f = 0; f < d.frames.size(); ++f) {
            d.currentFrame = static_cast<int32_t>(f);
            for (const auto& size : sizes)
                for (const threeval& p : d.frames[f]) {
                    const auto at = PreviewPixel(size.w, size.h, 1, d, camera, p);
                    ASSERT_TRUE(at) << file << " frame " << f + 1;
                    EXPECT_TRUE(at->X >= 3 && at->X + 3 <= size.w && at->Y >= 3 &&
                                at->Y + 3 <= size.h)
                        << file << " frame " << f + 1 << " at " << size.w << " x " << size.h
                        << ": (" << at->X << ", " << at->Y << ")";
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 3 * 132 * 20);
}

// The game's 20 points, apart in a vertical plane five across and four up,
// so that no square covers another from the default camera.
Frame Spread() {
    Frame frame;
    for (int i = 0; i < 20; ++i)
        frame.push_back(threeval{0, static_cast<float>(i % 5 - 2) * 0.8f, 0.4f + (i / 5) * 0.9f});
    return frame;
}

// Left and right come from the points' names; a bone takes a side only when
// both its ends are on it. Drawn at the ratios of an ordinary and a
// high-density screen.
TEST(PaintPreview, LeftAndRightPointsAndBonesTakeTheirSidesColours) {
    Document d = test::OneFrame(Spread());
    // Left leg lower - Left leg upper, Right foot - Right leg lower,
    // Left torso - Neck-bottom, Neck-bottom - Right arm.
    d.fileConstraints = {4, 5, 2, 3, 8, 9, 9, 14};
    const OrbitCamera camera;
    const std::set<size_t> left = {0, 3, 4, 7, 9, 12, 15, 16, 19};
    const std::set<size_t> right = {1, 2, 5, 6, 10, 13, 14, 17, 18};
    for (const int32_t ratio : {1, 2}) {
        Canvas picture;
        PaintPreview(picture, kWide, kHigh, ratio, d, {}, camera);
        ASSERT_EQ(picture.width, kWide * ratio);
        ASSERT_EQ(picture.height, kHigh * ratio);
        for (size_t i = 0; i < 20; ++i) {
            const auto at = PreviewPixel(kWide, kHigh, ratio, d, camera, d.frames[0][i]);
            ASSERT_TRUE(at && picture.contains(at->X, at->Y)) << i;
            const Color expected = left.count(i)    ? clLeftSide
                                   : right.count(i) ? clRightSide
                                                    : clRed; // Neck-bottom, Head
            EXPECT_EQ(picture.pixel(at->X, at->Y), expected) << "point " << i << " ratio " << ratio;
            // A square of 6 view pixels, its outline one device pixel wide.
            const int32_t half = 3 * ratio;
            EXPECT_EQ(picture.pixel(at->X - half, at->Y), clBlack) << i;
            EXPECT_EQ(picture.pixel(at->X - half + 1, at->Y), expected) << i;
            EXPECT_EQ(picture.pixel(at->X + half - 2, at->Y), expected) << i;
            EXPECT_EQ(picture.pixel(at->X + half - 1, at->Y), clBlack) << i;
        }
        // A bone's colour near the middle of its line.
        const auto middleHas = [&](size_t a, size_t b, Color pen) {
            const threeval& pa = d.frames[0][a];
            const threeval& pb = d.frames[0][b];
            const threeval mid = threeval{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, (pa.z + pb.z) / 2};
            const auto at = PreviewPixel(kWide, kHigh, ratio, d, camera, mid);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (picture.pixel(at->X + dx, at->Y + dy) == pen)
                        return true;
            return false;
        };
        EXPECT_TRUE(middleHas(3, 4, clLeftSide));
        EXPECT_TRUE(middleHas(1, 2, clRightSide));
        EXPECT_TRUE(middleHas(7, 8, clBlack));
        EXPECT_TRUE(middleHas(8, 13, clBlack));
        EXPECT_FALSE(middleHas(7, 8, clLeftSide));
        EXPECT_FALSE(middleHas(8, 13, clRightSide));
    }

    // Another figure's names are not the game's: the side view's colours.
    Frame longer = Spread();
    longer.push_back(threeval{0, 0, 5});
    Document other = test::OneFrame(longer);
    Canvas picture;
    PaintPreview(picture, kWide, kHigh, 1, other, {}, camera);
    for (size_t i : {0u, 1u, 16u}) {
        const auto at = PreviewPixel(kWide, kHigh, 1, other, camera, other.frames[0][i]);
        EXPECT_EQ(picture.pixel(at->X, at->Y), i < 16 ? clRed : clGreen) << i;
    }
}

TEST(PaintPreview, ASelectedPointIsYellowAndTheOthersKeepTheirColours) {
    const Document d = test::OneFrame(Spread());
    Selection selected(20, false);
    selected[3] = selected[11] = true; // Left leg lower, Head
    Canvas plain, picked;
    PaintPreview(plain, kWide, kHigh, 1, d, {}, {});
    PaintPreview(picked, kWide, kHigh, 1, d, selected, {});
    for (size_t i = 0; i < 20; ++i) {
        const auto at = PreviewPixel(kWide, kHigh, 1, d, {}, d.frames[0][i]);
        EXPECT_EQ(picked.pixel(at->X, at->Y), selected[i] ? clYellow : plain.pixel(at->X, at->Y))
            << i;
    }
}

// Seen along the line through two points, the nearer one's square is on top,
// whichever comes first in the frame.
TEST(PaintPreview, TheNearerOfTwoPointsOnOneLineOfSightIsOnTop) {
    Frame frame(20, threeval{kNaN, 0, 0});
    frame[0] = threeval{0, 0.28f, 1};  // Left foot
    frame[1] = threeval{0, -0.28f, 1}; // Right foot
    const Document d = test::OneFrame(frame);
    for (const auto& [yaw, expected] : {std::pair{90.0f, clLeftSide}, {270.0f, clRightSide}}) {
        Canvas picture;
        PaintPreview(picture, kWide, kHigh, 1, d, {}, {yaw, 0, 13});
        EXPECT_EQ(picture.pixel(kWide / 2, kHigh / 2), expected) << "yaw " << yaw;
    }
}

// With no frame to show, or one without points: the background and the
// ground grid, nothing else.
TEST(PaintPreview, NoPointsShowOnlyTheBackgroundAndTheGrid) {
    Document none;
    none.currentFrame = 3; // names no frame
    Document emptyFrame;
    for (const Document* d : {&none, &emptyFrame}) {
        Canvas picture;
        PaintPreview(picture, kWide, kHigh, 1, *d, Selection(20, true), {});
        size_t grid = 0;
        for (const Color c : picture.pixels) {
            ASSERT_TRUE(c == clWhite || c == clBlack || c == clPreviewGrid) << std::hex << c;
            grid += c == clPreviewGrid;
        }
        EXPECT_GT(grid, 1000u);
        EXPECT_EQ(picture.pixel(0, 0), clBlack);
        EXPECT_EQ(picture.pixel(kWide - 1, kHigh - 1), clBlack);
    }
}

// A bone from a point in sight to one behind the camera is drawn toward where
// the far end really lies, up to the picture's edge; a point behind the
// camera, or not finite, is not drawn and does no harm.
TEST(PaintPreview, ABoneRunningBehindTheCameraIsCutWhereItLeavesTheSight) {
    Frame frame(20, threeval{kNaN, 0, 0});
    frame[5] = threeval{kInf, 0, 0};
    frame[6] = threeval{0, -kInf, 1};
    frame[8] = threeval{3e38f, -3e38f, 3e38f}; // finite, far
    frame[0] = threeval{-20, 0, 1};            // Left foot, far in sight
    frame[3] = threeval{20, 2, 1};             // Left leg lower, behind the camera and to its right
    Document d = test::OneFrame(frame);
    d.fileConstraints = {1, 4, 6, 7, 1, 6, 9, 1, 9, 4, 2, 1, 7};
    // Looking from larger x along -x: the camera stands at x = 13 about the
    // box's middle, which with the far point is anywhere; without it, (0, 1, 1).
    for (const bool farPoint : {false, true}) {
        Document shown = d;
        if (!farPoint)
            shown.frames[0][8] = threeval{kNaN, 0, 0};
        Canvas picture;
        const OrbitCamera camera{0, 0, 13};
        PaintPreview(picture, kWide, kHigh, 1, shown, {}, camera);
        if (farPoint)
            continue; // no crash, nothing more to say
        EXPECT_FALSE(PreviewPixel(kWide, kHigh, 1, shown, camera, frame[3]));
        const auto foot = PreviewPixel(kWide, kHigh, 1, shown, camera, frame[0]);
        ASSERT_TRUE(foot);
        int rightOfFoot = 0, leftOfFoot = 0;
        for (int32_t y = 0; y < kHigh; ++y)
            for (int32_t x = 0; x < kWide; ++x)
                if (picture.pixel(x, y) == clLeftSide && std::abs(x - foot->X) > 3)
                    ++(x > foot->X ? rightOfFoot : leftOfFoot);
        EXPECT_GT(rightOfFoot, kWide / 3);
        EXPECT_EQ(leftOfFoot, 0);
        EXPECT_EQ(picture.pixel(kWide - 2, foot->Y), clLeftSide);
    }
}

} // namespace
} // namespace qfa
