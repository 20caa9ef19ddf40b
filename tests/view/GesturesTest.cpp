#include "view/Gestures.h"
#include "Builders.h"
#include "view/Projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qfa {
namespace {

using test::At;
using test::OneFrame;
using test::View;

TEST(PointsUnder, HitsExactlyTheDrawnSquare) {
    const Document d = OneFrame({At(1, 2)}); // drawn at (112, 151)
    struct Case {
        int32_t X, Y;
        bool hit;
    } cases[] = {
        {112, 151, true},  {109, 148, true},  {114, 153, true},  {109, 153, true},
        {114, 148, true},  {108, 151, false}, {115, 151, false}, {112, 147, false},
        {112, 154, false}, {115, 154, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsUnder(d, View(), c.X, c.Y), std::vector<bool>{c.hit}) << c.X << ", " << c.Y;
    // Panned, the square moves with the point.
    EXPECT_EQ(PointsUnder(d, View(10, 10), 124, 143), std::vector<bool>{true});
    EXPECT_EQ(PointsUnder(d, View(10, 10), 114, 153), std::vector<bool>{false});
}

TEST(PointsUnder, FlagsEveryPointOfTheCurrentFrameAlike) {
    Document d;
    d.frames = {{At(1, 2)}, {At(1, 2), At(0, 0), At(0.961f, 2)}};
    d.currentFrame = 1;
    EXPECT_EQ(PointsUnder(d, View(), 112, 151), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(PointsUnder(d, View(), 109, 151), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(PointsUnder(d, View(), 0, 0), (std::vector<bool>{false, false, false}));
    d.currentFrame = 4; // a frame the document no longer has
    EXPECT_TRUE(PointsUnder(d, View(), 112, 151).empty());
}

TEST(SelectionAfterPress, FollowsTheThreeRules) {
    const bool T = true, F = false;
    struct Case {
        const char* what;
        Selection selected;
        std::vector<bool> hits;
        bool ctrl;
        Selection expected;
    } cases[] = {
        {"empty space clears", {T, F, T}, {F, F, F}, false, {F, F, F}},
        {"an unselected point becomes the only one", {T, F, T}, {F, T, F}, false, {F, T, F}},
        {"a selected point keeps the selection", {T, F, T}, {F, F, T}, false, {T, F, T}},
        {"two overlapping unselected points are both selected",
         {F, F, F},
         {T, T, F},
         false,
         {T, T, F}},
        {"one selected point under the mouse is enough", {T, F, F}, {T, T, F}, false, {T, F, F}},
        {"ctrl removes a selected point", {T, F, T}, {T, F, F}, true, {F, F, T}},
        {"ctrl adds an unselected point", {T, F, T}, {F, T, F}, true, {T, T, T}},
        {"ctrl toggles every point under the mouse", {T, F, F}, {T, T, F}, true, {F, T, F}},
        {"ctrl on empty space changes nothing", {T, F, T}, {F, F, F}, true, {T, F, T}},
        {"hits past the list are ignored", {F, F}, {F, T, T}, false, {F, T}},
        {"also with ctrl", {F}, {T, T}, true, {T}},
        {"entries past a short frame cannot be hit", {F, F, T}, {T}, false, {T, F, F}},
        {"an empty list stays empty", {}, {T}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterPress(c.selected, c.hits, c.ctrl), c.expected) << c.what;
}

TEST(SelectionAfterPress, CtrlOnTwoOverlappingPointsTogglesBoth) {
    const Document d = OneFrame({At(1, 2), At(0.961f, 2), At(-1, 2)});
    const std::vector<bool> hits = PointsUnder(d, View(), 112, 151);
    EXPECT_EQ(SelectionAfterPress({true, false, true}, hits, true), (Selection{false, true, true}));
}

TEST(DragSelected, MovesByTheMouseTravelOnThePixelGrid) {
    Document d = OneFrame({At(1, 2, 5)});
    const Selection one = {true};
    RefreshDragOrigins(d, one, true);
    const ScreenPoint press = {112, 151};

    DragSelected(d, View(), one, press, 122, 141); // 10 right, 10 up
    const threeval& p = d.frames[0][0];
    EXPECT_EQ(p.x, static_cast<float>(15 * 0.04)); // (145 - 120 + 112 - 122) pixels
    EXPECT_EQ(p.z, static_cast<float>(60 * 0.04)); // (90 - 40 + 151 - 141) pixels
    EXPECT_EQ(p.x, 0.6f);
    EXPECT_EQ(p.z, 2.4f);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.originX, 1);
    EXPECT_EQ(p.originY, 5);
    EXPECT_EQ(p.originZ, 2);
    EXPECT_EQ(PointToScreen(p, View()), (ScreenPoint{122, 141}));

    // Every step starts from the drag origin: back at the press pixel is back home.
    DragSelected(d, View(), one, press, 112, 151);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.z, 2);
}

TEST(DragSelected, SnapsToTheGridAndIgnoresPanAndViewSize) {
    struct Case {
        float originX, originZ;
        ViewState view;
        int32_t dx, dy; // mouse travel in pixels
        float x, z;
    } cases[] = {
        {0.03f, 0, View(), 0, 0, 0, 0}, // trunc(25 * 0.03 + 120) = 120: snapped to 0
        {0.03f, 0, View(), 3, 0, static_cast<float>(-3 * 0.04), 0},
        {-4.9f, 0, View(), 0, 0, static_cast<float>(-122 * 0.04), 0}, // -122.5 px truncates to -122
        {1, 2, View(10, -7), 10, -10, static_cast<float>(15 * 0.04), static_cast<float>(60 * 0.04)},
        {1, 2, View(0, 0, 400, 90), 10, -10, static_cast<float>(15 * 0.04),
         static_cast<float>(60 * 0.04)},
        {0, 0, View(), -1, 1, static_cast<float>(0.04), static_cast<float>(-0.04)},
        {0, 0, View(), 1000, -1000, static_cast<float>(-1000 * 0.04),
         static_cast<float>(1000 * 0.04)},
    };
    for (const Case& c : cases) {
        threeval start = At(c.originX, c.originZ, 7);
        start.originX = c.originX;
        start.originZ = c.originZ;
        Document d = OneFrame({start});
        const ScreenPoint press = {50, 60};
        DragSelected(d, c.view, {true}, press, press.X + c.dx, press.Y + c.dy);
        const threeval& p = d.frames[0][0];
        EXPECT_EQ(p.x, c.x) << c.originX << " by " << c.dx;
        EXPECT_EQ(p.z, c.z) << c.originZ << " by " << c.dy;
        EXPECT_EQ(p.y, 7);
    }
}

TEST(DragSelected, MovesOnlySelectedPointsAllByTheSameTravel) {
    // Points on the pixel grid, so that each moves by exactly the travel.
    Frame frame = {At(1, 2), At(0, 0), At(-1, 1), At(2, 3)};
    Document d = OneFrame(frame);
    const Selection selected = {true, false, true, true};
    RefreshDragOrigins(d, selected, true);
    d.frames[0][2].x = 9; // a drag reads the origin, not where the point is now
    DragSelected(d, View(), selected, {10, 10}, 3, 15); // 7 left, 5 down
    for (size_t i : {0u, 2u, 3u}) {
        EXPECT_NEAR(d.frames[0][i].x, frame[i].x + 0.28, 1e-5) << i;
        EXPECT_NEAR(d.frames[0][i].z, frame[i].z - 0.2, 1e-5) << i;
    }
    EXPECT_EQ(d.frames[0][1].x, 0);
    EXPECT_EQ(d.frames[0][1].z, 0);
}

TEST(DragSelected, SkipsEntriesWithoutAPointInTheFrame) {
    Document d;
    d.frames = {{At(1, 2), At(3, 3)}, {At(1, 2)}};
    d.currentFrame = 1;
    const Selection both = {true, true, true};
    RefreshDragOrigins(d, both, true);
    DragSelected(d, View(), both, {0, 0}, -10, 0);
    EXPECT_EQ(d.frames[1][0].x, static_cast<float>(35 * 0.04));
    EXPECT_EQ(d.frames[0][0].x, 1); // other frames untouched
    EXPECT_EQ(d.frames[0][1].x, 3);
    d.currentFrame = 2;
    DragSelected(d, View(), both, {0, 0}, 5, 5); // no such frame: nothing to move
    RotateSelected(d, View(), both, {0, 0}, 5);
    RefreshDragOrigins(d, both, true);
    EXPECT_EQ(d.frames[1][0].x, static_cast<float>(35 * 0.04));
}

TEST(RotateSelected, TurnsFromPlusXTowardsPlusZAboutThePressPixel) {
    struct Case {
        float x, z;
        ScreenPoint centre;
        int32_t degrees;
        float expectedX, expectedZ;
    } cases[] = {
        {1, 0, {137, 201}, 90, 0, 1}, // above the centre: clockwise on screen
        {1, 0, {137, 201}, -90, 0, -1},         {1, 0, {137, 201}, 180, -1, 0},
        {2, 2, {112, 151}, 90, 1, 3}, // about (1, 2)
        {0, 4, {137, 201}, 30, -2, 3.4641016f}, {1, 0, {137, 201}, 450, 0, 1},
    };
    for (const Case& c : cases) {
        Document d = OneFrame({At(c.x, c.z, 6)});
        RotateSelected(d, View(), {true}, c.centre, c.degrees);
        const threeval& p = d.frames[0][0];
        EXPECT_NEAR(p.x, c.expectedX, 1e-6) << c.degrees;
        EXPECT_NEAR(p.z, c.expectedZ, 1e-6) << c.degrees;
        EXPECT_EQ(p.y, 6);
        EXPECT_EQ(p.originX, 0); // drag origins are neither read nor changed
        EXPECT_EQ(p.originZ, 0);
    }
}

TEST(RotateSelected, WorksInSinglePrecisionAboutTheUnsnappedCentre) {
    // The single-precision quarter turn is a little more than a quarter.
    Document d = OneFrame({At(1, 0)});
    RotateSelected(d, View(), {true}, {137, 201}, 90);
    EXPECT_FLOAT_EQ(d.frames[0][0].x, -4.37113883e-08f);
    EXPECT_EQ(d.frames[0][0].z, 1);

    // The centre is ScreenToPlane of the pixel: (0.04f, 0), not snapped.
    Document e = OneFrame({At(1.04f, 0)});
    RotateSelected(e, View(), {true}, {136, 201}, 180);
    EXPECT_NEAR(e.frames[0][0].x, -0.96f, 1e-6);
    EXPECT_NEAR(e.frames[0][0].z, 0, 1e-6);
}

// A turn whose x comes out one unit in the last place higher when the bracket
// is rounded to single precision before the centre is added back.
TEST(RotateSelected, RoundsTheTurnedOffsetBeforeAddingTheCentre) {
    Document d = OneFrame({At(0x1.189374p-3f, 0x1.49fbe6p+0f)}); // 0.137, 1.289
    RotateSelected(d, View(), {true}, {142, 194}, 1);            // about (-0.2, 0.28)
    EXPECT_EQ(d.frames[0][0].x, 0x1.e8d03cp-4f);                 // not 0x1.e8d03ap-4
    EXPECT_EQ(d.frames[0][0].z, 0x1.4b7346p+0f);
}

TEST(RotateSelected, NoHorizontalTravelLeavesThePointsExactlyWhereTheyAre) {
    // Through the single-precision differences this point would move by one
    // unit in the last place.
    const float x = 0.0001f;
    const float cx = ScreenToPlane(136, 201, View()).first;
    const float dx = static_cast<float>(static_cast<double>(x) - cx);
    ASSERT_NE(static_cast<float>(static_cast<double>(dx) + cx), x);
    Document d = OneFrame({At(x, 0.3f)});
    RotateSelected(d, View(), {true}, {136, 201}, 0);
    EXPECT_EQ(d.frames[0][0].x, x);
    EXPECT_EQ(d.frames[0][0].z, 0.3f);
}

TEST(RotateSelected, TurnsOnlySelectedPoints) {
    Document d = OneFrame({At(1, 0), At(2, 0), At(3, 0)});
    RotateSelected(d, View(), {false, true}, {137, 201}, 90);
    EXPECT_EQ(d.frames[0][0].x, 1);
    EXPECT_NEAR(d.frames[0][1].z, 2, 1e-6);
    EXPECT_EQ(d.frames[0][2].x, 3);
}

TEST(RotateSelected, ATurnWhoseResultIsNotFiniteLeavesTheSelectionWhereItWas) {
    // (3e38, 3e38) turned by 45 degrees lies past the largest single: infinity,
    // which no file can hold.
    for (const int degrees : {45, 30, -45}) {
        Document d = OneFrame({At(3e38f, 3e38f), At(1, 1), At(-3e38f, 3e38f)});
        RotateSelected(d, View(), {true, true, false}, {137, 201}, degrees);
        EXPECT_EQ(d.frames[0][0].x, 3e38f) << degrees;
        EXPECT_EQ(d.frames[0][0].z, 3e38f) << degrees;
        EXPECT_EQ(d.frames[0][1].x, 1) << degrees; // the whole step is refused
        EXPECT_EQ(d.frames[0][1].z, 1) << degrees;
    }
    // A turn that stays finite still moves them.
    Document d = OneFrame({At(1e38f, 0), At(1, 1)});
    RotateSelected(d, View(), {true, true}, {137, 201}, 90);
    EXPECT_TRUE(std::isfinite(d.frames[0][0].z));
    EXPECT_NE(d.frames[0][1].x, 1);
}

TEST(RefreshDragOrigins, CopiesThePositionsOfSelectedPoints) {
    Frame frame = {At(1, 2, 3), At(4, 5, 6), At(7, 8, 9)};
    for (bool withY : {true, false}) {
        Document d = OneFrame(frame);
        d.frames[0][0].originY = -1;
        RefreshDragOrigins(d, {true, false, true, true}, withY);
        const Frame& f = d.frames[0];
        EXPECT_EQ(f[0].originX, 1);
        EXPECT_EQ(f[0].originY, withY ? 3 : -1);
        EXPECT_EQ(f[0].originZ, 2);
        EXPECT_EQ(f[1].originX, 0);
        EXPECT_EQ(f[1].originZ, 0);
        EXPECT_EQ(f[2].originX, 7);
        EXPECT_EQ(f[2].originZ, 8);
    }
}

// A rotated point can be grabbed where it is drawn now, and the drag starts there.
TEST(Gestures, DragAfterRotationStartsFromTheRotatedPositions) {
    Document d = OneFrame({At(1, 0)});
    Selection selected = {true};
    RotateSelected(d, View(), selected, {137, 201}, 90);
    const ScreenPoint at = PointToScreen(d.frames[0][0], View());
    selected = SelectionAfterPress(selected, PointsUnder(d, View(), at.X, at.Y), false);
    ASSERT_EQ(selected, Selection{true});
    RefreshDragOrigins(d, selected, true);
    ASSERT_EQ(at, (ScreenPoint{138, 176})); // x lies just below 0
    DragSelected(d, View(), selected, at, at.X + 2, at.Y);
    EXPECT_EQ(d.frames[0][0].x, static_cast<float>(-3 * 0.04));
    EXPECT_EQ(d.frames[0][0].z, 1);
}

} // namespace
} // namespace qfa
