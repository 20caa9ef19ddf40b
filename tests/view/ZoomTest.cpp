/*
 * Checks the view's zoom through its free functions: the scale of quarter powers of two, the
 * mapping between plane units and pixels both ways, zooming about a pixel with and without a
 * ZoomAnchor, fitting and centring a document or a loaded frame, wheel deltas turned into steps,
 * and the gestures that depend on the zoom. Each test builds a ViewState with Zoomed or View and a
 * small Document from At and OneFrame, then checks the values returned or the view changed in
 * place. SquaresOf and FitsWithMargin measure, in 64-bit pixels, the squares a view draws, so the
 * fit and centring tests can check the margin and the centring to within a pixel.
 */
#include "view/Zoom.h"
#include "Builders.h"
#include "view/Gestures.h"
#include "view/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace qfa {
namespace {

using test::At;
using test::OneFrame;
using test::View;

// Builds a view with View and then sets its step; the default 257 by 241 size puts the plane's
// origin at pixel (137, 201), which the mapping cases below are worked from.
ViewState Zoomed(int32_t step, int32_t offsetX = 0, int32_t offsetY = 0, int32_t w = 257,
                 int32_t h = 241) {
    ViewState view = View(offsetX, offsetY, w, h);
    view.zoomStep = step;
    return view;
}

TEST(Zoom, StepsAreQuarterPowersOfTwoFrom25To1600Percent) {
    // 25 steps, from -8 to 16 as ZoomStepOfPercent shows below, each percent being 100 times the
    // factor rounded: step 1 is 118.92 %, shown as 119, and step -1 is 84.09 %, shown as 84.
    const std::vector<int32_t> percents = {25,  30,  35,  42,  50,   59,   71,  84,  100,
                                           119, 141, 168, 200, 238,  283,  336, 400, 476,
                                           566, 673, 800, 951, 1131, 1345, 1600};
    EXPECT_EQ(ZoomPercents(), percents);
    // Every fourth step is an exact power of two, 100 % exactly 1.
    EXPECT_EQ(ZoomFactor(0), 1.0);
    EXPECT_EQ(ZoomFactor(4), 2.0);
    EXPECT_EQ(ZoomFactor(-8), 0.25);
    EXPECT_EQ(ZoomFactor(16), 16.0);
    // Consecutive factors must differ by the fourth root of two within double rounding; k stops
    // one short of the top so that k + 1 stays in range.
    for (int32_t k = kMinZoomStep; k < kMaxZoomStep; ++k)
        EXPECT_NEAR(ZoomFactor(k + 1) / ZoomFactor(k), std::exp2(0.25), 1e-15) << k;
    // Beyond the ends, the ends.
    EXPECT_EQ(ZoomFactor(-9), 0.25);
    // Steps past either end clamp to it, even at the far end of the type.
    EXPECT_EQ(ZoomFactor(INT32_MAX), 16.0);
    EXPECT_EQ(ZoomText(0), "100 %");
    EXPECT_EQ(ZoomText(-1), "84 %");
    EXPECT_EQ(ZoomStepOfPercent(400), 8);
    EXPECT_EQ(ZoomStepOfPercent(25), -8);
    // Only percents on the list map back to a step: 150 falls between 141 and 168, and 3200 lies
    // past the top.
    EXPECT_EQ(ZoomStepOfPercent(150), std::nullopt);
    EXPECT_EQ(ZoomStepOfPercent(3200), std::nullopt);
}

TEST(Zoom, TheMappingScalesAboutTheOriginWhichKeepsItsPlaceAtEveryZoom) {
    struct Case {
        float x, z;
        ViewState view;
        ScreenPoint expected;
    } cases[] = {
        {1, 2, Zoomed(0), {112, 151}},
        {1, 2, Zoomed(4), {87, 101}},          // 50 pixels a unit
        {1, 2, Zoomed(-4), {125, 176}},        // 12.5 pixels a unit
        {1, 2, Zoomed(1), {108, 142}},         // 29.73 truncates to 29, 59.46 to 59
        {0.03f, 0, Zoomed(8), {135, 201}},     // 2.99999993 + 120 truncates to 122
        {-4.9f, 0, Zoomed(4), {382, 201}},     // -125 toward zero, not down
        {0.29f, 0, Zoomed(8), {109, 201}},     // 148.99999917 truncates to 148
        {1, 2, Zoomed(4, 10, -10), {97, 111}}, // the pan is in pixels at any zoom
        {0, 0, Zoomed(16, 0, 0, 1920, 1080), {1800, 1040}},
        {1, 1, Zoomed(8, 0, 0, 800, 600), {580, 460}},
    };
    // On screen x grows to the left and z upward: at 25 pixels a unit, (1, 2) lands 25 left of and
    // 50 above the origin (137, 201), at (112, 151). Each product is truncated toward zero before
    // it is placed, so 29.73 becomes 29 and -125 stays -125.
    for (const Case& c : cases)
        EXPECT_EQ(PlaneToScreen(c.x, c.z, c.view), c.expected)
            << c.x << ", " << c.z << " at step " << c.view.zoomStep;
    // In a 640 by 480 view the origin sits 120 pixels from the right and 40 from the bottom, at
    // (520, 440), whatever the step, because the zoom scales about it.
    for (int32_t k = kMinZoomStep; k <= kMaxZoomStep; ++k)
        EXPECT_EQ(PlaneToScreen(0, 0, Zoomed(k, 0, 0, 640, 480)), (ScreenPoint{520, 440})) << k;
}

TEST(Zoom, ScreenToPlaneDividesByTheZoomAndIsExactAtPowersOfTwo) {
    struct Case {
        int32_t sx, sy;
        ViewState view;
        float x, z;
    } cases[] = {
        {87, 101, Zoomed(4), 1, 2},
        {125, 176, Zoomed(-4), static_cast<float>(12 * 0.08), 2}, // 132.5 was drawn at 132
        {136, 201, Zoomed(0), static_cast<float>(0.04), 0},
        {136, 201, Zoomed(8), static_cast<float>(0.01), 0},
        {136, 200, Zoomed(-8), static_cast<float>(0.16), static_cast<float>(0.16)},
        {136, 201, Zoomed(1), static_cast<float>(0.04 / ZoomFactor(1)), 0},
    };
    // The inverse takes whole pixels with no half-pixel offset: pixel (136, 201) is one left of
    // the origin, so 1 / 25 = 0.04 units at step 0, 0.01 at step 8 and 0.16 at step -8. Expected
    // values are worked in double, cast to float and compared exactly.
    for (const Case& c : cases) {
        const auto [x, z] = ScreenToPlane(c.sx, c.sy, c.view);
        EXPECT_EQ(x, c.x) << c.sx << ", " << c.sy << " at step " << c.view.zoomStep;
        EXPECT_EQ(z, c.z) << c.sx << ", " << c.sy << " at step " << c.view.zoomStep;
    }
    // At step 0 one pixel is 0.04 units and one unit is 25 pixels, the scale the other steps
    // multiply.
    EXPECT_EQ(UnitsPerPixel(Zoomed(0)), 0.04);
    EXPECT_EQ(PixelsPerUnit(Zoomed(0)), 25.0);
}

// The model point under the pixel is drawn on it, from any step to any
// other, wherever the pixel and the pan are.
TEST(ZoomAbout, KeepsTheModelPointUnderThePixel) {
    // The pixels include corners of a 1920 by 1080 view and one outside it, and the pans reach
    // thousands of pixels, so points far from the origin are covered too.
    const ScreenPoint pixels[] = {{0, 0}, {137, 201}, {1919, 1079}, {700, 300}, {-50, 2000}};
    const ScreenPoint pans[] = {{0, 0}, {333, -78}, {-5000, 4000}};
    for (const ScreenPoint pan : pans)
        for (const ScreenPoint at : pixels)
            for (int32_t from = kMinZoomStep; from <= kMaxZoomStep; ++from)
                for (int32_t to = kMinZoomStep; to <= kMaxZoomStep; ++to) {
                    ViewState view = Zoomed(from, pan.X, pan.Y, 1920, 1080);
                    const auto [a, b] = ScreenToPlane(at.X, at.Y, view);
                    const ViewState before = view;
                    // ZoomAbout reports a change only when the step differs; it then moves the pan
                    // so the plane point read before the zoom maps back onto the same pixel
                    // exactly, not merely within a pixel.
                    EXPECT_EQ(ZoomAbout(view, to, at), from != to);
                    ASSERT_EQ(view.zoomStep, to);
                    if (from == to) { // nothing moves
                        EXPECT_EQ(view.viewOffsetX, before.viewOffsetX);
                        EXPECT_EQ(view.viewOffsetY, before.viewOffsetY);
                        continue;
                    }
                    // ASSERT returns from the test at the first miss, so one bad pair does not
                    // bury the output under the rest of the 5 pixels by 3 pans by 25 by 25 steps.
                    ASSERT_EQ(PlaneToScreen(a, b, view), at)
                        << from << " -> " << to << " at " << at.X << ", " << at.Y;
                }
}

// Each zoom about a pixel reads the point under it anew, up to a pixel's
// width off; a run of them keeps its first point instead, however long.
TEST(ZoomAbout, ARunAboutOnePixelKeepsItsFirstPointThereWhileNothingElseMoves) {
    const ScreenPoint at = {1003, 611};
    ViewState view = Zoomed(kMinZoomStep, 37, -12, 1920, 1080);
    const auto [a, b] = ScreenToPlane(at.X, at.Y, view);
    // The same anchor goes to every call of the run, which lets the point read at the start stay
    // in force.
    ZoomAnchor anchor;
    const auto run = [&](int32_t by) {
        // 24 steps of one take the view from the smallest step to the largest, and the same back,
        // with the first point checked after each.
        for (int32_t k = 0; k < 24; ++k) {
            ZoomAbout(view, view.zoomStep + by, at, anchor);
            ASSERT_EQ(PlaneToScreen(a, b, view), at) << view.zoomStep;
        }
    };
    run(1);
    EXPECT_EQ(view.zoomStep, kMaxZoomStep);
    run(-1);
    EXPECT_EQ(view.zoomStep, kMinZoomStep);
    // Step by step, each reading its point anew, the first one drifts away.
    ViewState plain = Zoomed(kMinZoomStep, 37, -12, 1920, 1080);
    // Without an anchor each call reads the point anew from a whole pixel, so reading errors of up
    // to a pixel's width add up; the largest x plus y distance over the run must exceed one pixel.
    int32_t drift = 0;
    for (int32_t k = kMinZoomStep + 1; k <= kMaxZoomStep; ++k) {
        ZoomAbout(plain, k, at);
        const ScreenPoint p = PlaneToScreen(a, b, plain);
        drift = std::max(drift, std::abs(p.X - at.X) + std::abs(p.Y - at.Y));
    }
    EXPECT_GT(drift, 1);
    // A pan, another pixel or another size start a new run at the point under
    // the pixel then.
    const auto startsAnew = [&](ViewState changed, ScreenPoint pixel) {
        ZoomAnchor kept = anchor;
        const auto [x, z] = ScreenToPlane(pixel.X, pixel.Y, changed);
        ZoomAbout(changed, changed.zoomStep + 1, pixel, kept);
        return kept.x == x && kept.z == z && PlaneToScreen(x, z, changed) == pixel;
    };
    ViewState panned = view;
    panned.viewOffsetX += 7;
    EXPECT_TRUE(startsAnew(panned, at));
    EXPECT_TRUE(startsAnew(view, {at.X + 1, at.Y}));
    ViewState grown = view;
    grown.height += 100;
    EXPECT_TRUE(startsAnew(grown, at));
    // With nothing changed, the kept point is still the one read at the start, after 48 zooms.
    ZoomAnchor kept = anchor;
    ViewState same = view;
    ZoomAbout(same, same.zoomStep + 1, at, kept);
    EXPECT_EQ(kept.x, a);
    EXPECT_EQ(kept.z, b);
}

TEST(ZoomAbout, StopsAtTheEndsAndResetGoesBackTo100PercentWithoutPan) {
    ViewState view = Zoomed(kMaxZoomStep, 40, 50);
    // At the largest step a zoom further in is refused: it returns false and leaves the pan.
    EXPECT_FALSE(ZoomAbout(view, kMaxZoomStep + 1, {10, 10}));
    EXPECT_EQ(view.viewOffsetX, 40);
    EXPECT_EQ(view.viewOffsetY, 50);
    // A target far below the smallest step clamps to it and still counts as a change.
    EXPECT_TRUE(ZoomAbout(view, -100, {10, 10}));
    EXPECT_EQ(view.zoomStep, kMinZoomStep);
    ResetZoom(view);
    EXPECT_EQ(view.zoomStep, 0);
    EXPECT_EQ(view.viewOffsetX, 0);
    EXPECT_EQ(view.viewOffsetY, 0);
    // About the middle, the origin of an unpanned view moves away from it.
    view = Zoomed(0);
    // The centre of 257 by 241 is (128, 120), and the origin lies (9, 81) from it at 100 %; at 200
    // % that offset doubles to (18, 162), so the origin moves to (146, 282).
    EXPECT_EQ(ViewCentre(view), (ScreenPoint{128, 120}));
    ZoomAbout(view, 4, ViewCentre(view));
    EXPECT_EQ(PlaneToScreen(0, 0, view), (ScreenPoint{146, 282}));
}

// Inclusive pixel extent of all drawn squares, in 64 bits so that far-off squares widen it without
// overflow.
struct Bounds {
    int64_t left, top, right, bottom; // pixels of the squares, all included
};

// Each point is drawn as a 6 by 6 square, from 3 left of and above its pixel to 2 right of and
// below it; the start values leave an empty document's bounds inverted, with left past right.
Bounds SquaresOf(const Document& d, const ViewState& view) {
    Bounds b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const Frame& frame : d.frames)
        for (const threeval& p : frame) {
            const ScreenPoint s = PointToScreen(p, view);
            b.left = std::min<int64_t>(b.left, s.X - 3);
            b.top = std::min<int64_t>(b.top, s.Y - 3);
            b.right = std::max<int64_t>(b.right, s.X + 2);
            b.bottom = std::max<int64_t>(b.bottom, s.Y + 2);
        }
    return b;
}

// True when kFitMargin pixels stay free on every side; right and bottom are inclusive, hence the
// strict comparison.
bool FitsWithMargin(const Bounds& b, const ViewState& view) {
    return b.left >= kFitMargin && b.top >= kFitMargin && b.right < view.width - kFitMargin &&
           b.bottom < view.height - kFitMargin;
}

TEST(FitView, ChoosesTheLargestStepAtWhichEveryPointOfEveryFrameFitsAndCentresThem) {
    Document walk;
    walk.frames = {{At(1, 2), At(-0.5f, 0)}, {At(2.2f, 4.1f), At(0, -0.3f)}, {At(-1.3f, 1)}};
    Document one = OneFrame({At(-7, 30)});
    Document far = OneFrame({At(-40, 0), At(40, 0)});
    Document flat = OneFrame({At(0.004f, 1), At(0.0, 1), At(-0.031f, 1.02f)});
    struct Case {
        const char* what;
        const Document* d;
        ViewState view;
        int32_t step;
    } cases[] = {
        {"three frames in the first view", &walk, Zoomed(0, 17, -3), 3},
        {"the same full screen", &walk, Zoomed(-8, 0, 0, 1920, 1080), 13},
        {"one point gets the largest step", &one, Zoomed(0), kMaxZoomStep},
        {"too wide even at 25 %", &far, Zoomed(3), kMinZoomStep},
        {"points close together", &flat, Zoomed(0, 0, 0, 400, 300), kMaxZoomStep},
    };
    for (const Case& c : cases) {
        ViewState view = c.view;
        ASSERT_TRUE(FitView(*c.d, view)) << c.what;
        EXPECT_EQ(view.zoomStep, c.step) << c.what;
        const Bounds b = SquaresOf(*c.d, view);
        // At the smallest step the points may not fit at all, as with 80 units across, which is
        // 500 pixels at 25 %, so only the centring is checked there.
        if (c.step != kMinZoomStep) {
            EXPECT_TRUE(FitsWithMargin(b, view)) << c.what;
            ViewState larger = view;
            larger.zoomStep += 1;
            if (view.zoomStep < kMaxZoomStep) {
                ASSERT_TRUE(FitView(*c.d, larger));
                // The next step's extent, measured at pan zero because a pan only shifts the
                // squares; it must exceed the room inside the margins in width or height, or
                // FitView stopped short of the largest step.
                const Bounds e =
                    SquaresOf(*c.d, Zoomed(view.zoomStep + 1, 0, 0, view.width, view.height));
                EXPECT_TRUE(e.right - e.left + 1 > view.width - 2 * kFitMargin ||
                            e.bottom - e.top + 1 > view.height - 2 * kFitMargin)
                    << c.what << ": the next step would fit too";
            }
        }
        // Centred: the room left and right (above and below) differ by a pixel at most.
        EXPECT_LE(std::abs((b.left) - (view.width - 1 - b.right)), 1) << c.what;
        EXPECT_LE(std::abs((b.top) - (view.height - 1 - b.bottom)), 1) << c.what;
    }
}

// Each plane fits and centres the coordinates it draws: every square inside
// with the margin kept, the next step too large, and a zoom about a pixel
// keeps the plane's point under it.
TEST(FitView, FitsThePlanesTwoCoordinatesInEveryPlane) {
    // 4.5 units tall, 1.6 wide in x, 1.78 deep in y, and a second frame
    // further out in y.
    Document d;
    d.frames = {{At(0.4f, 0, 0.28f), At(-0.4f, 0, -0.28f), At(0, 4.5f, 0.28f), At(1.2f, 2, -1.5f)},
                {At(0.1f, 0.2f, 2.3f)}};
    // The step chosen by each plane for the 257 by 241 view, compared once all planes are done.
    int32_t steps[kPlaneCount] = {};
    for (const Plane plane : {Plane::Side, Plane::Front, Plane::Top})
        for (const ViewState& base : {Zoomed(0, 40, -12), Zoomed(-8, 0, 0, 960, 540)}) {
            ViewState view = base;
            view.plane = plane;
            ASSERT_TRUE(FitView(d, view));
            const int what = static_cast<int>(plane);
            const Bounds b = SquaresOf(d, view);
            EXPECT_TRUE(FitsWithMargin(b, view)) << what;
            EXPECT_LE(std::abs(b.left - (view.width - 1 - b.right)), 1) << what;
            EXPECT_LE(std::abs(b.top - (view.height - 1 - b.bottom)), 1) << what;
            ViewState larger = view;
            larger.zoomStep += 1;
            larger.viewOffsetX = larger.viewOffsetY = 0;
            const Bounds e = SquaresOf(d, larger);
            EXPECT_TRUE(e.right - e.left + 1 > view.width - 2 * kFitMargin ||
                        e.bottom - e.top + 1 > view.height - 2 * kFitMargin)
                << what << ": the next step would fit too";
            // Only the first base view records its step, so all planes are compared at one size.
            if (base.width == 257)
                steps[what] = view.zoomStep;

            // A frame beside the view at 400 %, centred after a load.
            ViewState loaded = view;
            // A fresh pan at 400 % leaves the frame outside the view; CentreFrameAfterLoad must
            // report the move and centre its squares to within a pixel each way.
            loaded.zoomStep = 8;
            loaded.viewOffsetX = loaded.viewOffsetY = 0;
            const Frame beside = {At(3, 5, -4), At(2.5f, 4, -3.5f)}; // off every view at 400 %
            EXPECT_TRUE(CentreFrameAfterLoad(beside, loaded)) << what;
            const Bounds c = SquaresOf(OneFrame(beside), loaded);
            EXPECT_LE(std::abs(c.left - (loaded.width - 1 - c.right)), 1) << what;
            EXPECT_LE(std::abs(c.top - (loaded.height - 1 - c.bottom)), 1) << what;

            // A zoom about a pixel keeps the plane's point there.
            for (const ScreenPoint at : {ScreenPoint{30, 40}, ScreenPoint{200, 100}}) {
                ViewState zoomed = view;
                const auto [pa, pb] = ScreenToPlane(at.X, at.Y, zoomed);
                ZoomAnchor anchor;
                // Zooming out three steps and then in five with one anchor must keep the point
                // read before the first zoom on its pixel, in every plane.
                ASSERT_TRUE(ZoomAbout(zoomed, zoomed.zoomStep - 3, at, anchor));
                EXPECT_EQ(PlaneToScreen(pa, pb, zoomed), at) << what;
                ASSERT_TRUE(ZoomAbout(zoomed, zoomed.zoomStep + 5, at, anchor));
                EXPECT_EQ(PlaneToScreen(pa, pb, zoomed), at) << what;
            }
        }
    // Seen from above the figure is small (1.6 by 1.78 units): a larger zoom
    // than its 4.5-unit height allows from the side.
    EXPECT_GT(steps[static_cast<int>(Plane::Top)], steps[static_cast<int>(Plane::Side)]);
    EXPECT_GT(steps[static_cast<int>(Plane::Top)], steps[static_cast<int>(Plane::Front)]);
}

TEST(FitView, LeavesAViewWithoutPointsAloneAndCountsNaNAsZero) {
    Document empty;
    empty.frames = {{}, {}};
    ViewState view = Zoomed(3, 5, 6);
    // Without points there is nothing to fit, so FitView returns false and leaves the step and the
    // pan as they were.
    EXPECT_FALSE(FitView(empty, view));
    EXPECT_EQ(view.zoomStep, 3);
    EXPECT_EQ(view.viewOffsetX, 5);
    EXPECT_EQ(view.viewOffsetY, 6);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // NaN counts as zero, so this fits as the points (0, 0) and (1, 1) would.
    Document odd = OneFrame({At(nan, nan), At(1, 1)});
    ASSERT_TRUE(FitView(odd, view));
    EXPECT_TRUE(FitsWithMargin(SquaresOf(odd, view), view));
    // Coordinates no view can hold: the smallest step, and a pan that stays
    // inside 32 bits.
    Document absurd = OneFrame({At(huge, -huge), At(-huge, huge)});
    ASSERT_TRUE(FitView(absurd, view));
    EXPECT_EQ(view.zoomStep, kMinZoomStep);
    // Even with points beyond any pixel, the pan must stay well inside 32 bits; 2^30 bounds it
    // loosely.
    EXPECT_LE(std::abs(int64_t{view.viewOffsetX}), int64_t{1} << 30);
}

TEST(CentreFrameAfterLoad, CentresAFrameBesideTheViewAtAnotherZoomAndKeepsTheZoom) {
    const Frame figure = {At(0.4f, 0), At(-0.4f, 0), At(0, 4.5f)}; // 4.5 units tall
    const Frame far = {At(-30, 1), At(-29, 2)}; // 750 pixels right of the origin at 100 %
    const Frame small = {At(0, 0), At(1, 1)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Frame frame;
        int32_t step;
        bool moves;
    } cases[] = {
        {"a figure at 400 % reaches above the view", figure, 8, true},
        {"the same figure at 25 % lies inside", figure, -8, false},
        {"far to the right at 25 %", far, -8, true},
        {"far to the right at 200 %", far, 4, true},
        {"at 100 % the pan stays as the load set it", far, 0, false},
        {"inside at 200 %", small, 4, false},
        {"NaN drawn at 0, inside", {At(nan, nan), At(1, 1)}, 4, false},
        {"no points", {}, 8, false},
    };
    // moves says whether the pan changes: at 100 % it is left as the load set it, even for the far
    // frame outside the view. At 25 % that frame lies 187 pixels right of the origin at 137, past
    // the 257-pixel width, so it is centred; the figure at 400 % reaches 450 pixels above row 201.
    for (const Case& c : cases) {
        ViewState view = Zoomed(c.step);
        EXPECT_EQ(CentreFrameAfterLoad(c.frame, view), c.moves) << c.what;
        EXPECT_EQ(view.zoomStep, c.step) << c.what;
        if (!c.moves) {
            EXPECT_EQ(view.viewOffsetX, 0) << c.what;
            EXPECT_EQ(view.viewOffsetY, 0) << c.what;
            continue;
        }
        const Bounds b = SquaresOf(OneFrame(c.frame), view);
        EXPECT_LE(std::abs(b.left - (view.width - 1 - b.right)), 1) << c.what;
        EXPECT_LE(std::abs(b.top - (view.height - 1 - b.bottom)), 1) << c.what;
        ViewState again = view; // centred, it stays
        // A second call on the centred view moves again only when the squares are wider or taller
        // than the view, since such a frame can never lie inside it.
        EXPECT_EQ(CentreFrameAfterLoad(c.frame, again),
                  b.right - b.left >= view.width || b.bottom - b.top >= view.height)
            << c.what;
    }
    // Coordinates no view can hold: a pan that stays inside 32 bits.
    const float huge = std::numeric_limits<float>::max();
    ViewState view = Zoomed(8);
    // A pan that centres points beyond any pixel must still stay well inside 32 bits on both axes.
    EXPECT_TRUE(CentreFrameAfterLoad({At(huge, -huge), At(-huge, huge)}, view));
    EXPECT_LE(std::abs(int64_t{view.viewOffsetX}), int64_t{1} << 30);
    EXPECT_LE(std::abs(int64_t{view.viewOffsetY}), int64_t{1} << 30);
}

TEST(WheelSteps, AddsPartsOfANotchUntilTheyMakeWholeSteps) {
    struct Case {
        const char* what;
        std::vector<int32_t> deltas;
        std::vector<int32_t> steps;
    } cases[] = {
        {"a notch away is a step in", {120}, {1}},
        {"a notch back is a step out", {-120}, {-1}},
        {"two notches in one event", {240}, {2}},
        {"a high-resolution wheel", {40, 40, 40, 40, 40, 40}, {0, 0, 1, 0, 0, 1}},
        {"a touchpad's uneven parts", {70, 70, 70, 70}, {0, 1, 0, 1}},
        {"the rest carries over", {130, 110}, {1, 1}},
        {"a turn back drops the part pending", {100, -30, -100}, {0, 0, -1}},
        {"and so does a turn forward", {-100, 30, 100}, {0, 0, 1}},
        {"no turn", {0, 0}, {0, 0}},
    };
    // pending carries the part of a notch not yet turned into a step; a notch is 120, as the first
    // case shows. For example 70 and 70 make 140, one step with 20 left, and a later 90 and 70
    // reach 160 for a second step with 40 left. A delta against the pending direction drops what
    // was pending: 100 then -30 leaves -30, and -100 makes -130, one step out with -10 left.
    for (const Case& c : cases) {
        int32_t pending = 0;
        std::vector<int32_t> steps;
        for (int32_t delta : c.deltas)
            steps.push_back(WheelSteps(pending, delta));
        EXPECT_EQ(steps, c.steps) << c.what;
        // Whatever the deltas, the rest kept is less than a whole notch.
        EXPECT_LT(std::abs(pending), kWheelNotch) << c.what;
    }
}

// Picking, dragging and nudging in the zoomed view.

TEST(ZoomedGestures, TheHitSquareFollowsTheZoomedPixel) {
    const Document d = OneFrame({At(1, 2)}); // drawn at (87, 101) at 200 %
    // At 200 % the point is drawn at (87, 101), and its hit square spans x 84 to 89 and y 98 to
    // 103, the same 3-before, 2-after square SquaresOf measures; (112, 151), where it is drawn at
    // 100 %, misses.
    EXPECT_EQ(PointsUnder(d, Zoomed(4), 84, 98), std::vector<bool>{true});
    EXPECT_EQ(PointsUnder(d, Zoomed(4), 89, 103), std::vector<bool>{true});
    EXPECT_EQ(PointsUnder(d, Zoomed(4), 90, 101), std::vector<bool>{false});
    EXPECT_EQ(PointsUnder(d, Zoomed(4), 112, 151), std::vector<bool>{false});
}

TEST(ZoomedGestures, ADragMovesByTheZoomedPixelsAndFollowsTheMouse) {
    struct Case {
        int32_t step;
        int32_t dX, dY;
        float x, z;
    } cases[] = {
        {0, 10, -10, 0.6f, 2.4f},
        {4, 10, -10, 0.8f, 2.2f},  // 0.02 a pixel
        {8, 1, 0, 0.99f, 2.0f},    // 0.01 a pixel
        {-8, -1, 1, 1.16f, 1.84f}, // 0.16 a pixel, from 1 and 2: nothing snaps
        {1, 0, 0, 1.0f, 2.0f},     // no travel, off the zoom's pixel grid: where it was
        {1, 3, -2, static_cast<float>(1 - 3 * (0.04 / ZoomFactor(1))),
         static_cast<float>(2 + 2 * (0.04 / ZoomFactor(1)))},
    };
    // The new position is the origin plus the mouse travel times the units per pixel at the zoom,
    // with x falling as the mouse goes right and z rising as it goes up: at step 0, 10 pixels
    // right and 10 up give 1 - 0.4 and 2 + 0.4. Nothing is rounded to the pixel grid, so no travel
    // leaves (1, 2) even at step 1.
    for (const Case& c : cases) {
        Document d = OneFrame({At(1, 2)});
        // The origin equals the position, so the drag is measured from where the point was before
        // it.
        d.frames[0][0].originX = 1;
        d.frames[0][0].originZ = 2;
        const ViewState view = Zoomed(c.step, 30, -20, 800, 600);
        const ScreenPoint press = PointToScreen(d.frames[0][0], view);
        DragSelected(d, view, {true}, press, press.X + c.dX, press.Y + c.dY);
        EXPECT_FLOAT_EQ(d.frames[0][0].x, c.x) << c.step;
        EXPECT_FLOAT_EQ(d.frames[0][0].z, c.z) << c.step;
        // The square lands on the pixel under the mouse, or the one before it
        // where single precision lies just below the grid.
        const ScreenPoint now = PointToScreen(d.frames[0][0], view);
        EXPECT_LE(std::abs(now.X - (press.X + c.dX)), 1) << c.step;
        EXPECT_LE(std::abs(now.Y - (press.Y + c.dY)), 1) << c.step;
    }
}

TEST(ZoomedGestures, ANudgeIsOnePixelOfTheZoom) {
    struct Case {
        int32_t step, stepsX, stepsZ;
        float x, z;
    } cases[] = {
        {0, 1, -10, 1.04f, 1.6f},
        {4, 1, -10, 1.02f, 1.8f},
        {16, -1, 10, 0.9975f, 2.025f},
        {-8, 1, 1, 1.16f, 2.16f},
    };
    // A nudge adds steps times the units per pixel at the given step straight to x and z, with no
    // flip for the screen: step 0 moves by 0.04 and step 16 by 0.0025, so -1 and 10 give 0.9975
    // and 2.025.
    for (const Case& c : cases) {
        Document d = OneFrame({At(1, 2)});
        d.frames[0][0].originX = 1;
        d.frames[0][0].originZ = 2;
        NudgeSelected(d, {true}, c.stepsX, c.stepsZ, c.step);
        EXPECT_EQ(d.frames[0][0].x, c.x) << c.step;
        EXPECT_EQ(d.frames[0][0].z, c.z) << c.step;
    }
}

TEST(BoxSelection, StartsPastThreePixelsAndTakesThePointsWhosePixelIsInside) {
    struct Start {
        int32_t dX, dY;
        bool started;
    } starts[] = {{0, 0, false}, {3, 3, false}, {-3, -3, false},
                  {4, 0, true},  {0, -4, true}, {-4, 2, true}};
    // A box starts only once the mouse has moved more than 3 pixels from the press along either
    // axis; 3 by 3 still counts as a click.
    for (const Start& s : starts)
        EXPECT_EQ(BoxStarted({100, 100}, 100 + s.dX, 100 + s.dY), s.started)
            << s.dX << ", " << s.dY;

    // Drawn at (112, 151), (137, 201), (87, 101) and (162, 151).
    const Document d = OneFrame({At(1, 2), At(0, 0), At(2, 4), At(-1, 2)});
    const bool T = true, F = false;
    struct Case {
        ScreenPoint a, b;
        std::vector<bool> inside;
    } cases[] = {
        {{100, 140}, {170, 160}, {T, F, F, T}},
        {{170, 160}, {100, 140}, {T, F, F, T}}, // any two corners
        {{112, 151}, {162, 151}, {T, F, F, T}}, // the edges are inside
        {{113, 151}, {161, 151}, {F, F, F, F}},
        {{0, 0}, {256, 240}, {T, T, T, T}},
        {{110, 150}, {111, 300}, {F, F, F, F}}, // a square's edge is not its pixel
    };
    // The edges are inclusive and the corners may come in any order. Only the pixel a point is
    // drawn on counts, so a box that reaches into a square but not its pixel takes nothing, as
    // with columns 110 to 111 against the point drawn at 112.
    for (const Case& c : cases)
        EXPECT_EQ(PointsInBox(d, View(), c.a, c.b), c.inside) << c.a.X << ", " << c.a.Y;
    // Zoomed, the same box holds what is drawn in it.
    EXPECT_EQ(PointsInBox(d, Zoomed(4), {80, 95}, {95, 105}), (std::vector<bool>{T, F, F, F}));
}

TEST(BoxSelection, SelectsThePointsInsideOrWithCtrlAddsThem) {
    const bool T = true, F = false;
    struct Case {
        const char* what;
        Selection selected;
        std::vector<bool> inside;
        bool ctrl;
        Selection expected;
    } cases[] = {
        {"the points inside, only", {T, F, F}, {F, T, T}, false, {F, T, T}},
        {"an empty box selects nothing", {T, F, F}, {F, F, F}, false, {F, F, F}},
        {"ctrl adds", {T, F, F}, {F, T, F}, true, {T, T, F}},
        {"ctrl never removes", {T, F, T}, {T, F, F}, true, {T, F, T}},
        {"entries past the frame are left out", {F, F, F}, {T}, false, {T, F, F}},
        {"points past the list are ignored", {F}, {T, T}, true, {T}},
    };
    // Without ctrl the result is inside; with ctrl it is selected or inside. Either way it has the
    // selection's length: entries missing from inside count as false, and extra ones are dropped.
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterBox(c.selected, c.inside, c.ctrl), c.expected) << c.what;
}

} // namespace
} // namespace qfa
