#include "view/Gestures.h"
#include "Builders.h"
#include "document/TextFormat.h"
#include "view/Projection.h"

#include "support/BoneLengths.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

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

TEST(DragSelected, MovesByTheTravelWithoutSnappingAndIgnoresPanAndViewSize) {
    struct Case {
        const char* what;
        float originX, originZ;
        ViewState view;
        int32_t dx, dy; // mouse travel in pixels
        float x, z;
    } cases[] = {
        {"no travel: where it was, between pixels", 0.03f, 0, View(), 0, 0, 0.03f, 0},
        {"between pixels it stays between them", 0.03f, 0, View(), 3, 0, -0.09f, 0},
        {"no travel, half a pixel off", -4.9f, 0.7f, View(), 0, 0, -4.9f, 0.7f},
        // The demo's Head: the closed form moved it to (0.04, 5.12).
        {"the demo's head, one pixel right", 0.08f, 5.16f, View(), 1, 0, 0.04f, 5.16f},
        {"the demo's head, one pixel down", 0.08f, 5.16f, View(), 0, 1, 0.08f, 5.12f},
        {"panned", 1, 2, View(10, -7), 10, -10, 0.6f, 2.4f},
        {"another view size", 1, 2, View(0, 0, 400, 90), 10, -10, 0.6f, 2.4f},
        {"from zero", 0, 0, View(), -1, 1, 0.04f, -0.04f},
        {"far", 0, 0, View(), 1000, -1000, -40.0f, 40.0f},
        {"from the decimal the user sees", 0.96f, 0.08f, View(), 24, 2, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        threeval start = At(c.originX, c.originZ, 7);
        start.originX = c.originX;
        start.originZ = c.originZ;
        Document d = OneFrame({start});
        const ScreenPoint press = {50, 60};
        DragSelected(d, c.view, {true}, press, press.X + c.dx, press.Y + c.dy);
        const threeval& p = d.frames[0][0];
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.z, c.z) << c.what;
        EXPECT_EQ(p.y, 7) << c.what;
    }
}

// The demo's animations, every frame with every point selected, dragged at
// a table of zooms: a pointer that goes away and comes back to its press gives
// every point back bit for bit; on the way every bone keeps its length, y is
// untouched, and a value on the zoom's grid stays on it.
TEST(DragSelected, TheDemoComesBackBitForBitAtEveryZoomAndKeepsItsShape) {
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
    Document skeleton;
    ASSERT_TRUE(ReadObjectFile(skeleton, demo + "objects/trovak.qf", LoadMode::Skeleton));
    const std::vector<int32_t> bones = skeleton.skeletonConstraints;
    ASSERT_FALSE(bones.empty());
    const auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    };
    // Whole in pixels of the zoom, from the decimal the user sees.
    const auto onGrid = [](float v, double pixelsPerUnit) {
        char text[32];
        const char* end = std::to_chars(text, text + sizeof text, v).ptr;
        double decimal = 0;
        std::from_chars(text, end, decimal);
        const double pixels = decimal * pixelsPerUnit;
        return std::fabs(pixels - std::round(pixels)) < 1e-6;
    };
    struct Case {
        int32_t zoomStep;
        std::vector<std::pair<int32_t, int32_t>> path; // travel of each move
    } cases[] = {
        {0, {{1, 0}, {0, 1}, {-1, -1}, {10, 0}, {-37, 123}}},
        {-8, {{1, 1}, {5, -3}, {-200, 40}}},
        {-3, {{1, 0}, {7, 7}}},
        {1, {{0, 1}, {-3, 2}}},
        {4, {{1, 0}, {10, 10}}},
        {7, {{-1, 1}, {33, -8}}},
        {16, {{1, 0}, {-500, 250}}},
    };
    for (const char* name :
         {"bow.qfa", "jump.qfa", "kick.qfa", "run.qfa", "walk.qfa", "wave.qfa"}) {
        Document d;
        ASSERT_TRUE(ReadObjectFile(d, demo + "anims/" + name, LoadMode::Document)) << name;
        for (const Case& c : cases) {
            ViewState view = View();
            view.zoomStep = c.zoomStep;
            const double pixelsPerUnit = PixelsPerUnit(view);
            for (size_t f = 0; f < d.frames.size(); ++f) {
                Document dragged = d;
                dragged.currentFrame = static_cast<int32_t>(f);
                const Frame& start = d.frames[f];
                const Frame& now = dragged.frames[f];
                const Selection all(start.size(), true);
                RefreshDragOrigins(dragged, all, true);
                const ScreenPoint press{130, 120};
                const std::string where = std::string(name) + " frame " + std::to_string(f + 1) +
                                          " zoom " + std::to_string(c.zoomStep);
                for (const auto& [dX, dY] : c.path) {
                    DragSelected(dragged, view, all, press, press.X + dX, press.Y + dY);
                    for (size_t b = 0; b + 1 < bones.size(); b += 2) {
                        const size_t i = static_cast<size_t>(bones[b] - 1);
                        const size_t j = static_cast<size_t>(bones[b + 1] - 1);
                        if (i >= start.size() || j >= start.size())
                            continue;
                        EXPECT_NEAR(test::BoneLength(now[i], now[j]),
                                    test::BoneLength(start[i], start[j]),
                                    2 * (test::LengthRounding(start[i], start[j]) +
                                         test::LengthRounding(now[i], now[j])))
                            << where << " bone " << bones[b] << "-" << bones[b + 1];
                    }
                    for (size_t i = 0; i < start.size(); ++i) {
                        EXPECT_TRUE(same(now[i].y, start[i].y)) << where << " point " << i;
                        // A grid of decimals at 100 % and at every doubling.
                        if (c.zoomStep % 4 != 0)
                            continue;
                        if (onGrid(start[i].x, pixelsPerUnit)) {
                            EXPECT_TRUE(onGrid(now[i].x, pixelsPerUnit)) << where << " " << i;
                        }
                        if (onGrid(start[i].z, pixelsPerUnit)) {
                            EXPECT_TRUE(onGrid(now[i].z, pixelsPerUnit)) << where << " " << i;
                        }
                    }
                }
                DragSelected(dragged, view, all, press, press.X, press.Y); // back at the press
                for (size_t i = 0; i < start.size(); ++i) {
                    EXPECT_TRUE(same(now[i].x, start[i].x)) << where << " point " << i;
                    EXPECT_TRUE(same(now[i].z, start[i].z)) << where << " point " << i;
                }
            }
        }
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

// A point with its drag origin where it stands, as at the start of a nudge run.
threeval Resting(float x, float z, float y = 0) {
    threeval p = At(x, z, y);
    p.originX = x;
    p.originY = y;
    p.originZ = z;
    return p;
}

TEST(NudgeSelected, MovesOneTwentyFifthOfAUnitAStepWithoutSnapping) {
    struct Case {
        const char* what;
        float x, z;
        int32_t stepsX, stepsZ;
        float expectedX, expectedZ;
    } cases[] = {
        // The demo's Head: a drag would snap x to 0.0 and z to 5.12 as well.
        {"x only, off the grid", 0.08f, 5.16f, -1, 0, 0.04f, 5.16f},
        {"z only, off the grid", 0.08f, 5.16f, 0, 1, 0.08f, 5.2f},
        {"a point between pixels stays between them", 0.21751288f, 0.0f, 1, 0, 0.25751287f, 0.0f},
        // Adding 10 * 0.04 in single precision lands a unit in the last place
        // off in these two.
        {"ten steps at once", -0.12f, 1.0f, 10, 0, 0.28f, 1.0f},
        {"ten steps back", 0.21751288f, -3.0f, -10, 0, -0.18248712f, -3.0f},
        // From the decimal the user sees: the binary 0.0799999982 less 0.08
        // would leave -1.8e-9, and 0.9599999785 less 0.04 0.91999996.
        {"back to zero", 0.08f, 0.96f, -2, -1, 0.0f, 0.92f},
        {"a small value", 0.001f, 0.001f, 1, -1, 0.041f, -0.039f},
        {"both axes in one step", 1.0f, 2.0f, -2, 3, 0.92f, 2.12f},
        {"no steps give the origin back bit for bit", 0.21751288f, 5.16f, 0, 0, 0.21751288f, 5.16f},
        {"through zero", 0.02f, -0.02f, -1, 1, -0.02f, 0.02f},
    };
    for (const Case& c : cases) {
        Document d = OneFrame({Resting(c.x, c.z, 7)});
        NudgeSelected(d, {true}, c.stepsX, c.stepsZ);
        const threeval& p = d.frames[0][0];
        EXPECT_EQ(p.x, c.expectedX) << c.what;
        EXPECT_EQ(p.z, c.expectedZ) << c.what;
        EXPECT_EQ(p.y, 7) << c.what;
        EXPECT_EQ(p.originX, c.x) << c.what << ": the origin stays";
        EXPECT_EQ(p.originZ, c.z) << c.what;
    }
}

TEST(NudgeSelected, EveryStepOfARunStartsFromTheOrigin) {
    // Three steps right and three back within a run end where the run began,
    // and a step of 3 after one of 1 lands where a step of 3 alone does.
    Document d = OneFrame({Resting(0.21751288f, 5.16f)});
    for (int32_t steps : {1, 2, 3, 2, 1, 0})
        NudgeSelected(d, {true}, steps, 0);
    EXPECT_EQ(d.frames[0][0].x, 0.21751288f);
    EXPECT_EQ(d.frames[0][0].z, 5.16f);
    Document once = OneFrame({Resting(0.21751288f, 5.16f)});
    NudgeSelected(once, {true}, 3, 0);
    NudgeSelected(d, {true}, 1, 0);
    NudgeSelected(d, {true}, 3, 0);
    EXPECT_EQ(d.frames[0][0].x, once.frames[0][0].x);
}

// Most of the demo's points lie between pixels; every one of them moves by
// one step on the one axis and keeps the other.
TEST(NudgeSelected, MovesEveryPointOfTheDemoOnOneAxisOnly) {
    const std::string anims = std::string(QFA_SOURCE_DIR) + "/demo/anims/";
    const struct { int32_t x, z; } steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {10, 0}, {0, -10}};
    size_t points = 0;
    size_t offGrid = 0;
    for (const char* name :
         {"bow.qfa", "jump.qfa", "kick.qfa", "run.qfa", "walk.qfa", "wave.qfa"}) {
        Document d;
        ASSERT_TRUE(ReadObjectFile(d, anims + name, LoadMode::Document)) << name;
        for (size_t f = 0; f < d.frames.size(); ++f) {
            d.currentFrame = static_cast<int32_t>(f);
            for (size_t i = 0; i < d.frames[f].size(); ++i) {
                Selection one(d.frames[f].size(), false);
                one[i] = true;
                RefreshDragOrigins(d, one, true);
                const threeval before = d.frames[f][i];
                ++points;
                // Off the grid: the model position of its pixel is elsewhere.
                const auto [gridX, gridZ] = ScreenToPlane(PointToScreen(before, View()).X,
                                                          PointToScreen(before, View()).Y, View());
                offGrid += gridX != before.x || gridZ != before.z;
                for (const auto& s : steps) {
                    NudgeSelected(d, one, s.x, s.z);
                    const threeval& p = d.frames[f][i];
                    const auto moved = [](float from, float to, int32_t by) {
                        return std::abs(static_cast<double>(to) - from - by / 25.0) < 1e-6;
                    };
                    EXPECT_TRUE(moved(before.x, p.x, s.x)) << name << " " << f << " " << i;
                    EXPECT_TRUE(moved(before.z, p.z, s.z)) << name << " " << f << " " << i;
                    EXPECT_EQ(s.x == 0 ? before.x : before.z, s.x == 0 ? p.x : p.z)
                        << name << " " << f << " " << i << ": the other axis";
                    EXPECT_EQ(p.y, before.y);
                }
                NudgeSelected(d, one, 0, 0);
                EXPECT_EQ(d.frames[f][i].x, before.x);
                EXPECT_EQ(d.frames[f][i].z, before.z);
            }
        }
    }
    EXPECT_GT(points, 0u);
    EXPECT_GT(offGrid, points / 2) << "most of the demo's points lie between pixels";
}

TEST(NudgeSelected, MovesOnlySelectedPointsOfTheCurrentFrame) {
    Document d;
    d.frames = {{Resting(1, 1)}, {Resting(1, 1), Resting(2, 2), Resting(3, 3)}};
    d.currentFrame = 1;
    NudgeSelected(d, {true, false, true, true}, 0, 5);
    EXPECT_EQ(d.frames[0][0].z, 1);
    EXPECT_EQ(d.frames[1][0].z, 1.2f);
    EXPECT_EQ(d.frames[1][1].z, 2);
    EXPECT_EQ(d.frames[1][2].z, 3.2f);
    d.currentFrame = 2; // a frame the document no longer has
    NudgeSelected(d, {true}, 1, 1);
    EXPECT_EQ(d.frames[1][0].x, 1);
}

TEST(NudgeSelected, AStepWhoseResultIsNotFiniteLeavesTheSelectionWhereItWas) {
    Document d = OneFrame({Resting(1, 1), Resting(INFINITY, 2)});
    d.frames[0][0].x = 1.04f; // moved by an earlier step of the run
    NudgeSelected(d, {true, true}, 2, 0);
    EXPECT_EQ(d.frames[0][0].x, 1.04f);
    EXPECT_EQ(d.frames[0][1].z, 2);
    // The largest finite coordinate stays finite.
    d = OneFrame({Resting(3.4e38f, -3.4e38f)});
    NudgeSelected(d, {true}, 10, -10);
    EXPECT_EQ(d.frames[0][0].x, 3.4e38f);
    EXPECT_EQ(d.frames[0][0].z, -3.4e38f);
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
    // Two pixels from where it stands, not from the pixel it is drawn in.
    EXPECT_NEAR(d.frames[0][0].x, -0.08 - 4.37113883e-08, 1e-9);
    EXPECT_EQ(d.frames[0][0].z, 1);
}

// The planes: an edit in a view changes exactly that view's two coordinates,
// and the third (the depth) stays bit for bit.

ViewState InPlane(Plane plane) {
    ViewState view = View();
    view.plane = plane;
    return view;
}

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// x 1, y -1, z 2, with a depth value in each plane that no edit may touch;
// the drag origins set as a press sets them.
Document PlanePoint() {
    Document d = OneFrame({At(1, 2, -1)});
    RefreshDragOrigins(d, {true}, true);
    return d;
}

struct PlaneEdit {
    Plane plane;
    float x, y, z;
};

void ExpectPoint(const threeval& p, const PlaneEdit& want, const threeval& before) {
    const int depth = DepthAxis(want.plane);
    const float values[3] = {want.x, want.y, want.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == depth)
            EXPECT_EQ(Bits(Coordinate(p, axis)), Bits(Coordinate(before, axis)))
                << static_cast<int>(want.plane) << " depth " << axis;
        else
            EXPECT_NEAR(Coordinate(p, axis), values[axis], 1e-6)
                << static_cast<int>(want.plane) << " axis " << axis;
    }
}

TEST(Planes, ADragMovesThePlanesTwoCoordinatesWithTheMouse) {
    // A unit right and a unit up (25 pixels at 100 %): the across coordinate
    // shrinks (it grows to the left) and the point goes up the screen, which
    // in the top view is a smaller y.
    struct Case {
        float across, up;
        PlaneEdit want;
    } cases[] = {
        {1, 2, {Plane::Side, 0, 0, 3}},
        {-1, 2, {Plane::Front, 0, -2, 3}},
        {1, -1, {Plane::Top, 0, -2, 0}},
    };
    for (const Case& c : cases) {
        threeval p = At(0.123456789f, 0.123456789f, 0.123456789f); // off the grid
        Coordinate(p, AcrossAxis(c.want.plane)) = c.across;
        Coordinate(p, UpAxis(c.want.plane)) = c.up;
        Document d = OneFrame({p});
        RefreshDragOrigins(d, {true}, true);
        const threeval before = d.frames[0][0];
        const ViewState view = InPlane(c.want.plane);
        const ScreenPoint at = PointToScreen(before, view);
        DragSelected(d, view, {true}, at, at.X + 25, at.Y - 25);
        ExpectPoint(d.frames[0][0], c.want, before);
        // The square follows the mouse.
        EXPECT_EQ(PointToScreen(d.frames[0][0], view), (ScreenPoint{at.X + 25, at.Y - 25}))
            << static_cast<int>(c.want.plane);
        // Back at the press: every coordinate bit for bit.
        DragSelected(d, view, {true}, at, at.X, at.Y);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(Bits(Coordinate(d.frames[0][0], axis)), Bits(Coordinate(before, axis)));
    }
}

TEST(Planes, ANudgeAndATurnChangeThePlanesTwoCoordinatesOnly) {
    // One step right and one up: stepsX -1 (across to the right), stepsZ +1
    // (up the screen; -y in the top view).
    const PlaneEdit nudged[] = {
        {Plane::Side, 0.96f, -1, 2.04f},
        {Plane::Front, 1, -1.04f, 2.04f},
        {Plane::Top, 0.96f, -1.04f, 2},
    };
    for (const PlaneEdit& c : nudged) {
        Document d = PlanePoint();
        const threeval before = d.frames[0][0];
        NudgeSelected(d, {true}, -1, 1, 0, c.plane);
        ExpectPoint(d.frames[0][0], c, before);
    }
    // A quarter turn about the origin's pixel (a move 90 pixels right) takes
    // a point one unit left of it to one unit above it on screen, clockwise in
    // every view.
    const PlaneEdit turned[] = {
        {Plane::Side, 0, 0.7f, 1},
        {Plane::Front, 0.7f, 0, 1},
        {Plane::Top, 0, -1, 0.7f},
    };
    for (const PlaneEdit& c : turned) {
        const ViewState view = InPlane(c.plane);
        threeval p = At(0.7f, 0.7f, 0.7f);
        Coordinate(p, AcrossAxis(c.plane)) = 1;
        Coordinate(p, UpAxis(c.plane)) = 0;
        Document d = OneFrame({p});
        const ScreenPoint centre = PlaneToScreen(0, 0, view);
        const ScreenPoint left = PointToScreen(p, view);
        RotateSelected(d, view, {true}, centre, 90);
        ExpectPoint(d.frames[0][0], c, p);
        const ScreenPoint now = PointToScreen(d.frames[0][0], view);
        EXPECT_NEAR(now.X, centre.X, 1) << static_cast<int>(c.plane);
        EXPECT_EQ(now.Y, centre.Y - (centre.X - left.X)) << static_cast<int>(c.plane);
    }
}

TEST(Planes, TheReleaseRefreshesThePlanesTwoOrigins) {
    struct Case {
        Plane plane;
        float originX, originY, originZ;
    } cases[] = {
        {Plane::Side, 1, -9, 2},
        {Plane::Front, -9, 3, 2},
        {Plane::Top, 1, 3, -9},
    };
    for (const Case& c : cases) {
        Document d = OneFrame({At(1, 2, 3)});
        threeval& p = d.frames[0][0];
        p.originX = p.originY = p.originZ = -9;
        RefreshDragOrigins(d, {true}, c.plane);
        EXPECT_EQ(p.originX, c.originX);
        EXPECT_EQ(p.originY, c.originY);
        EXPECT_EQ(p.originZ, c.originZ);
    }
}

TEST(Planes, PickingAndTheBoxSeeThePlanesCoordinates) {
    // The left and right shoulder: the same x and z, y 0.28 and -0.28. One
    // square in the side view, two in the front and top views.
    const Document d = OneFrame({At(0.2f, 1.4f, 0.28f), At(0.2f, 1.4f, -0.28f)});
    struct Case {
        Plane plane;
        std::vector<bool> underLeft, inBox;
    } cases[] = {
        {Plane::Side, {true, true}, {true, true}},
        {Plane::Front, {true, false}, {true, false}},
        {Plane::Top, {true, false}, {true, false}},
    };
    for (const Case& c : cases) {
        const ViewState view = InPlane(c.plane);
        const ScreenPoint left = PointToScreen(d.frames[0][0], view);
        EXPECT_EQ(PointsUnder(d, view, left.X, left.Y), c.underLeft) << static_cast<int>(c.plane);
        EXPECT_EQ(PointsInBox(d, view, {left.X - 1, left.Y - 1}, {left.X + 1, left.Y + 1}), c.inBox)
            << static_cast<int>(c.plane);
    }
}

TEST(PointsUnderInOrder, PicksTheSquareOnTopFirstAndCyclesDown) {
    // In the front view points 0, 1 and 3 share a pixel (the same y and z),
    // point 2 lies elsewhere; in the side view 0 and 2 share one.
    const Document d =
        OneFrame({At(0, 1, 0.28f), At(0.5f, 1, 0.28f), At(0, 1, -0.28f), At(2, 1, 0.28f)});
    const ViewState front = InPlane(Plane::Front);
    const ScreenPoint at = PointToScreen(d.frames[0][0], front);
    const std::vector<int32_t> order = PointsUnderInOrder(d, front, at.X, at.Y);
    ASSERT_EQ(order, (std::vector<int32_t>{3, 1, 0})); // drawn in index order: 3 on top
    const ScreenPoint side = PointToScreen(d.frames[0][0], View());
    EXPECT_EQ(PointsUnderInOrder(d, View(), side.X, side.Y), (std::vector<int32_t>{2, 0}));
    EXPECT_TRUE(PointsUnderInOrder(d, front, 0, 0).empty());

    struct Case {
        std::vector<int32_t> order;
        int32_t current, next;
    } cases[] = {
        {order, 3, 1}, {order, 1, 0},  {order, 0, 3}, // cycling
        {order, 2, 3}, {order, -1, 3},                // not among them: the top one
        {{5}, 5, 5},   {{}, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPointUnder(c.order, c.current), c.next) << c.current;
}

} // namespace
} // namespace qfa
