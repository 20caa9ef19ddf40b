#include "view/Projection.h"
#include "Builders.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace qfa {
namespace {

using test::View;

TEST(Projection, PlaneToScreenTruncatesTowardZeroMirrorsXAndPans) {
    struct Case {
        float x, z;
        ViewState view;
        ScreenPoint expected;
    } cases[] = {
        {0, 0, View(), {137, 201}},
        {1, 2, View(), {112, 151}},
        {0.03f, 0, View(), {137, 201}},   // 120.75 truncates to 120, not 121
        {-4.9f, 0, View(), {259, 201}},   // -2.5 truncates to -2, not -3
        {0.04f, 0, View(), {137, 201}},   // 0.0399999991 lies just below the pixel
        {0, -1.7f, View(), {137, 243}},   // -2.5 truncates to -2 vertically too
        {-1, -2, View(), {162, 251}},     // off the view: nothing is clamped
        {0, 0, View(10, 10), {147, 191}}, // a larger offset moves right and up
        {1, 2, View(-5, 7), {107, 144}},
        {0, 0, View(0, 0, 300, 200), {180, 160}}, // the current size, not the laid-out one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaneToScreen(c.x, c.z, c.view), c.expected) << c.x << ", " << c.z;
    }
}

TEST(Projection, ScreenToPlaneIsNotSnappedAndItsRoundTripCanMissByAPixel) {
    struct Case {
        int32_t sx, sy;
        ViewState view;
        float x, z;
    } cases[] = {
        {137, 201, View(), 0, 0},
        {112, 151, View(), 1, 2},
        {136, 201, View(), static_cast<float>(0.04), 0},
        {138, 202, View(), static_cast<float>(-0.04), static_cast<float>(-0.04)},
        {147, 191, View(10, 10), 0, 0},
        {0, 0, View(), static_cast<float>(137 * 0.04), static_cast<float>(201 * 0.04)},
    };
    for (const Case& c : cases) {
        const auto [x, z] = ScreenToPlane(c.sx, c.sy, c.view);
        EXPECT_EQ(x, c.x) << c.sx << ", " << c.sy;
        EXPECT_EQ(z, c.z) << c.sx << ", " << c.sy;
    }
    // The single-precision 0.04 lies below 0.04 and is drawn one column over.
    const float x = ScreenToPlane(136, 201, View()).first;
    EXPECT_FLOAT_EQ(x, 0.0399999991f);
    EXPECT_LT(static_cast<double>(x), 0.04);
    EXPECT_EQ(PlaneToScreen(x, 0, View()).X, 137);
}

TEST(Projection, FramePointToScreenReadsTheCurrentFrame) {
    Document d;
    d.frames = {{{1, 5, 2}}, {{0, 0, 0}, {-1, 0, -2}}};
    d.currentFrame = 1;
    EXPECT_EQ(FramePointToScreen(d, View(), 0), (ScreenPoint{137, 201}));
    EXPECT_EQ(FramePointToScreen(d, View(), 1), (ScreenPoint{162, 251}));
    EXPECT_THROW(FramePointToScreen(d, View(), 2), ListIndexError);
    EXPECT_THROW(FramePointToScreen(d, View(), -1), ListIndexError);
    d.currentFrame = 0;
    EXPECT_EQ(FramePointToScreen(d, View(), 0), (ScreenPoint{112, 151}));
    EXPECT_THROW(FramePointToScreen(d, View(), 1), ListIndexError);
}

TEST(Projection, ShownFrameIsEmptyWhenTheCurrentFrameIsGone) {
    Document d;
    d.frames = {{{1, 0, 0}}};
    d.currentFrame = 3; // the window still on a frame of the document before
    EXPECT_TRUE(ShownFrame(static_cast<const Document&>(d)).empty());
    EXPECT_EQ(ShownFrame(d), nullptr);
    EXPECT_THROW(FramePointToScreen(d, View(), 0), ListIndexError);
}

// Coordinates no figure has (a file may hold them) land far off the view, with
// room left for the square and line arithmetic.
TEST(Projection, AbsurdCoordinatesStayFarOffTheView) {
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {huge, -huge, 1e12f, -1e12f}) {
        const ScreenPoint p = PlaneToScreen(v, v, View());
        EXPECT_GT(std::abs(int64_t{p.X}), 100'000'000) << v;
        EXPECT_GT(std::abs(int64_t{p.Y}), 100'000'000) << v;
        EXPECT_LE(std::abs(int64_t{p.X}), int64_t{1} << 30) << v;
        EXPECT_LE(std::abs(int64_t{p.Y}), int64_t{1} << 30) << v;
    }
    EXPECT_EQ(PlaneToScreen(huge, 0, View()).X < 0, true); // a larger x lies further left
    EXPECT_EQ(PlaneToScreen(nan, nan, View()), (ScreenPoint{137, 201})); // counts as 0
}

} // namespace
} // namespace qfa
