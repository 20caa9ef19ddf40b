// Moving the current frame one place earlier or later, and back.

#include "view/Timing.h"
#include "Builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfa {
namespace {

using test::At;

// Frames told apart by the x of their one point.
Document Frames(int count, int32_t current) {
    Document d;
    d.frames.clear();
    for (int i = 0; i < count; ++i)
        d.frames.push_back({At(static_cast<float>(i), 0)});
    d.currentFrame = current;
    return d;
}

std::vector<float> Order(const Document& d) {
    std::vector<float> xs;
    for (const Frame& f : d.frames)
        xs.push_back(f[0].x);
    return xs;
}

TEST(MoveCurrentFrame, SwapsWithTheNeighbourAndFollowsIt) {
    struct Case {
        const char* name;
        int count;
        int32_t current;
        int step;
        bool moved;
        int32_t after;
        std::vector<float> order;
    } cases[] = {
        {"later from the first", 3, 0, +1, true, 1, {1, 0, 2}},
        {"earlier from the last", 3, 2, -1, true, 1, {0, 2, 1}},
        {"earlier from the middle", 4, 2, -1, true, 1, {0, 2, 1, 3}},
        {"earlier from the first: nowhere", 3, 0, -1, false, 0, {0, 1, 2}},
        {"later from the last: nowhere", 3, 2, +1, false, 2, {0, 1, 2}},
        {"one frame: nowhere", 1, 0, +1, false, 0, {0}},
        {"two places at once: refused", 4, 1, +2, false, 1, {0, 1, 2, 3}},
        {"no step", 4, 1, 0, false, 1, {0, 1, 2, 3}},
        {"a current frame the document lacks", 2, 5, -1, false, 5, {0, 1}},
    };
    for (const Case& c : cases) {
        Document d = Frames(c.count, c.current);
        EXPECT_EQ(MoveCurrentFrame(d, c.step), c.moved) << c.name;
        EXPECT_EQ(d.currentFrame, c.after) << c.name;
        EXPECT_EQ(Order(d), c.order) << c.name;
        if (c.moved) {
            // The move the other way undoes it.
            EXPECT_TRUE(MoveCurrentFrame(d, -c.step)) << c.name;
            EXPECT_EQ(d.currentFrame, c.current) << c.name;
            EXPECT_EQ(Order(d), Order(Frames(c.count, c.current))) << c.name;
        }
    }
}

} // namespace
} // namespace qfa
