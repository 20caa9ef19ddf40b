// In-betweens: straight and eased against hand-computed values, keep-lengths
// against bone lengths and angles worked out here, and the refusals.

#include "document/Tween.h"

#include "support/BoneLengths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace qfa {
namespace {

threeval P(float x, float y, float z) {
    threeval p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

using test::BoneLength;
using test::LengthRounding;

TEST(Tween, PositionsAreEvenOrSmoothlyStepped) {
    struct Case {
        int k, count;
        bool ease;
        double t;
    } cases[] = {
        {1, 1, false, 0.5}, {1, 3, false, 0.25},   {2, 3, false, 0.5},       {3, 3, false, 0.75},
        {1, 1, true, 0.5},  {1, 3, true, 0.15625}, {2, 3, true, 0.5},        {3, 3, true, 0.84375},
        {1, 4, false, 0.2}, {1, 4, true, 0.104},   {999, 999, false, 0.999},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TweenPosition(c.k, c.count, c.ease), c.t, 1e-15)
            << c.k << "/" << c.count << (c.ease ? " eased" : "");
}

TEST(Tween, StraightMovesEveryPointOnALine) {
    // Values chosen so that every in-between is exact in single precision.
    struct Case {
        const char* name;
        int count;
        bool ease;
        std::vector<float> expected; // x of point 0 in each in-between; y = -x / 2, z = x + 1
    } cases[] = {
        {"one, halfway", 1, false, {8}},
        {"three, evenly", 3, false, {4, 8, 12}},
        {"three, eased", 3, true, {2.5f, 8, 13.5f}},
        {"seven, evenly", 7, false, {2, 4, 6, 8, 10, 12, 14}},
    };
    for (const Case& c : cases) {
        Document d;
        d.frames = {{P(0, 0, 1), P(5, 5, 5)}, {P(16, -8, 17), P(5, 5, 5)}};
        d.fileConstraints = {1, 2}; // straight takes no notice of bones
        InsertInBetweens(d, 0, 1, c.count, {TweenBlend::Straight, c.ease});
        ASSERT_EQ(d.frames.size(), c.expected.size() + 2) << c.name;
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const threeval& p = d.frames[k + 1][0];
            EXPECT_EQ(p.x, c.expected[k]) << c.name << " frame " << k + 2;
            EXPECT_EQ(p.y, -c.expected[k] / 2) << c.name;
            EXPECT_EQ(p.z, c.expected[k] + 1) << c.name;
            EXPECT_EQ(p.originX, p.x);
            EXPECT_EQ(p.originY, p.y);
            EXPECT_EQ(p.originZ, p.z);
            const threeval& still = d.frames[k + 1][1];
            EXPECT_EQ(still.x, 5);
            EXPECT_EQ(still.y, 5);
            EXPECT_EQ(still.z, 5);
        }
        EXPECT_EQ(d.frames.back()[0].x, 16) << c.name; // the target keeps its place after them
    }
}

// The new frames take the place of the frames between the two; to the next
// frame, they go in between. "From frame 3 to frame 6 with 2 frames" once
// gave 3, new, new, 4, 5, 6.
TEST(Tween, ReplacesTheFramesBetweenTheCurrentFrameAndTheTarget) {
    struct Case {
        const char* name;
        int32_t from, to;
        int count;
        std::vector<float> xs;       // x of the one point of each frame after
        std::vector<float> replaced; // x of the frames taken out
    } cases[] = {
        {"frame 3 to frame 6, two frames", 2, 5, 2, {0, 1, 3, 5, 7, 9, 10}, {100, 101}},
        {"to the next frame: in between", 1, 2, 3, {0, 1, 1.5f, 2, 2.5f, 3, 100, 101, 9, 10}, {}},
        {"more new frames than old", 0, 2, 5, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 100, 101, 9, 10}, {1}},
        {"fewer new frames than old", 0, 6, 1, {0, 5, 10}, {1, 3, 100, 101, 9}},
        {"from the first to the last", 0, 6, 4, {0, 2, 4, 6, 8, 10}, {1, 3, 100, 101, 9}},
    };
    for (const Case& c : cases) {
        Document d;
        d.frames.clear();
        for (const float x : {0.0f, 1.0f, 3.0f, 100.0f, 101.0f, 9.0f, 10.0f})
            d.frames.push_back({P(x, 0, 0)});
        const std::vector<Frame> replaced = InsertInBetweens(d, c.from, c.to, c.count, {});
        std::vector<float> xs, out;
        for (const Frame& f : d.frames)
            xs.push_back(f[0].x);
        for (const Frame& f : replaced)
            out.push_back(f[0].x);
        EXPECT_EQ(xs, c.xs) << c.name;
        EXPECT_EQ(out, c.replaced) << c.name;
    }
}

// A two-point figure whose bone turns from angle a to angle b (degrees, in the
// view plane from +x towards +z): the in-between's bone angle.
TEST(Tween, KeepLengthsTurnsEachBoneTheShorterWayRound) {
    struct Case {
        double from, to;
        int count, k;
        bool ease;
        double expected;
    } cases[] = {
        {0, 90, 1, 1, false, 45},      {350, 10, 1, 1, false, 0},  {10, 350, 1, 1, false, 0},
        {170, -170, 1, 1, false, 180}, {0, 270, 1, 1, false, -45}, {0, 90, 2, 1, false, 30},
        {0, 90, 3, 1, true, 14.0625},  {90, 90, 4, 2, false, 90},  {0, 180, 1, 1, false, 90},
    };
    const double r = 2;
    for (const Case& c : cases) {
        const double a = c.from * std::numbers::pi / 180, b = c.to * std::numbers::pi / 180;
        Document d;
        d.frames = {{P(1, 0, 1), P(static_cast<float>(1 + r * std::cos(a)), 0,
                                   static_cast<float>(1 + r * std::sin(a)))},
                    {P(1, 0, 1), P(static_cast<float>(1 + r * std::cos(b)), 0,
                                   static_cast<float>(1 + r * std::sin(b)))}};
        d.skeletonConstraints = {2, 1};
        InsertInBetweens(d, 0, 1, c.count, {TweenBlend::KeepLengths, c.ease});
        const Frame& f = d.frames[static_cast<size_t>(c.k)];
        const double e = c.expected * std::numbers::pi / 180;
        const std::string name = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_NEAR(f[1].x, 1 + r * std::cos(e), 1e-6) << name;
        EXPECT_NEAR(f[1].z, 1 + r * std::sin(e), 1e-6) << name;
        EXPECT_EQ(f[0].x, 1) << name;
        EXPECT_EQ(f[0].z, 1) << name;
    }
}

TEST(Tween, KeepLengthsBlendsLengthsThatDifferAndYStraight) {
    // The bone grows from 1 to 3 and rises from y 0 to y 2 at its far end.
    Document d;
    d.frames = {{P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 0), P(-3, 0, 0)}};
    d.fileConstraints = {1, 2};
    InsertInBetweens(d, 0, 1, 1, {TweenBlend::KeepLengths, false});
    // Half a turn goes from +x towards +z; the length is halfway, 2.
    EXPECT_NEAR(d.frames[1][1].x, 0, 1e-6);
    EXPECT_NEAR(d.frames[1][1].z, 2, 1e-6);

    d.frames = {{P(0, 0, 0), P(0, 0, 2)}, {P(0, 0, 0), P(0, 2, 0)}};
    InsertInBetweens(d, 0, 1, 1, {TweenBlend::KeepLengths, false});
    // y halfway, 1; the rest of the length 2 lies in the view plane.
    EXPECT_EQ(d.frames[1][1].y, 1);
    EXPECT_NEAR(BoneLength(d.frames[1][0], d.frames[1][1]), 2, 1e-6);
    EXPECT_NEAR(d.frames[1][1].z, std::sqrt(3.0), 1e-6);
}

// A random tree whose bones have the same 3-D lengths in both frames but other
// angles and other rises in y; every in-between keeps every length.
TEST(Tween, KeepLengthsKeepsEveryBoneOfRandomFigures) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const size_t n = 2 + random() % 25;
        std::vector<int32_t> bones;
        std::vector<size_t> parent(n, 0);
        Frame a(n), b(n);
        a[0] = P(static_cast<float>(unit(random) * 10 - 5), static_cast<float>(unit(random)),
                 static_cast<float>(unit(random) * 4));
        b[0] = P(static_cast<float>(unit(random) * 10 - 5), static_cast<float>(unit(random)),
                 static_cast<float>(unit(random) * 4));
        for (size_t v = 1; v < n; ++v) {
            parent[v] = random() % v;
            bones.push_back(static_cast<int32_t>(parent[v] + 1));
            bones.push_back(static_cast<int32_t>(v + 1));
            const double length = 0.2 + unit(random) * 2;
            for (Frame* f : {&a, &b}) {
                const double rise = (unit(random) * 2 - 1) * length;
                const double plane = std::sqrt(length * length - rise * rise);
                const double angle = unit(random) * 2 * std::numbers::pi;
                const threeval& p = (*f)[parent[v]];
                (*f)[v] = P(static_cast<float>(p.x + plane * std::cos(angle)),
                            static_cast<float>(p.y + rise),
                            static_cast<float>(p.z + plane * std::sin(angle)));
            }
        }
        const int count = 1 + static_cast<int>(random() % 6);
        const bool ease = random() % 2;
        for (int k = 1; k <= count; ++k) {
            const double s = TweenPosition(k, count, ease);
            const Frame f = BlendFrames(a, b, s, bones, TweenBlend::KeepLengths);
            for (size_t v = 0; v < n; ++v) {
                // y always moves on a straight line.
                EXPECT_EQ(f[v].y, static_cast<float>(a[v].y + (double{b[v].y} - a[v].y) * s));
                if (v == 0)
                    continue;
                const double la = BoneLength(a[parent[v]], a[v]),
                             lb = BoneLength(b[parent[v]], b[v]);
                EXPECT_NEAR(BoneLength(f[parent[v]], f[v]), la + (lb - la) * s,
                            LengthRounding(f[parent[v]], f[v]) +
                                LengthRounding(a[parent[v]], a[v]) +
                                LengthRounding(b[parent[v]], b[v]))
                    << "trial " << trial << " bone to " << v;
            }
        }
    }
}

// The game's figure has loops in its torso. Turned and moved as a whole, every
// bone keeps its length in the in-betweens, the loops' bones too, and the
// centre moves on a straight line.
TEST(Tween, KeepLengthsOnTheGameFigureTurnedAsAWhole) {
    const std::vector<int32_t> bones = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                        7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                        10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 50; ++trial) {
        Frame a(20), b(20);
        const double turn = unit(random) * 2 * std::numbers::pi;
        const double moveX = unit(random) * 4 - 2, moveZ = unit(random) * 2;
        for (size_t v = 0; v < 20; ++v) {
            a[v] = P(static_cast<float>(unit(random) * 2 - 1), static_cast<float>(unit(random)),
                     static_cast<float>(unit(random) * 5));
            b[v] = P(static_cast<float>(std::cos(turn) * a[v].x - std::sin(turn) * a[v].z + moveX),
                     a[v].y,
                     static_cast<float>(std::sin(turn) * a[v].x + std::cos(turn) * a[v].z + moveZ));
        }
        Document d;
        d.frames = {a, b};
        d.skeletonConstraints = bones;
        InsertInBetweens(d, 0, 1, 5, {TweenBlend::KeepLengths, true});
        for (size_t k = 1; k <= 5; ++k)
            for (size_t i = 0; i + 1 < bones.size(); i += 2) {
                const size_t u = static_cast<size_t>(bones[i] - 1),
                             v = static_cast<size_t>(bones[i + 1] - 1);
                EXPECT_NEAR(BoneLength(d.frames[k][u], d.frames[k][v]), BoneLength(a[u], a[v]),
                            1e-5)
                    << "trial " << trial << " frame " << k << " bone " << u << "-" << v;
            }
    }
}

TEST(Tween, PointsOnNoBoneMoveStraight) {
    Document d;
    d.frames = {{P(0, 0, 0), P(1, 0, 0), P(0, 0, 0)}, {P(0, 0, 0), P(0, 0, 1), P(4, 2, 8)}};
    d.fileConstraints = {1, 2};
    InsertInBetweens(d, 0, 1, 1, {TweenBlend::KeepLengths, false});
    EXPECT_EQ(d.frames[1][2].x, 2);
    EXPECT_EQ(d.frames[1][2].y, 1);
    EXPECT_EQ(d.frames[1][2].z, 4);
}

TEST(Tween, RefusalsSayWhyAndChangeNothing) {
    struct Case {
        const char* name;
        int32_t from, to;
        int count;
        std::string message;
    } cases[] = {
        {"point counts differ", 1, 2, 1,
         "Cannot make in-betweens: frame 2 has 2 points and frame 3 has 1 point."},
        {"from the last frame", 3, 3, 1,
         "In-betweens need a frame after the current one: frame 4 is the last."},
        {"no such frame", 7, 8, 1, "There is no frame 8: the animation has frames 1 to 4."},
        {"one frame left to aim at", 2, 2, 1, "The target frame must be frame 4."},
        {"target not after", 1, 1, 1, "The target frame must be one of frames 3 to 4."},
        {"target before", 1, 0, 1, "The target frame must be one of frames 3 to 4."},
        {"target past the end", 1, 4, 1, "The target frame must be one of frames 3 to 4."},
        {"none", 0, 1, 0, "The number of in-betweens must be from 1 to 999."},
        {"a thousand", 0, 1, 1000, "The number of in-betweens must be from 1 to 999."},
    };
    for (const Case& c : cases) {
        Document d;
        d.frames = {{P(0, 0, 0), P(1, 1, 1)}, {P(0, 0, 0), P(1, 1, 1)}, {P(2, 2, 2)}, {P(3, 3, 3)}};
        const Document before = d;
        try {
            InsertInBetweens(d, c.from, c.to, c.count, {});
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const TweenError& e) {
            EXPECT_EQ(e.text(), c.message) << c.name;
        }
        EXPECT_EQ(d.frames.size(), before.frames.size()) << c.name;
    }
}

// Bones near the edge of the float range: keeping their lengths would put
// points past it, and a frame with such a point can never be saved.
TEST(Tween, KeepLengthsRefusesFramesThatWouldHoldNonFiniteNumbers) {
    const float big = std::numeric_limits<float>::max();
    Document d;
    d.frames = {
        {P(0, 0, 0), P(big, 0, 0)}, {P(0, 0, 0), P(-big, 0, big)}, {P(1, 1, 1), P(2, 2, 2)}};
    d.fileConstraints = {1, 2};
    const Document before = d;
    try {
        InsertInBetweens(d, 0, 1, 3, {TweenBlend::KeepLengths, false});
        ADD_FAILURE() << "not refused";
    } catch (const TweenError& e) {
        EXPECT_EQ(e.text(), "Cannot make in-betweens: point 2 of the new frame 3 would have a "
                            "coordinate that is not a finite number, which no file can hold.");
    }
    ASSERT_EQ(d.frames.size(), before.frames.size());
    for (size_t f = 0; f < d.frames.size(); ++f)
        for (size_t i = 0; i < d.frames[f].size(); ++i)
            EXPECT_EQ(d.frames[f][i].x, before.frames[f][i].x);
    // Straight, the same frames blend without leaving the range.
    InsertInBetweens(d, 0, 1, 3, {TweenBlend::Straight, false});
    EXPECT_EQ(d.frames.size(), 6u);
}

} // namespace
} // namespace qfa
