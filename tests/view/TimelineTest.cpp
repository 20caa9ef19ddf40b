#include "view/Timeline.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace qfa {
namespace {

auto Fields(const threeval& p) {
    return std::make_tuple(p.x, p.y, p.z, p.originX, p.originY, p.originZ);
}

// Frame k holds k + 1 points whose six fields all differ, tagged with k.
Frame Tagged(int k) {
    Frame frame;
    for (int i = 0; i <= k; ++i) {
        const float t = static_cast<float>(k * 100 + i * 10);
        frame.push_back({t + 1, t + 2, t + 3, t + 4, t + 5, t + 6});
    }
    return frame;
}

Document WithFrames(int count) {
    Document d;
    d.frames.clear();
    for (int k = 0; k < count; ++k)
        d.frames.push_back(Tagged(k));
    return d;
}

// The tag of every frame, in order.
std::vector<int> Tags(const Document& d) {
    std::vector<int> tags;
    for (const Frame& f : d.frames) {
        const int tag = static_cast<int>(f.size()) - 1;
        EXPECT_EQ(f.size(), Tagged(tag).size());
        for (size_t i = 0; i < f.size(); ++i)
            EXPECT_EQ(Fields(f[i]), Fields(Tagged(tag)[i])) << "frame with tag " << tag;
        tags.push_back(tag);
    }
    return tags;
}

TEST(Timeline, AppendCopiesTheLastFrameWithEveryField) {
    Document one = WithFrames(1);
    AppendCopyOfLastFrame(one);
    EXPECT_EQ(Tags(one), (std::vector<int>{0, 0}));

    Document five = WithFrames(5);
    five.currentFrame = 1; // plays no part
    AppendCopyOfLastFrame(five);
    EXPECT_EQ(Tags(five), (std::vector<int>{0, 1, 2, 3, 4, 4}));
    five.frames[5][0].x = -1; // a copy, not a shared frame
    EXPECT_EQ(five.frames[4][0].x, 401);
}

TEST(Timeline, InsertPutsTheCopyRightAfterItsFrame) {
    struct Case {
        int count, index;
        std::vector<int> tags;
    } cases[] = {
        {5, 1, {0, 1, 1, 2, 3, 4}},
        {5, 0, {0, 0, 1, 2, 3, 4}},
        {5, 4, {0, 1, 2, 3, 4, 4}}, // on the last frame: the copy becomes the last
        {1, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        Document d = WithFrames(c.count);
        InsertCopyOfFrame(d, c.index);
        EXPECT_EQ(Tags(d), c.tags) << c.count << " frames, at " << c.index;
    }
}

TEST(Timeline, DeleteMovesTheLaterFramesDown) {
    struct Case {
        int count, index;
        std::vector<int> tags;
    } cases[] = {
        {3, 0, {1, 2}}, {3, 1, {0, 2}}, {3, 2, {0, 1}}, {1, 0, {0}}, // the only frame stays
    };
    for (const Case& c : cases) {
        Document d = WithFrames(c.count);
        DeleteFrame(d, c.index);
        EXPECT_EQ(Tags(d), c.tags) << c.count << " frames, at " << c.index;
    }
}

TEST(Timeline, InsertFramePutsADeletedFrameBackWhereItWas) {
    for (int count : {1, 3}) {
        for (int index = 0; index < count; ++index) {
            Document d = WithFrames(count);
            if (count > 1)
                DeleteFrame(d, index);
            else
                d.frames.clear(); // putting the only frame back into an empty list
            InsertFrame(d, index, Tagged(index));
            std::vector<int> all(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k)
                all[static_cast<size_t>(k)] = k;
            EXPECT_EQ(Tags(d), all) << count << " frames, at " << index;
        }
    }
}

TEST(Timeline, AFrameThatIsNotThereIsAListIndexError) {
    Document d = WithFrames(3);
    EXPECT_THROW(InsertCopyOfFrame(d, 3), ListIndexError);
    EXPECT_THROW(InsertCopyOfFrame(d, -1), ListIndexError);
    EXPECT_THROW(DeleteFrame(d, 3), ListIndexError);
    EXPECT_THROW(DeleteFrame(d, -1), ListIndexError);
    EXPECT_THROW(InsertFrame(d, 4, Tagged(9)), ListIndexError);
    EXPECT_THROW(InsertFrame(d, -1, Tagged(9)), ListIndexError);
    EXPECT_EQ(Tags(d), (std::vector<int>{0, 1, 2}));
}

// A tick at every position while they fit the groove's columns, else the
// fewest ticks that leave at most one per column.
TEST(TrackBarTickInterval, AtMostOneTickPerPixelColumn) {
    const struct {
        int range, groove, interval;
    } cases[] = {
        {0, 190, 1},   {1, 190, 1},       {190, 190, 1}, {191, 190, 2}, {380, 190, 2},
        {381, 190, 3}, {83999, 190, 443}, {7, 0, 7}, // a groove not laid out yet counts as one
                                                     // column
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackBarTickInterval(c.range, c.groove), c.interval)
            << c.range << " over " << c.groove;
}

TEST(TimelineRange, ExtendsFromTheCurrentFrameOrItsAnchorWithinTheFrames) {
    struct Case {
        const char* name;
        std::optional<TimelineRange> range;
        int32_t current, to, frames;
        TimelineRange extended;
        FrameRange frames_;
    } cases[] = {
        {"a new range starts at the current frame", std::nullopt, 3, 6, 10, {3, 6}, {3, 6}},
        {"backwards from the current frame", std::nullopt, 3, 1, 10, {3, 1}, {1, 3}},
        {"an existing range keeps its anchor", TimelineRange{3, 6}, 6, 8, 10, {3, 8}, {3, 8}},
        {"the end crosses the anchor", TimelineRange{3, 6}, 6, 0, 10, {3, 0}, {0, 3}},
        {"past the last frame", TimelineRange{3, 6}, 6, 12, 10, {3, 9}, {3, 9}},
        {"before the first frame", std::nullopt, 0, -1, 10, {0, 0}, {0, 0}},
        {"playback moved the current frame: the anchor stays",
         TimelineRange{2, 4},
         7,
         5,
         10,
         {2, 5},
         {2, 5}},
    };
    for (const Case& c : cases) {
        const TimelineRange got = ExtendRange(c.range, c.current, c.to, c.frames);
        EXPECT_EQ(got, c.extended) << c.name;
        EXPECT_EQ(got.frames(), c.frames_) << c.name;
    }
    // Without a range the commands act on the current frame alone.
    EXPECT_EQ(CommandRange(std::nullopt, 4), (FrameRange{4, 4}));
    EXPECT_EQ(CommandRange(TimelineRange{7, 2}, 4), (FrameRange{2, 7}));
}

} // namespace
} // namespace qfa
