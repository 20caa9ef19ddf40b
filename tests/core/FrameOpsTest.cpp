// Commands on a range of frames: each operation over ranges at the start, in
// the middle and at the end, one frame and the whole animation; retime and
// loop against values worked out by hand; ragged frames; the refusals; and
// the splice taken back to the exact bytes of the file.

#include "document/FrameOps.h"
#include "document/BoneGraph.h"
#include "document/PoseClipboard.h"
#include "document/TextFormat.h"
#include "document/Tween.h"

#include "support/BoneLengths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qfa {
namespace {

// Compares the stored bits rather than using ==, so 0.0f and -0.0f count as different and any
// float that differs at all fails; every "bit for bit" check below rests on this.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Sets each coordinate and its origin to the same value, so frames built here agree in all six
// fields that ExpectSameFrame compares.
threeval P(float x, float y, float z) {
    threeval p;
    p.x = p.originX = x;
    p.y = p.originY = y;
    p.z = p.originZ = z;
    return p;
}

// `count` frames of two points; frame k is tagged k + 1 (1-based, as the user
// counts): point 0 at (tag, 0, 0), point 1 at (tag, 1, 2 * tag).
Document Tagged(int count) {
    Document d;
    // Clearing first leaves exactly `count` frames, whatever a default Document starts with;
    // Tagged(3), for instance, puts point 1 at (1, 1, 2), (2, 1, 4) and (3, 1, 6).
    d.frames.clear();
    for (int k = 1; k <= count; ++k)
        d.frames.push_back({P(static_cast<float>(k), 0, 0),
                            P(static_cast<float>(k), 1, 2.0f * static_cast<float>(k))});
    return d;
}

std::vector<int> Tags(const Document& d) {
    // The tag is point 0's x cast to int, which truncates; for the positive x used here that
    // rounds down, so a blend halfway between tags 2 and 3 (x = 2.5) reads as 2.
    std::vector<int> tags;
    for (const Frame& f : d.frames)
        tags.push_back(static_cast<int>(f[0].x));
    return tags;
}

Document Applied(Document d, FrameRange range, FrameOp op, int count = 0) {
    // Takes the document by value, so the caller's document stays as it was; count defaults to 0
    // for the operations that read no count.
    FrameOpOptions options;
    options.count = count;
    // Plans the splice on the copy and applies it at once; the removed frames that ApplySplice
    // returns are not needed here.
    ApplySplice(d, PlanFrameOp(d, range, op, options));
    return d;
}

TEST(FrameOps, EachOperationOverRangesAnywhere) {
    // Six frames 1..6; ranges 0-based here, tags 1-based.
    struct Case {
        const char* name;
        FrameRange range;
        FrameOp op;
        int count;
        // Expected 1-based tags afterwards; an empty list marks the case checked by size instead,
        // since six frames held 100 times would need 600 tags.
        std::vector<int> tags;
        // The frames the output spans afterwards, 0-based. After a delete it is the one frame now
        // standing where the range began, or the new last frame when the range ran to the end:
        // deleting {4, 5} of six leaves {3, 3}.
        FrameRange result;
    } cases[] = {
        {"delete at the start", {0, 1}, FrameOp::Delete, 0, {3, 4, 5, 6}, {0, 0}},
        {"delete in the middle", {2, 3}, FrameOp::Delete, 0, {1, 2, 5, 6}, {2, 2}},
        {"delete at the end", {4, 5}, FrameOp::Delete, 0, {1, 2, 3, 4}, {3, 3}},
        {"delete one frame", {3, 3}, FrameOp::Delete, 0, {1, 2, 3, 5, 6}, {3, 3}},
        {"duplicate at the start", {0, 1}, FrameOp::Duplicate, 0, {1, 2, 1, 2, 3, 4, 5, 6}, {2, 3}},
        {"duplicate in the middle",
         {2, 3},
         FrameOp::Duplicate,
         0,
         {1, 2, 3, 4, 3, 4, 5, 6},
         {4, 5}},
        {"duplicate at the end", {4, 5}, FrameOp::Duplicate, 0, {1, 2, 3, 4, 5, 6, 5, 6}, {6, 7}},
        {"duplicate one frame", {2, 2}, FrameOp::Duplicate, 0, {1, 2, 3, 3, 4, 5, 6}, {3, 3}},
        {"duplicate everything",
         {0, 5},
         FrameOp::Duplicate,
         0,
         {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6},
         {6, 11}},
        {"reverse at the start", {0, 2}, FrameOp::Reverse, 0, {3, 2, 1, 4, 5, 6}, {0, 2}},
        {"reverse in the middle", {1, 4}, FrameOp::Reverse, 0, {1, 5, 4, 3, 2, 6}, {1, 4}},
        {"reverse at the end", {3, 5}, FrameOp::Reverse, 0, {1, 2, 3, 6, 5, 4}, {3, 5}},
        {"reverse everything", {0, 5}, FrameOp::Reverse, 0, {6, 5, 4, 3, 2, 1}, {0, 5}},
        {"hold at the start", {0, 1}, FrameOp::Hold, 2, {1, 1, 2, 2, 3, 4, 5, 6}, {0, 3}},
        {"hold in the middle", {2, 3}, FrameOp::Hold, 3, {1, 2, 3, 3, 3, 4, 4, 4, 5, 6}, {2, 7}},
        {"hold at the end", {5, 5}, FrameOp::Hold, 2, {1, 2, 3, 4, 5, 6, 6}, {5, 6}},
        {"hold everything 100 times", {0, 5}, FrameOp::Hold, 100, {}, {0, 599}},
        // Retime: on whole old times the old frames come back as they are.
        {"retime to fewer, at the start", {0, 4}, FrameOp::Retime, 3, {1, 3, 5, 6}, {0, 2}},
        {"retime one frame", {2, 2}, FrameOp::Retime, 3, {1, 2, 3, 3, 3, 4, 5, 6}, {2, 4}},
        {"retime everything to two", {0, 5}, FrameOp::Retime, 2, {1, 6}, {0, 1}},
        {"loop in the middle", {1, 3}, FrameOp::Loop, 1, {1, 2, 3, 4, 3, 5, 6}, {1, 4}},
        {"loop at the end", {3, 5}, FrameOp::Loop, 3, {1, 2, 3, 4, 5, 6, 5, 5, 4}, {3, 8}},
    };
    // A retime puts new frame j at old index first + j * (last - first) / (count - 1): {0, 4} to 3
    // gives 0, 2 and 4, tags 1, 3 and 5. A loop adds count frames after the range, blended from
    // its last frame back towards its first at (j + 1) / (count + 1): {3, 5} with 3 gives x = 5.5,
    // 5 and 4.5 between tags 6 and 4, read as 5, 5 and 4.
    for (const Case& c : cases) {
        const Document before = Tagged(6);
        FrameOpOptions options;
        options.count = c.count;
        // Planning reads the document through a const reference and only describes the change, so
        // the result range is checked before anything moves.
        const FrameSplice splice = PlanFrameOp(before, c.range, c.op, options);
        EXPECT_EQ(splice.result, c.result) << c.name;
        // Applied plans again on its own copy; `before` stays the six tagged frames.
        const Document after = Applied(before, c.range, c.op, c.count);
        if (c.tags.empty()) {
            // Each of the six frames stands 100 times in a row: indices 0 to 99 hold tag 1 and
            // index 100 starts tag 2.
            EXPECT_EQ(after.frames.size(), 600u) << c.name;
            EXPECT_EQ(Tags(after)[99], 1) << c.name;
            EXPECT_EQ(Tags(after)[100], 2) << c.name;
            continue;
        }
        // A blended frame's tag is its x rounded down: only whole tags are exact.
        EXPECT_EQ(Tags(after), c.tags) << c.name;
        // The result names frames that exist.
        EXPECT_LT(static_cast<size_t>(c.result.last), after.frames.size()) << c.name;
    }
}

TEST(FrameOps, RetimeBlendsBetweenTheTwoOldFramesAroundEachNewOne) {
    // Frames x = 0, 12, 24, 36 (frame k at 12k); the whole range retimed.
    Document d;
    // Starting from no frames, the range {0, 3} below covers exactly the four frames built here.
    d.frames.clear();
    for (int k = 0; k < 4; ++k)
        d.frames.push_back({P(12.0f * static_cast<float>(k), 0, -12.0f * static_cast<float>(k))});
    struct Case {
        const char* name;
        int count;
        bool ease;
        std::vector<double> x;
    } cases[] = {
        // u = j * 3 / 6: halves.
        {"doubled and one", 7, false, {0, 6, 12, 18, 24, 30, 36}},
        // Halfway the smooth step is a half too.
        {"doubled and one, eased", 7, true, {0, 6, 12, 18, 24, 30, 36}},
        // u = j * 3 / 4 = 0, 0.75, 1.5, 2.25, 3.
        {"five", 5, false, {0, 9, 18, 27, 36}},
        // s = 0.75 eases to 0.84375, 0.5 stays, 0.25 to 0.15625.
        {"five, eased", 5, true, {0, 10.125, 18, 25.875, 36}},
        {"slower, to ten", 10, false, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
    };
    for (const Case& c : cases) {
        FrameOpOptions options;
        options.count = c.count;
        options.tween.ease = c.ease;
        // The range {0, 3} spans three old steps, so new frame j of n sits at old time j * 3 / (n
        // - 1); retimed to ten, frame 1 sits a third of the way from x = 0 to 12, giving 4. Easing
        // changes only the fraction within a step: 0.75 becomes 0.75 * 0.75 * (3 - 1.5) = 0.84375,
        // and 12 * 0.84375 = 10.125.
        const FrameSplice s = PlanFrameOp(d, {0, 3}, FrameOp::Retime, options);
        ASSERT_EQ(s.inserted.size(), c.x.size()) << c.name;
        for (size_t j = 0; j < c.x.size(); ++j) {
            EXPECT_NEAR(s.inserted[j][0].x, c.x[j], 1e-5) << c.name << " frame " << j;
            // z runs as -x in every old frame, so its expected value is the negated x; this checks
            // that each coordinate is blended, not x alone.
            EXPECT_NEAR(s.inserted[j][0].z, -c.x[j], 1e-5) << c.name << " frame " << j;
        }
        // The first and last frames bit for bit.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.inserted.front()[0].x), std::bit_cast<uint32_t>(0.0f));
        // The last new frame also falls on a whole old time, so 36 must come out exact, not merely
        // near.
        EXPECT_EQ(s.inserted.back()[0].x, 36.0f);
    }
}

TEST(FrameOps, RetimeAndLoopKeepBoneLengthsWhenAsked) {
    // One bone 1-2 of length 5 that turns a quarter from frame to frame.
    Document d;
    // One bone, given as its two point labels from 1; in every frame below point 1 lies at
    // distance 5 from point 0.
    d.fileConstraints = {1, 2};
    d.frames = {{P(0, 0, 0), P(5, 0, 0)},
                {P(1, 0, 0), P(1, 0, 5)},
                {P(2, 0, 0), P(-3, 0, 0)},
                {P(3, 0, 0), P(3, 0, -5)}};
    FrameOpOptions retime;
    // Nine frames over three steps give at = 3j over 8, so only j = 0 and j = 8 land on old frames
    // and the other seven are blends.
    retime.count = 9;
    retime.tween.blend = TweenBlend::KeepLengths;
    FrameOpOptions loop;
    loop.count = 4;
    // Both plans go through the same loop; each inserted frame's bone must stay 5 within the
    // rounding test::LengthRounding allows for its two points.
    for (const FrameSplice& s : {PlanFrameOp(d, {0, 3}, FrameOp::Retime, retime),
                                 PlanFrameOp(d, {0, 3}, FrameOp::Loop, loop)})
        for (const Frame& f : s.inserted)
            EXPECT_NEAR(test::BoneLength(f[0], f[1]), 5.0, test::LengthRounding(f[0], f[1]));
    // Straight, the bone shortens halfway between two quarter turns.
    retime.tween.blend = TweenBlend::Straight;
    // Over {0, 1} with nine frames, new frame 4 falls halfway: blended straight, point 0 is at
    // (0.5, 0, 0) and point 1 at (3, 0, 2.5), a bone of about 3.54.
    const FrameSplice straight = PlanFrameOp(d, {0, 1}, FrameOp::Retime, retime);
    EXPECT_LT(test::BoneLength(straight.inserted[4][0], straight.inserted[4][1]), 4.0);
    // The loop runs from the last frame back towards the first, evenly: its
    // centre point moves on a straight line from x = 3 to x = 0.
    const FrameSplice round = PlanFrameOp(d, {0, 3}, FrameOp::Loop, loop);
    // The loop's frames go in right after the range's last frame, index 3, so they start at index
    // 4.
    ASSERT_EQ(round.first, 4);
    ASSERT_EQ(round.inserted.size(), 4u);
    // Point 0 goes from x = 3 in the last frame to x = 0 in the first over five steps, so the four
    // in-betweens sit at 3 - 0.6 (k + 1).
    const double xs[] = {2.4, 1.8, 1.2, 0.6};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(round.inserted[k][0].x, xs[k], 1e-6) << k;
}

// A long retime is made on several cores: every new frame is still the blend
// of its own two old frames, at the chunks' edges too, and the same as a
// short retime of those frames would make it.
TEST(FrameOps, ALongRetimeIsEveryFrameItsOwnBlend) {
    Document d;
    d.fileConstraints = {1, 2, 2, 3};
    d.frames.clear();
    for (int k = 0; k < 700; ++k) {
        // Points 1 and 2 turn a little further each frame, point 2 three times as fast, so
        // neighbouring frames always differ.
        const float turn = 0.01f * static_cast<float>(k);
        d.frames.push_back({P(0.001f * static_cast<float>(k), 0.28f, 1),
                            P(std::cos(turn), -0.28f, 1 + std::sin(turn)),
                            P(2 * std::cos(3 * turn), 0.5f, 1 + 2 * std::sin(3 * turn))});
    }
    for (const TweenBlend blend : {TweenBlend::Straight, TweenBlend::KeepLengths}) {
        FrameOpOptions options;
        // From {0, 699}, new frame j of 1001 sits at old time j * 699 / 1000; since 699 and 1000
        // share no factor, only j = 0 and j = 1000 land on whole old frames and the other 999 are
        // blends.
        options.count = 1001;
        options.tween.blend = blend;
        // Two runs: straight without easing, and keeping lengths with easing, so the eased
        // fraction is tried only with KeepLengths here.
        options.tween.ease = blend == TweenBlend::KeepLengths;
        const FrameSplice s = PlanFrameOp(d, {0, 699}, FrameOp::Retime, options);
        ASSERT_EQ(s.inserted.size(), 1001u);
        // The expected blends use a graph made from the document's shown bones for its three
        // points.
        const BoneGraph graph = MakeBoneGraph(ShownBones(d), 3);
        for (size_t j = 0; j < s.inserted.size(); ++j) {
            // Integer arithmetic picks the pair exactly: j = 3 gives at = 2097, old frame 2 and t
            // = 0.097, with no float rounding to pick the wrong neighbour.
            const int64_t at = static_cast<int64_t>(j) * 699;
            const size_t before = static_cast<size_t>(at / 1000);
            double t = static_cast<double>(at % 1000) / 1000;
            if (options.tween.ease)
                t = t * t * (3 - 2 * t);
            // A whole old time must give the old frame itself; any other time must equal
            // BlendFrames on its two neighbours, bit for bit, whichever core made it.
            const Frame expected =
                at % 1000 == 0
                    ? d.frames[before]
                    : BlendFrames(d.frames[before], d.frames[before + 1], t, graph, blend);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_TRUE(SameBits(s.inserted[j][i].x, expected[i].x)) << j << " " << i;
                EXPECT_TRUE(SameBits(s.inserted[j][i].z, expected[i].z)) << j << " " << i;
                EXPECT_TRUE(SameBits(s.inserted[j][i].y, expected[i].y)) << j << " " << i;
            }
        }
    }
}

// The blend of two frames made on its own, every field bit for bit.
void ExpectSameFrame(const Frame& made, const Frame& expected, const std::string& where) {
    ASSERT_EQ(made.size(), expected.size()) << where;
    for (size_t i = 0; i < made.size(); ++i) {
        const threeval& a = made[i];
        const threeval& b = expected[i];
        // Pairs of made and expected values for all six fields of a point; the first std::pair
        // fixes the element type for the rest of the braced list.
        for (const auto& [x, y] : {std::pair{a.x, b.x},
                                   {a.y, b.y},
                                   {a.z, b.z},
                                   {a.originX, b.originX},
                                   {a.originY, b.originY},
                                   {a.originZ, b.originZ}})
            ASSERT_TRUE(SameBits(x, y)) << where << ", point " << i << ": " << x << " " << y;
    }
}

// Keeping lengths, each old frame's bones are worked out once and kept for
// the blends next to it. Over the demo's walk, turned a little further in each
// of 960 frames so that no two frames have the same bones, every new frame of
// a retime (to fewer frames, to more, eased, long enough for several cores) and
// of a loop is still the blend of its own two old frames made on its own; and
// over frames of two point counts, each blended along its own count's bones.
TEST(FrameOps, KeepingLengthsEveryFrameIsItsOwnBlendBitForBit) {
    Document walk;
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
    // The object file is read before the animation, into the same document.
    ASSERT_TRUE(ReadObjectFile(walk, demo + "objects/trovak.qf", LoadMode::Skeleton));
    ASSERT_TRUE(ReadObjectFile(walk, demo + "anims/walk.qfa", LoadMode::Document));
    // d keeps everything else walk holds; only its frames are replaced.
    Document d = walk;
    d.frames.clear();
    for (int k = 0; k < 960; ++k) {
        // The walk's frames repeat in turn to fill 960, and each is turned about the y axis by
        // 0.013 radians more than the one before.
        Frame f = walk.frames[static_cast<size_t>(k) % walk.frames.size()];
        const double turn = 0.013 * k;
        for (threeval& p : f) {
            const double x = p.x, z = p.z;
            // Origins take the turned values too, as P sets them, so the origin comparison sees
            // real values.
            p.x = p.originX = static_cast<float>(x * std::cos(turn) - z * std::sin(turn));
            p.z = p.originZ = static_cast<float>(x * std::sin(turn) + z * std::cos(turn));
        }
        d.frames.push_back(f);
    }
    // Two point counts: frames 1 to 5 of d's first five, 6 to 11 with a
    // point more, on a bone from the last point.
    Document ragged = d;
    // Eleven frames: indices 0 to 4 keep the point count of d's frames, and 5 to 10 get one point
    // more.
    ragged.frames.resize(11);
    for (size_t k = 5; k < 11; ++k)
        ragged.frames[k].push_back(P(0.1f * static_cast<float>(k), 1, 0.5f));
    ragged.skeletonConstraints.insert(ragged.skeletonConstraints.end(), {20, 21});

    struct Case {
        const char* name;
        // Held by reference, so the cases rely on d and ragged living to the end of the test,
        // which they do.
        const Document& document;
        FrameOp op;
        FrameRange range;
        int count;
        bool ease;
    } cases[] = {
        {"to fewer", d, FrameOp::Retime, {0, 23}, 7, false},
        {"to one fewer", d, FrameOp::Retime, {2, 20}, 18, false},
        {"to more, eased", d, FrameOp::Retime, {3, 17}, 47, true},
        {"to fewer on several cores", d, FrameOp::Retime, {0, 959}, 700, false},
        {"to more on several cores, eased", d, FrameOp::Retime, {5, 954}, 3001, true},
        {"two point counts", ragged, FrameOp::Retime, {0, 10}, 5, false},
        {"a loop", d, FrameOp::Loop, {3, 17}, 12, false},
    };
    for (const Case& c : cases) {
        FrameOpOptions options;
        options.count = c.count;
        options.tween.blend = TweenBlend::KeepLengths;
        options.tween.ease = c.ease;
        const FrameSplice splice = PlanFrameOp(c.document, c.range, c.op, options);
        ASSERT_EQ(splice.inserted.size(), static_cast<size_t>(c.count)) << c.name;
        // Blends just the two old frames with the document's shown bones, using nothing the splice
        // worked out for other frames, so a value carried over from the wrong frame shows as a
        // difference.
        const auto blendOnItsOwn = [&](size_t from, size_t to, double s) {
            const Frame& a = c.document.frames[from];
            const Frame& b = c.document.frames[to];
            return BlendFrames(a, b, s, ShownBones(c.document), TweenBlend::KeepLengths);
        };
        const int64_t steps = c.range.last - c.range.first;
        size_t blends = 0;
        for (size_t j = 0; j < splice.inserted.size(); ++j) {
            const std::string where = std::string(c.name) + ", new frame " + std::to_string(j);
            // Loop in-between j is blended from the range's last frame towards its first, at the
            // position TweenPosition gives for j + 1 of count.
            if (c.op == FrameOp::Loop) {
                ExpectSameFrame(
                    splice.inserted[j],
                    blendOnItsOwn(static_cast<size_t>(c.range.last),
                                  static_cast<size_t>(c.range.first),
                                  TweenPosition(static_cast<int>(j) + 1, c.count, false)),
                    where);
                continue;
            }
            // For "to one fewer", {2, 20} to 18 gives at = 18j over 17: only j = 0 and j = 17 land
            // on whole frames, and the rest blend neighbours.
            const int64_t at = static_cast<int64_t>(j) * steps;
            // For "two point counts", {0, 10} to 5 gives at = 10j over 4: j = 1 blends frames 2
            // and 3 at 0.5, j = 2 lands on frame 5, and j = 3 blends 7 and 8, so each blend stays
            // within one point count.
            const size_t before = static_cast<size_t>(c.range.first + at / (c.count - 1));
            double s = static_cast<double>(at % (c.count - 1)) / (c.count - 1);
            if (c.ease)
                s = s * s * (3 - 2 * s);
            // On a whole old time the splice must give the old frame itself, origins included, not
            // a blend at s = 0.
            if (at % (c.count - 1) == 0) {
                ExpectSameFrame(splice.inserted[j], c.document.frames[before], where);
                continue;
            }
            ++blends;
            ExpectSameFrame(splice.inserted[j], blendOnItsOwn(before, before + 1, s), where);
        }
        // Makes sure each retime case really tries blends and not only copies; a loop's frames are
        // all compared with blends above.
        EXPECT_TRUE(c.op == FrameOp::Loop || blends > 0) << c.name;
    }
}

TEST(FrameOps, RaggedFramesAreMovedAsTheyAreButNeverBlended) {
    Document d = Tagged(4);
    // Only frame index 2 differs in point count from its neighbours.
    d.frames[2].push_back(P(9, 9, 9)); // frame 3 has three points
    for (const FrameOp op : {FrameOp::Reverse, FrameOp::Duplicate, FrameOp::Hold}) {
        // Over {1, 3} with count 2, reverse keeps the one three-point frame, duplicate adds a copy
        // of it, and hold makes it stand twice.
        const Document after = Applied(d, {1, 3}, op, 2);
        size_t three = 0;
        for (const Frame& f : after.frames)
            three += f.size() == 3;
        EXPECT_EQ(three, op == FrameOp::Hold || op == FrameOp::Duplicate ? 2u : 1u);
    }
    // Retime to whole old times copies frames: nothing to blend.
    EXPECT_NO_THROW(Applied(d, {0, 3}, FrameOp::Retime, 4));
    // Retiming {1, 2} to 3 puts its middle frame halfway between tags 2 and 3, and a loop over {0,
    // 2} blends from frame 3 back into frame 1; the messages number frames from 1.
    struct Case {
        FrameRange range;
        FrameOp op;
        int count;
        std::string message;
    } cases[] = {
        {{1, 2},
         FrameOp::Retime,
         3,
         "Cannot blend frame 2 (2 points) into frame 3 (3 points): the frames between two frames "
         "need the same points in both."},
        {{0, 2},
         FrameOp::Loop,
         1,
         "Cannot blend frame 3 (3 points) into frame 1 (2 points): the frames between two frames "
         "need the same points in both."},
    };
    for (const Case& c : cases) {
        FrameOpOptions options;
        options.count = c.count;
        // If PlanFrameOp throws nothing, the case fails with its message; an exception of another
        // type leaves the try and gtest reports it as a failure.
        try {
            PlanFrameOp(d, c.range, c.op, options);
            ADD_FAILURE() << c.message;
        } catch (const FrameOpError& e) {
            EXPECT_EQ(e.text(), c.message);
        }
    }
}

TEST(FrameOps, RefusalsSayWhyAndChangeNothing) {
    // The bounds the messages give: a hold takes 1 to 100, a retime 2 to 10000 frames and a loop 1
    // to 10000 in-betweens; ranges must run forwards and stay within the frames, and all are
    // reported from 1.
    struct Case {
        int frames;
        FrameRange range;
        FrameOp op;
        int count;
        std::string message;
    } cases[] = {
        {6,
         {3, 1},
         FrameOp::Reverse,
         0,
         "The range is given backwards: frame 2 comes before frame 4."},
        {6, {4, 6}, FrameOp::Duplicate, 0, "There is no frame 7: the animation has frames 1 to 6."},
        {6, {-1, 2}, FrameOp::Delete, 0, "There is no frame 0: the animation has frames 1 to 6."},
        {6,
         {0, 5},
         FrameOp::Delete,
         0,
         "Cannot delete all 6 frames: an animation keeps at least one frame."},
        {1, {0, 0}, FrameOp::Delete, 0, "Cannot delete the only frame in an animation."},
        {6, {0, 1}, FrameOp::Hold, 0, "The times each frame stands must be from 1 to 100."},
        {6, {0, 1}, FrameOp::Hold, 101, "The times each frame stands must be from 1 to 100."},
        {6,
         {0, 1},
         FrameOp::Retime,
         1,
         "The number of frames to retime to must be from 2 to 10000."},
        {6,
         {0, 1},
         FrameOp::Retime,
         10001,
         "The number of frames to retime to must be from 2 to 10000."},
        {6,
         {0, 1},
         FrameOp::Loop,
         0,
         "The number of in-betweens of a loop must be from 1 to 10000."},
    };
    for (const Case& c : cases) {
        const Document d = Tagged(c.frames);
        FrameOpOptions options;
        options.count = c.count;
        try {
            // The document is const and built fresh for each case, and PlanFrameOp throws before
            // there is a splice to apply, so nothing can change.
            PlanFrameOp(d, c.range, c.op, options);
            ADD_FAILURE() << c.message;
        } catch (const FrameOpError& e) {
            EXPECT_EQ(e.text(), c.message);
        }
    }
}

TEST(FrameOps, WhatChangesNothingIsKnown) {
    const Document d = Tagged(5);
    struct Case {
        FrameRange range;
        FrameOp op;
        int count;
        bool nothing;
    } cases[] = {
        {{2, 2}, FrameOp::Reverse, 0, true},    {{1, 2}, FrameOp::Reverse, 0, false},
        {{0, 4}, FrameOp::Hold, 1, true},       {{0, 4}, FrameOp::Hold, 2, false},
        {{1, 3}, FrameOp::Retime, 3, true},     {{1, 3}, FrameOp::Retime, 4, false},
        {{1, 3}, FrameOp::Duplicate, 0, false}, {{1, 3}, FrameOp::Delete, 0, false},
    };
    for (const Case& c : cases) {
        FrameOpOptions options;
        options.count = c.count;
        // Here a splice changes nothing when it puts back just the frames it takes: reversing one
        // frame, holding each once, or retiming three frames to three, where every new frame falls
        // on a whole old time; duplicate and delete change the frames.
        EXPECT_EQ(SpliceChangesNothing(d, PlanFrameOp(d, c.range, c.op, options)), c.nothing)
            << static_cast<int>(c.op) << " " << c.range.first << "-" << c.range.last;
    }
}

TEST(FrameOps, TakenBackTheFileIsTheSameToTheByte) {
    // Odd values and a ragged frame, so that a frame out of place shows.
    Document original;
    original.frames.clear();
    for (int k = 0; k < 7; ++k)
        original.frames.push_back(
            {P(0.1f * static_cast<float>(k), -3.3f, 1e-5f * static_cast<float>(k)),
             P(7.0f / static_cast<float>(k + 3), 2, 0)});
    // Frame index 4 gets a third point, so any frame put back in the wrong place changes the text.
    original.frames[4].push_back(P(1, 2, 3));
    // The writer's text of the original is what every undo must give back exactly.
    const std::string bytes = ObjectText(original, true);
    struct Case {
        FrameRange range;
        FrameOp op;
        int count;
    } cases[] = {
        {{0, 2}, FrameOp::Delete, 0},  {{5, 6}, FrameOp::Duplicate, 0},
        {{0, 6}, FrameOp::Reverse, 0}, {{3, 5}, FrameOp::Hold, 4},
        {{0, 3}, FrameOp::Retime, 9},  {{4, 6}, FrameOp::Retime, 2},
        {{0, 1}, FrameOp::Loop, 5},
    };
    for (const Case& c : cases) {
        Document d = original;
        FrameOpOptions options;
        options.count = c.count;
        FrameSplice splice = PlanFrameOp(d, c.range, c.op, options);
        // The place and the number of frames put in are read before the splice is moved into
        // ApplySplice.
        const int32_t first = splice.first;
        const auto put = static_cast<int32_t>(splice.inserted.size());
        // ApplySplice returns the frames it took out, which the opposite splice puts back.
        std::vector<Frame> removed = ApplySplice(d, std::move(splice));
        // Every case must change the text, or coming back to the same bytes would show nothing.
        EXPECT_NE(ObjectText(d, true), bytes) << static_cast<int>(c.op);
        // The opposite splice is made at the same place from the number of frames put in and the
        // frames removed, with no result range.
        ApplySplice(d, FrameSplice{first, put, std::move(removed), {}});
        EXPECT_EQ(ObjectText(d, true), bytes) << static_cast<int>(c.op);
    }
}

TEST(FrameClipboard, FramesComeBackBitForBitInTheFilesLayout) {
    // Two frames of two point counts, with values that have no exact binary form.
    std::vector<Frame> frames = {{P(0.1f, -3.3f, 0.0001f), P(0, 2, 7)}, {P(1, 2, 3)}};
    const std::string text = FramesText(frames);
    // Each point is a label counted from 1 within its frame, then x, y and z, each on its own CRLF
    // line as the float's value to 15 significant digits: 0.1f shows as 0.100000001490116 and
    // 0.0001f in exponent form. Frames are parted by NEXTFRAME and the text ends with ENDFILE.
    EXPECT_EQ(text, "1\r\n0.100000001490116\r\n-3.29999995231628\r\n9.99999974737875E-5\r\n"
                    "2\r\n0\r\n2\r\n7\r\nNEXTFRAME\r\n1\r\n1\r\n2\r\n3\r\nENDFILE");
    const std::vector<Frame> back = ParseFramesText(text);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back[0].size(), 2u);
    ASSERT_EQ(back[1].size(), 1u);
    // Reading back must give the same bits for every coordinate, so 15 digits are enough to return
    // to the float.
    for (size_t f = 0; f < 2; ++f)
        for (size_t i = 0; i < frames[f].size(); ++i)
            for (const auto& [a, b] :
                 {std::pair{frames[f][i].x, back[f][i].x}, std::pair{frames[f][i].y, back[f][i].y},
                  std::pair{frames[f][i].z, back[f][i].z}})
                EXPECT_EQ(std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b));
    // As another program may lay it out: LF, several words a line, other labels.
    EXPECT_EQ(ParseFramesText("P1 1 2 3\nNEXTFRAME\nx 4 5 6\n").size(), 2u);
}

TEST(FrameClipboard, WhatHoldsFramesAndWhatIsRefused) {
    EXPECT_TRUE(ClipboardHoldsFrames(std::string("1\r\n1\r\n2\r\n3\r\nENDFILE"), ""));
    EXPECT_TRUE(ClipboardHoldsFrames(std::nullopt, "1 1 2 3\nNEXTFRAME\n1 4 5 6"));
    // Two points with neither NEXTFRAME nor ENDFILE are not taken as frames, nor is a lone
    // lowercase nextframe.
    EXPECT_FALSE(ClipboardHoldsFrames(std::nullopt, "1 1 2 3\n2 4 5 6\n"));
    EXPECT_FALSE(ClipboardHoldsFrames(std::nullopt, "nextframe"));
    struct Case {
        const char* text;
        std::string message;
    } cases[] = {
        {"", "The clipboard holds no frames. Nothing was pasted."},
        {"1 1 2 3\nNEXTFRAME\n1 a 2 3",
         "The clipboard text is not frames: line 3: 'a' is not a valid floating point value. "
         "Nothing was pasted."},
        {"1 1 2 3\nNEXTFRAME\n1 1 2\nNEXTFRAME",
         "The clipboard text is not frames: line 3: point 1 of frame 2 has 2 of its 3 "
         "coordinates. Nothing was pasted."},
        {"1 1 2 3\nNEXTFRAME\nNEXTFRAME\n1 1 2 3",
         "The clipboard text is not frames: line 3: frame 2 has no points. Nothing was pasted."},
        {"1 1 2 3\nNEXTFRAME\n",
         "The clipboard text is not frames: line 2: frame 2 has no points. Nothing was pasted."},
        {"P1 1 2 3\nCONSTRAINTS\nP1\nP2",
         "The clipboard text is not frames: line 2: a bone list (CONSTRAINTS) belongs to an "
         "object file, not to frames. Nothing was pasted."},
    };
    for (const Case& c : cases) {
        try {
            ParseFramesText(c.text);
            ADD_FAILURE() << c.text;
        } catch (const PasteError& e) {
            EXPECT_EQ(e.text(), c.message) << c.text;
        }
    }
}

} // namespace
} // namespace qfa
