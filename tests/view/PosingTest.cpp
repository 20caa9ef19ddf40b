// The posing tools: the limb drag keeps every bone's length on generated
// figures, flip mirrors about the middle of the x range, swap sides follows
// the point names.

#include "view/Posing.h"
#include "Builders.h"
#include "document/NameTables.h"
#include "document/TextFormat.h"
#include "view/Projection.h"

#include "support/BoneLengths.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>

namespace qfa {
namespace {

using test::At;
using test::View;

// The bones of the game's figure, as objects/trovak.qf lists them.
const std::vector<int32_t> kFigureBones = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                           7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                           10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};

using test::BoneLength;
using test::LengthRounding;

bool SameBits(const Frame& a, const Frame& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t>(a[i].x) != std::bit_cast<uint32_t>(b[i].x) ||
            std::bit_cast<uint32_t>(a[i].y) != std::bit_cast<uint32_t>(b[i].y) ||
            std::bit_cast<uint32_t>(a[i].z) != std::bit_cast<uint32_t>(b[i].z))
            return false;
    return true;
}

TEST(LimbDrag, KindOfEachPointOfTheGameFigure) {
    const BoneGraph g = MakeBoneGraph(kFigureBones, 20);
    for (int32_t v = 0; v < 20; ++v) {
        LimbDragKind expected = LimbDragKind::Turn;
        if (v >= 4 && v <= 10) // the core: hips, torso, neck and shoulders
            expected = LimbDragKind::MoveFigure;
        else if (v == 16 || v == 17) // the ground points
            expected = LimbDragKind::Ordinary;
        EXPECT_EQ(LimbDragKindOf(g, v), expected) << "point " << v;
    }
    EXPECT_EQ(LimbDragKindOf(g, -1), LimbDragKind::Ordinary);
    EXPECT_EQ(LimbDragKindOf(g, 20), LimbDragKind::Ordinary);
    // A second, smaller figure is not joined to the root.
    const BoneGraph two = MakeBoneGraph({1, 2, 2, 3, 4, 5}, 5);
    EXPECT_EQ(LimbDragKindOf(two, 0), LimbDragKind::Turn);
    EXPECT_EQ(LimbDragKindOf(two, 1), LimbDragKind::MoveFigure);
    EXPECT_EQ(LimbDragKindOf(two, 3), LimbDragKind::Ordinary);
    EXPECT_EQ(LimbDragKindOf(two, 4), LimbDragKind::Ordinary);
}

TEST(LimbDrag, TurnsTheLimbAboutItsParentTowardsTheCursor) {
    // A chain 0-1-2 along x: the root is 1 at the origin.
    const Frame frame = {At(-1, 0, 0.5f), At(0, 0, 0.25f), At(1, 0, -0.5f)};
    const BoneGraph g = MakeBoneGraph({1, 2, 2, 3}, 3);
    ASSERT_EQ(g.root, 1);
    const ViewState view = View();
    const ScreenPoint press = PointToScreen(frame[2], view); // (112, 201)
    struct Case {
        const char* name;
        int32_t dX, dY; // cursor travel in pixels
        float x, z;     // where point 2 ends
    } cases[] = {
        {"up and left to straight above the parent", 25, -25, 0, 1},
        {"straight up from the point: towards (1, 1)", 0, -25, static_cast<float>(std::sqrt(0.5)),
         static_cast<float>(std::sqrt(0.5))},
        {"far along its own direction: no turn", -100, 0, 1, 0},
        {"across the parent: half a turn", 50, 0, -1, 0},
        {"down", 25, 25, 0, -1},
    };
    for (const Case& c : cases) {
        const Frame f = LimbDragged(frame, g, 2, press, press.X + c.dX, press.Y + c.dY);
        EXPECT_NEAR(f[2].x, c.x, 1e-7) << c.name;
        EXPECT_NEAR(f[2].z, c.z, 1e-7) << c.name;
        EXPECT_EQ(f[2].y, -0.5f) << c.name;
        // The parent and the points before it stay put, bit for bit.
        EXPECT_TRUE(SameBits({f[0], f[1]}, {frame[0], frame[1]})) << c.name;
    }
}

// The same turn in each plane: the chain along the plane's across axis, the
// cursor up and left to straight above the parent on screen. The limb turns
// in the plane's two coordinates only; the depth stays bit for bit.
TEST(LimbDrag, TurnsAndMovesInTheViewsPlaneOnly) {
    const BoneGraph g = MakeBoneGraph({1, 2, 2, 3}, 3);
    for (const Plane plane : {Plane::Side, Plane::Front, Plane::Top}) {
        const int across = AcrossAxis(plane), up = UpAxis(plane), depth = DepthAxis(plane);
        Frame frame = {At(0.3f, 0.3f, 0.3f), At(0.3f, 0.3f, 0.3f), At(0.3f, 0.3f, 0.3f)};
        const float depths[3] = {0.5f, 0.123456789f, -0.7f};
        for (size_t v = 0; v < 3; ++v) {
            Coordinate(frame[v], across) = static_cast<float>(v) - 1;
            Coordinate(frame[v], up) = 0;
            Coordinate(frame[v], depth) = depths[v];
        }
        ViewState view = View();
        view.plane = plane;
        const ScreenPoint press = PointToScreen(frame[2], view);
        const ScreenPoint parent = PointToScreen(frame[1], view);
        const int what = static_cast<int>(plane);

        Frame f = LimbDragged(frame, g, 2, press, press.X + 25, press.Y - 25, 0, plane);
        // Straight above the parent on screen: up 1, or y -1 seen from above.
        EXPECT_NEAR(Coordinate(f[2], across), 0, 1e-7) << what;
        EXPECT_NEAR(Coordinate(f[2], up), UpSign(plane), 1e-7) << what;
        EXPECT_EQ(PointToScreen(f[2], view).X, parent.X) << what;
        EXPECT_EQ(PointToScreen(f[2], view).Y, parent.Y - 25) << what;
        EXPECT_TRUE(SameBits({f[0], f[1]}, {frame[0], frame[1]})) << what;
        for (size_t v = 0; v < 3; ++v)
            EXPECT_EQ(std::bit_cast<uint32_t>(Coordinate(f[v], depth)),
                      std::bit_cast<uint32_t>(depths[v]))
                << what << " point " << v;

        // The root moves the whole figure in the plane: 25 pixels right and
        // 25 down, a unit each way on screen.
        f = LimbDragged(frame, g, 1, parent, parent.X + 25, parent.Y + 25, 0, plane);
        for (size_t v = 0; v < 3; ++v) {
            EXPECT_EQ(Coordinate(f[v], across), Coordinate(frame[v], across) - 1) << what;
            EXPECT_EQ(Coordinate(f[v], up), Coordinate(frame[v], up) - UpSign(plane)) << what;
            EXPECT_EQ(std::bit_cast<uint32_t>(Coordinate(f[v], depth)),
                      std::bit_cast<uint32_t>(depths[v]))
                << what;
        }
    }
}

TEST(LimbDrag, TheRootMovesItsWholeFigureAndNothingElse) {
    // Figure 0-1-2 (root 1) and a separate bone 3-4.
    const Frame frame = {At(-1, 2), At(0, 2), At(1, 2, 3), At(5, 0), At(6, 0)};
    const BoneGraph g = MakeBoneGraph({1, 2, 2, 3, 4, 5}, 5);
    const ViewState view = View(7, -3);
    const ScreenPoint press = PointToScreen(frame[1], view);
    // 50 pixels right and 25 down: x lower by 2, z lower by 1, no snapping.
    const Frame f = LimbDragged(frame, g, 1, press, press.X + 50, press.Y + 25);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_EQ(f[v].x, frame[v].x - 2) << v;
        EXPECT_EQ(f[v].z, frame[v].z - 1) << v;
        EXPECT_EQ(f[v].y, frame[v].y) << v;
    }
    EXPECT_TRUE(SameBits({f[3], f[4]}, {frame[3], frame[4]}));
    // Zoomed, the travel is in the zoom's pixels: at 200 % and at 25 %.
    const Frame twice = LimbDragged(frame, g, 1, press, press.X + 50, press.Y + 25, 4);
    const Frame quarter = LimbDragged(frame, g, 1, press, press.X + 50, press.Y + 25, -8);
    EXPECT_EQ(twice[0].x, frame[0].x - 1);
    EXPECT_EQ(twice[0].z, frame[0].z - 0.5f);
    EXPECT_EQ(quarter[0].x, frame[0].x - 8);
    EXPECT_EQ(quarter[0].z, frame[0].z - 4);
}

TEST(LimbDrag, NoChangeWithoutTravelOrForTheOrdinaryDrag) {
    const Frame frame = {At(-1.013f, 0.37f, 0.1f), At(0.021f, 0.33f, 0.2f), At(0.97f, 0.3f, 0.3f),
                         At(0.4f, 3, 0),           At(0.5f, 3, 0),          At(0.45f, 3.5f, 0)};
    // A chain 0-1-2 and a loop 3-4-5 joined to it at 1.
    const BoneGraph g = MakeBoneGraph({1, 2, 2, 3, 2, 4, 4, 5, 5, 6, 6, 4}, 6);
    const ViewState view = View();
    for (int32_t v = 0; v < 6; ++v) {
        const ScreenPoint press = PointToScreen(frame[static_cast<size_t>(v)], view);
        // A press without travel changes nothing, not even by rounding.
        EXPECT_TRUE(SameBits(LimbDragged(frame, g, v, press, press.X, press.Y), frame)) << v;
        if (LimbDragKindOf(g, v) == LimbDragKind::Ordinary) {
            EXPECT_TRUE(SameBits(LimbDragged(frame, g, v, press, press.X + 9, press.Y - 4), frame))
                << v;
        }
    }
    // No direction to follow: the cursor on the parent, or a bone that runs
    // along y only.
    const Frame chain = {At(-1, 0), At(0, 0), At(1, 0), At(0, 0, 2)};
    const BoneGraph c = MakeBoneGraph({1, 2, 2, 3, 2, 4}, 4);
    ASSERT_EQ(c.root, 1);
    EXPECT_TRUE(SameBits(LimbDragged(chain, c, 2, {112, 201}, 137, 201), chain));
    EXPECT_TRUE(SameBits(LimbDragged(chain, c, 3, {137, 201}, 150, 180), chain));
}

// Random figures with random loops, random drags of every point: every bone
// keeps its 3-D length to float rounding, y never changes, the points not
// beyond the dragged one stay bit for bit, and the dragged point lies in the
// cursor's direction from its parent.
TEST(LimbDrag, KeepsEveryBoneLengthOnGeneratedFigures) {
    std::mt19937 random(2023);
    std::uniform_real_distribution<double> unit(0, 1);
    int turned = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const bool game = trial % 5 == 0;
        const size_t n = game ? 20 : 2 + random() % 30;
        std::vector<int32_t> bones = game ? kFigureBones : std::vector<int32_t>{};
        if (!game) {
            for (size_t v = 1; v < n; ++v) {
                bones.push_back(static_cast<int32_t>(random() % v + 1));
                bones.push_back(static_cast<int32_t>(v + 1));
            }
            for (size_t extra = random() % 3; extra > 0; --extra) { // loops
                bones.push_back(static_cast<int32_t>(random() % n + 1));
                bones.push_back(static_cast<int32_t>(random() % n + 1));
            }
        }
        Frame frame(n);
        for (threeval& p : frame)
            p = At(static_cast<float>(unit(random) * 8 - 4), static_cast<float>(unit(random) * 6),
                   static_cast<float>(unit(random) * 2 - 1));
        const BoneGraph g = MakeBoneGraph(bones, n);
        const ViewState view = View(static_cast<int32_t>(random() % 40) - 20, 0);
        for (int32_t v = 0; v < static_cast<int32_t>(n); ++v) {
            const LimbDragKind kind = LimbDragKindOf(g, v);
            if (kind == LimbDragKind::Ordinary)
                continue;
            const ScreenPoint press = PointToScreen(frame[static_cast<size_t>(v)], view);
            const int32_t X = press.X + static_cast<int32_t>(random() % 301) - 150;
            const int32_t Y = press.Y + static_cast<int32_t>(random() % 301) - 150;
            const Frame f = LimbDragged(frame, g, v, press, X, Y);
            const std::string name =
                "trial " + std::to_string(trial) + " point " + std::to_string(v);
            for (size_t i = 0; i + 1 < bones.size(); i += 2) {
                const size_t a = static_cast<size_t>(bones[i] - 1),
                             b = static_cast<size_t>(bones[i + 1] - 1);
                EXPECT_NEAR(BoneLength(f[a], f[b]), BoneLength(frame[a], frame[b]),
                            LengthRounding(f[a], f[b]) + LengthRounding(frame[a], frame[b]))
                    << name << " bone " << a << "-" << b;
            }
            // A drag on the core moves the whole figure.
            const std::vector<int32_t> beyond =
                PointsBeyond(g, kind == LimbDragKind::MoveFigure ? g.root : v);
            const std::set<int32_t> moved(beyond.begin(), beyond.end());
            for (size_t u = 0; u < n; ++u) {
                EXPECT_EQ(f[u].y, frame[u].y) << name;
                if (!moved.count(static_cast<int32_t>(u))) {
                    EXPECT_TRUE(SameBits({f[u]}, {frame[u]})) << name << " moved " << u;
                }
            }
            if (kind != LimbDragKind::Turn)
                continue;
            ++turned;
            // The cursor's direction from the parent: the target is the point
            // plus the cursor's travel, 0.04 a pixel, x mirrored, z up.
            const threeval& parent = frame[static_cast<size_t>(g.parent[static_cast<size_t>(v)])];
            const double tx = frame[static_cast<size_t>(v)].x + (press.X - X) * 0.04 - parent.x;
            const double tz = frame[static_cast<size_t>(v)].z + (press.Y - Y) * 0.04 - parent.z;
            const double dx = double{f[static_cast<size_t>(v)].x} - parent.x;
            const double dz = double{f[static_cast<size_t>(v)].z} - parent.z;
            const double along = std::hypot(dx, dz) * std::hypot(tx, tz);
            if (along > 1e-6) {
                EXPECT_NEAR((dx * tz - dz * tx) / along, 0, 1e-5) << name; // same line
                EXPECT_GT(dx * tx + dz * tz, 0) << name;                   // same side
            }
        }
    }
    EXPECT_GT(turned, 200); // the figures did have limbs to turn
}

// A point of the core moves the whole figure: the pointer's travel in the
// view's plane, by the nudge's rule, so values on the pixel grid stay on it.
TEST(FigureMoved, FollowsThePointerInEachPlaneAtEachZoom) {
    // A figure 0-1-2 (root 1) and a point on no bone; At takes x, z, y.
    const Frame frame = {At(0.08f, 5.16f, 0.2f), At(0, 2.84f, -0.28f), At(-0.16f, 3.36f, 0.6f),
                         At(1, 1, 1)};
    const BoneGraph g = MakeBoneGraph({1, 2, 2, 3}, 4);
    ASSERT_EQ(g.root, 1);
    const ScreenPoint press{100, 100};
    struct Case {
        const char* name;
        Plane plane;
        int32_t dX, dY, zoomStep; // pointer travel: right and down
        float x, y, z;            // where point 0 ends
    } cases[] = {
        {"side, a pixel right lowers x", Plane::Side, 1, 0, 0, 0.04f, 0.2f, 5.16f},
        {"side, a pixel down lowers z", Plane::Side, 0, 1, 0, 0.08f, 0.2f, 5.12f},
        {"side, a unit left and up", Plane::Side, -25, -25, 0, 1.08f, 0.2f, 6.16f},
        {"front, a unit right lowers y", Plane::Front, 25, 0, 0, 0.08f, -0.8f, 5.16f},
        {"front, a pixel up raises z", Plane::Front, 0, -1, 0, 0.08f, 0.2f, 5.2f},
        {"top, a unit down raises y", Plane::Top, 0, 25, 0, 0.08f, 1.2f, 5.16f},
        {"top, two pixels right lower x", Plane::Top, 2, 0, 0, 0.0f, 0.2f, 5.16f},
        {"side at 200 %: half the units", Plane::Side, 2, 0, 4, 0.04f, 0.2f, 5.16f},
        {"side at 25 %: four times the units", Plane::Side, 1, 0, -8, -0.08f, 0.2f, 5.16f},
    };
    for (const Case& c : cases) {
        const Frame f =
            FigureMoved(frame, g, c.plane, press, press.X + c.dX, press.Y + c.dY, c.zoomStep);
        EXPECT_EQ(f[0].x, c.x) << c.name;
        EXPECT_EQ(f[0].y, c.y) << c.name;
        EXPECT_EQ(f[0].z, c.z) << c.name;
        // The point on no bone stays, and so does every depth coordinate.
        EXPECT_TRUE(SameBits({f[3]}, {frame[3]})) << c.name;
        const int depth = DepthAxis(c.plane);
        for (size_t v = 0; v < 3; ++v)
            EXPECT_EQ(std::bit_cast<uint32_t>(Coordinate(f[v], depth)),
                      std::bit_cast<uint32_t>(Coordinate(frame[v], depth)))
                << c.name << " point " << v;
        // The pointer back at the press: every point as it was.
        EXPECT_TRUE(
            SameBits(FigureMoved(frame, g, c.plane, press, press.X, press.Y, c.zoomStep), frame))
            << c.name;
    }
    // Without bones there is no figure to move.
    EXPECT_TRUE(
        SameBits(FigureMoved(frame, MakeBoneGraph({}, 4), Plane::Side, press, 120, 80), frame));
}

// The demo's walk, every frame dragged by its core in every view at several
// zooms: the shape is kept, the depth untouched, the grid kept.
TEST(FigureMoved, KeepsTheDemoFigureWholeInEveryPlane) {
    Document walk;
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
    ASSERT_TRUE(ReadObjectFile(walk, demo + "objects/trovak.qf", LoadMode::Skeleton));
    ASSERT_TRUE(ReadObjectFile(walk, demo + "anims/walk.qfa", LoadMode::Document));
    const std::vector<int32_t>& bones = ShownBones(walk);
    const BoneGraph g = MakeBoneGraph(bones, 20);
    // The shortest decimal of a value, in 25ths of a unit: whole on the grid.
    const auto onGrid = [](float v) {
        char text[32];
        const char* end = std::to_chars(text, text + sizeof text, v).ptr;
        double decimal = 0;
        std::from_chars(text, end, decimal);
        return std::fabs(decimal * 25 - std::round(decimal * 25)) < 1e-9;
    };
    const ScreenPoint press{140, 90};
    int checked = 0;
    for (const Frame& frame : walk.frames)
        for (const Plane plane : {Plane::Side, Plane::Front, Plane::Top})
            for (const int32_t zoom : {-8, -3, 0, 5, 16})
                for (const auto& [dX, dY] : {std::pair{1, 0}, {0, -1}, {10, 10}, {-37, 123}}) {
                    const Frame f =
                        FigureMoved(frame, g, plane, press, press.X + dX, press.Y + dY, zoom);
                    const std::string name = "zoom " + std::to_string(zoom) + " plane " +
                                             std::to_string(static_cast<int>(plane)) + " by " +
                                             std::to_string(dX) + "," + std::to_string(dY);
                    for (size_t b = 0; b + 1 < bones.size(); b += 2) {
                        const size_t i = static_cast<size_t>(bones[b] - 1),
                                     j = static_cast<size_t>(bones[b + 1] - 1);
                        EXPECT_NEAR(BoneLength(f[i], f[j]), BoneLength(frame[i], frame[j]),
                                    LengthRounding(f[i], f[j]) + LengthRounding(frame[i], frame[j]))
                            << name << " bone " << i << "-" << j;
                    }
                    const int depth = DepthAxis(plane);
                    for (size_t v = 0; v < 20; ++v) {
                        EXPECT_EQ(std::bit_cast<uint32_t>(Coordinate(f[v], depth)),
                                  std::bit_cast<uint32_t>(Coordinate(frame[v], depth)))
                            << name;
                        if (g.figureRoot[v] != g.root) {
                            EXPECT_TRUE(SameBits({f[v]}, {frame[v]})) << name << " point " << v;
                            continue;
                        }
                        EXPECT_FALSE(SameBits({f[v]}, {frame[v]})) << name << " point " << v;
                        if (zoom != 0)
                            continue;
                        for (const int axis : {AcrossAxis(plane), UpAxis(plane)}) {
                            if (onGrid(Coordinate(frame[v], axis))) {
                                EXPECT_TRUE(onGrid(Coordinate(f[v], axis)))
                                    << name << " point " << v << ": " << Coordinate(f[v], axis);
                            }
                        }
                    }
                    ++checked;
                }
    EXPECT_GT(checked, 1000);
}

TEST(LimbDrag, ThePressSaysWhatItWillDo) {
    const BoneGraph g = MakeBoneGraph(kFigureBones, 20);
    struct Case {
        int32_t point;
        bool shift;
        const char* text;
    } cases[] = {
        {6, false, "move the figure"}, // the root, the right torso
        {4, false, "move the figure"}, // the core: a hip
        {9, true, "move the figure"},  // a shoulder, Shift or not
        {12, false, "turn Left arm about Left shoulder"},
        {12, true, "turn Left arm about Left shoulder"}, // one bone from the core
        {15, false, "turn Left hand about Left arm"},
        {15, true, "place Left hand, bending Left arm"},
        {0, true, "place Left foot, bending Left leg lower"},
        {19, true, "turn Left special about Left hand"}, // three bones from the core
        {11, true, "turn Head about Neck-bottom"},
        {16, false, "move Left ground point"}, // on no bone: the ordinary drag
        {-1, false, ""},
        {20, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimbPressText(g, c.point, c.shift), c.text) << c.point;
    // Other figures by the numbers the points list shows.
    const BoneGraph chain = MakeBoneGraph({1, 2, 2, 3}, 3);
    EXPECT_EQ(LimbPressText(chain, 0), "turn point 0 about point 1");
    EXPECT_EQ(LimbPressText(chain, 1), "move the figure");
}

TEST(Flip, MirrorsAboutTheMiddleOfTheXRange) {
    const bool T = true, F = false;
    struct Case {
        const char* name;
        std::vector<float> xs;
        Selection selected;
        std::vector<float> expected;
    } cases[] = {
        {"whole frame when none selected", {1, 2, 4}, {}, {4, 3, 1}},
        {"whole frame, all flags off", {1, 2, 4}, {F, F, F}, {4, 3, 1}},
        {"only the selected points, about their own middle", {1, 2, 4}, {T, F, T}, {4, 2, 1}},
        {"the middle of the selected range, not of the frame",
         {-3, 0.5f, 1.5f, 10},
         {F, T, T, F},
         {-3, 1.5f, 0.5f, 10}},
        {"one point stays", {7, 2}, {T, F}, {7, 2}},
        {"negative values", {-1, -2, -6}, {}, {-6, -5, -1}},
        {"selection entries past the frame are skipped", {1, 5}, {F, F, T}, {5, 1}},
    };
    for (const Case& c : cases) {
        Frame frame;
        for (size_t i = 0; i < c.xs.size(); ++i)
            frame.push_back(At(c.xs[i], static_cast<float>(i) + 0.5f, -static_cast<float>(i)));
        FlipPoints(frame, c.selected);
        for (size_t i = 0; i < frame.size(); ++i) {
            EXPECT_EQ(frame[i].x, c.expected[i]) << c.name << " point " << i;
            EXPECT_EQ(frame[i].z, static_cast<float>(i) + 0.5f) << c.name;
            EXPECT_EQ(frame[i].y, -static_cast<float>(i)) << c.name;
        }
    }
    Frame empty;
    FlipPoints(empty, {});
    EXPECT_TRUE(empty.empty());
}

TEST(SwapSides, ThePairsAreTheNamesThatDifferInLeftAndRight) {
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, 1}, {2, 3}, {4, 5}, {6, 7}, {9, 10}, {12, 13}, {14, 15}, {16, 17}, {18, 19}};
    const auto pairs = SidePairs();
    EXPECT_EQ(pairs, expected);
    std::set<int32_t> paired;
    for (const auto& [a, b] : pairs) {
        std::string left(pointNames[static_cast<size_t>(a)]);
        std::string right(pointNames[static_cast<size_t>(b)]);
        if (left.find("Left") == std::string::npos)
            std::swap(left, right);
        EXPECT_EQ(left.substr(0, 4) + right.substr(5), "Left" + right.substr(5)) << left;
        EXPECT_EQ("Right" + left.substr(4), right);
        paired.insert(a);
        paired.insert(b);
    }
    for (size_t i = 0; i < pointNames.size(); ++i) {
        const bool sided = pointNames[i].find("Left") != std::string_view::npos ||
                           pointNames[i].find("Right") != std::string_view::npos;
        EXPECT_EQ(paired.count(static_cast<int32_t>(i)) == 1, sided) << pointNames[i];
    }
}

TEST(SwapSides, ExchangesXAndZAndKeepsY) {
    Frame frame;
    for (int i = 0; i < 20; ++i)
        frame.push_back(At(static_cast<float>(i), 100.0f + i, -static_cast<float>(i)));
    struct Case {
        const char* name;
        Selection selected;
        std::set<int32_t> swapped; // points whose x and z come from their partner
    } cases[] = {
        {"none selected: every pair",
         {},
         {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"a selected point swaps its pair", {false, true}, {0, 1}},
        {"Head alone swaps nothing", Selection(20, false), {}},
    };
    cases[2].selected[11] = true;
    for (const Case& c : cases) {
        Frame f = frame;
        ASSERT_TRUE(SwapSides(f, c.selected)) << c.name;
        std::map<int32_t, int32_t> partner;
        for (const auto& [a, b] : SidePairs()) {
            partner[a] = b;
            partner[b] = a;
        }
        for (int32_t i = 0; i < 20; ++i) {
            const size_t from =
                c.swapped.count(i) ? static_cast<size_t>(partner[i]) : static_cast<size_t>(i);
            EXPECT_EQ(f[static_cast<size_t>(i)].x, frame[from].x) << c.name << " " << i;
            EXPECT_EQ(f[static_cast<size_t>(i)].z, frame[from].z) << c.name << " " << i;
            EXPECT_EQ(f[static_cast<size_t>(i)].y, frame[static_cast<size_t>(i)].y) << c.name;
        }
        // Twice is no change.
        SwapSides(f, c.selected);
        EXPECT_TRUE(SameBits(f, frame)) << c.name;
    }
    // Only the 20-point figure offers it.
    for (const size_t n : {0u, 19u, 21u}) {
        Frame other(n, At(1, 2, 3));
        other.resize(n);
        if (n > 1)
            other[1] = At(4, 5, 6);
        const Frame before = other;
        EXPECT_FALSE(CanSwapSides(other)) << n;
        EXPECT_FALSE(SwapSides(other, {})) << n;
        EXPECT_TRUE(SameBits(other, before)) << n;
    }
    EXPECT_TRUE(CanSwapSides(frame));
}

} // namespace
} // namespace qfa
