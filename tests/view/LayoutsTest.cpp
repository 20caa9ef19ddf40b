/*
 * Tests for pane layout: each case has PaneRects split an area for a layout, compares the panes
 * exactly and checks that every pane stays inside the area. ViewLayoutOf maps stored numbers to
 * layouts and gives nullopt for numbers outside the kept range.
 */
#include "view/Layouts.h"

#include <gtest/gtest.h>

namespace qfa {
namespace {

TEST(Layouts, PanesShareTheAreaWithoutOverlapInSideFrontTopPreviewOrder) {
    struct Case {
        ViewLayout layout;
        PaneRect area;
        std::vector<PaneRect> panes;
    };
    // The right column starts after the left pane and the gap, so x = 134 + 126 + 4 = 264. Rows
    // split the same way: 241 - 4 = 237 gives 118 above and 119 below, starting at 64 + 118 + 4 =
    // 186.
    const Case cases[] = {
        {ViewLayout::One, {134, 64, 257, 241}, {{134, 64, 257, 241}}},
        // 257 - 4 = 253: 126 left, 127 right.
        {ViewLayout::Two, {134, 64, 257, 241}, {{134, 64, 126, 241}, {264, 64, 127, 241}}},
        {ViewLayout::Four,
         {134, 64, 257, 241},
         {{134, 64, 126, 118}, {264, 64, 127, 118}, {134, 186, 126, 119}, {264, 186, 127, 119}}},
        {ViewLayout::Four,
         {0, 0, 1000, 600},
         {{0, 0, 498, 298}, {502, 0, 498, 298}, {0, 302, 498, 298}, {502, 302, 498, 298}}},
        // Too small for a gap: panes of no size, never outside the area.
        {ViewLayout::Two, {10, 10, 3, 5}, {{10, 10, 0, 5}, {13, 10, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        const std::vector<PaneRect> panes = PaneRects(c.layout, c.area);
        EXPECT_EQ(panes, c.panes);
        // The bounds hold even for zero-width panes, which is what the too-small case relies on.
        for (const PaneRect& p : panes) {
            EXPECT_GE(p.x, c.area.x);
            EXPECT_GE(p.y, c.area.y);
            EXPECT_LE(p.x + p.width, c.area.x + c.area.width);
            EXPECT_LE(p.y + p.height, c.area.y + c.area.height);
        }
    }
}

TEST(Layouts, OnlyTheThreeLayoutsAreKept) {
    EXPECT_EQ(ViewLayoutOf(0), ViewLayout::One);
    EXPECT_EQ(ViewLayoutOf(2), ViewLayout::Four);
    EXPECT_EQ(ViewLayoutOf(-1), std::nullopt);
    EXPECT_EQ(ViewLayoutOf(3), std::nullopt);
}

} // namespace
} // namespace qfa
