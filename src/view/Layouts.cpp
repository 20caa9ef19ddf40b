#include "view/Layouts.h"

#include <algorithm>

namespace qfa {

namespace {

// A length split in two with the gap between: the first part, the second.
std::pair<int32_t, int32_t> Split(int32_t length) {
    const int32_t free = std::max(0, length - kPaneGap);
    const int32_t first = free / 2;
    return {first, free - first};
}

} // namespace

std::vector<PaneRect> PaneRects(ViewLayout layout, PaneRect area) {
    if (layout == ViewLayout::One)
        return {area};
    const auto [left, right] = Split(area.width);
    const int32_t rightX = area.x + area.width - right;
    if (layout == ViewLayout::Two)
        return {{area.x, area.y, left, area.height}, {rightX, area.y, right, area.height}};
    const auto [upper, lower] = Split(area.height);
    const int32_t lowerY = area.y + area.height - lower;
    return {{area.x, area.y, left, upper},
            {rightX, area.y, right, upper},
            {area.x, lowerY, left, lower},
            {rightX, lowerY, right, lower}};
}

std::optional<ViewLayout> ViewLayoutOf(int32_t kept) {
    if (kept < 0 || kept > 2)
        return std::nullopt;
    return static_cast<ViewLayout>(kept);
}

} // namespace qfa
