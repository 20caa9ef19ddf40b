#include "view/Projection.h"
#include "Builders.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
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

ViewState InPlane(Plane plane, ViewState view = View()) {
    view.plane = plane;
    return view;
}

// The origins and directions as the views are laid out: front at the
// horizontal middle (width / 2) and 40 above the bottom, top 120 left of the
// right edge and at the vertical middle (height / 2); the across coordinate
// grows to the left, z upward, y in the top view downward.
TEST(Projection, EachPlaneHasItsOriginAndDirections) {
    struct Case {
        Plane plane;
        float a, b; // across, up
        ViewState view;
        ScreenPoint expected;
    } cases[] = {
        {Plane::Side, 0, 0, View(), {137, 201}},
        {Plane::Side, 1, 2, View(), {112, 151}},
        {Plane::Front, 0, 0, View(), {128, 201}},
        {Plane::Front, 1, 2, View(), {103, 151}},
        {Plane::Front, -1, -2, View(), {153, 251}},
        {Plane::Front, 0, 0, View(10, 10), {138, 191}},
        {Plane::Front, 0, 0, View(0, 0, 300, 200), {150, 160}},
        {Plane::Front, 0, 0, View(0, 0, 258, 241), {129, 201}},
        // 7.00000003 pixels each way: the distance from the edge truncates,
        // as the side view draws x = 0.28 and x = -0.28 (7 and 8 columns off).
        {Plane::Front, 0.28f, 0, View(), {121, 201}},
        {Plane::Front, -0.28f, 0, View(), {136, 201}},
        {Plane::Side, 0.28f, 0, View(), {130, 201}},
        {Plane::Side, -0.28f, 0, View(), {145, 201}},
        {Plane::Top, 0, 0, View(), {137, 120}},
        {Plane::Top, 1, 2, View(), {112, 170}}, // a larger y lower
        {Plane::Top, -1, -2, View(), {162, 70}},
        {Plane::Top, 0, 0, View(10, 10), {147, 110}}, // pans move right and up as ever
        {Plane::Top, 0, 0, View(0, 0, 300, 200), {180, 100}},
        {Plane::Top, 0, 0, View(0, 0, 257, 240), {137, 120}},
        // As the side view draws z = -0.28 and z = 0.28 (8 and 7 rows off).
        {Plane::Top, 0, 0.28f, View(), {137, 128}},
        {Plane::Top, 0, -0.28f, View(), {137, 113}},
        {Plane::Side, 0, -0.28f, View(), {137, 209}},
        {Plane::Side, 0, 0.28f, View(), {137, 194}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaneToScreen(c.a, c.b, InPlane(c.plane, c.view)), c.expected)
            << static_cast<int>(c.plane) << ": " << c.a << ", " << c.b;
    }
    // At 400 % (100 pixels a unit) about the same origins.
    ViewState zoomed = InPlane(Plane::Front);
    zoomed.zoomStep = 8;
    EXPECT_EQ(PlaneToScreen(0.25f, 0.5f, zoomed), (ScreenPoint{103, 151}));
    zoomed.plane = Plane::Top;
    EXPECT_EQ(PlaneToScreen(0.25f, 0.5f, zoomed), (ScreenPoint{112, 170}));
}

TEST(Projection, APointShowsThePlanesTwoCoordinates) {
    const threeval p = test::At(1, 3, 2); // x 1, y 2, z 3
    EXPECT_EQ(PointToScreen(p, InPlane(Plane::Side)), PlaneToScreen(1, 3, View()));
    EXPECT_EQ(PointToScreen(p, InPlane(Plane::Front)), PlaneToScreen(2, 3, InPlane(Plane::Front)));
    EXPECT_EQ(PointToScreen(p, InPlane(Plane::Top)), PlaneToScreen(1, 2, InPlane(Plane::Top)));
    const Document d = test::OneFrame({p});
    for (const Plane plane : {Plane::Side, Plane::Front, Plane::Top})
        EXPECT_EQ(FramePointToScreen(d, InPlane(plane), 0), PointToScreen(p, InPlane(plane)));
}

// A pixel's model position, half a pixel further from the right and bottom
// edges (into the pixel), is drawn on that pixel again; and a model position
// read back from its pixel lies within one pixel of it. (Past the edges the
// pan has moved out, truncation toward zero turns the other way, as it does
// in the side view.)
TEST(Projection, EveryPlaneMapsBackWithinAPixel) {
    for (const Plane plane : {Plane::Side, Plane::Front, Plane::Top})
        for (const int32_t zoom : {-8, 0, 5, 16})
            for (const ViewState& base : {View(), View(-13, 21), View(7, -4, 400, 301)}) {
                ViewState view = InPlane(plane, base);
                view.zoomStep = zoom;
                const double half = UnitsPerPixel(view) / 2;
                const int sign = UpSign(plane);
                for (int32_t sx = 1; sx < view.width; sx += 17)
                    for (int32_t sy = 1; sy < view.height; sy += 13) {
                        if (view.width - sx + view.viewOffsetX <= 0 ||
                            view.height - sy - view.viewOffsetY <= 0)
                            continue;
                        const auto [a, b] = ScreenToPlane(sx, sy, view);
                        const ScreenPoint back =
                            PlaneToScreen(static_cast<float>(a + half),
                                          static_cast<float>(b + sign * half), view);
                        ASSERT_EQ(back, (ScreenPoint{sx, sy}))
                            << static_cast<int>(plane) << " zoom " << zoom;
                    }
                for (const float a : {-3.71f, -0.28f, 0.0f, 0.03f, 1.5f})
                    for (const float b : {-2.2f, 0.0f, 0.28f, 4.04f}) {
                        const ScreenPoint p = PlaneToScreen(a, b, view);
                        const auto [ra, rb] = ScreenToPlane(p.X, p.Y, view);
                        EXPECT_LE(std::abs(static_cast<double>(ra) - a), 2 * half + 1e-6)
                            << static_cast<int>(plane) << " zoom " << zoom << " a " << a;
                        EXPECT_LE(std::abs(static_cast<double>(rb) - b), 2 * half + 1e-6)
                            << static_cast<int>(plane) << " zoom " << zoom << " b " << b;
                    }
            }
}

TEST(Projection, TheTopViewsMiddleRowReadsYZero) {
    const auto [x, y] = ScreenToPlane(137, 120, InPlane(Plane::Top));
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(std::signbit(y));
    EXPECT_EQ(ScreenToPlane(137, 145, InPlane(Plane::Top)).second, 1.0f);
    EXPECT_EQ(ScreenToPlane(103, 151, InPlane(Plane::Front)), (std::pair<float, float>(1, 2)));
}

} // namespace
} // namespace qfa
