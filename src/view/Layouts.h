#pragma once
// How the views share the view area: one view (side), two side by side
// (side | front), or four panes (side | front over top | 3-D preview).

#include <cstdint>
#include <optional>
#include <vector>

namespace qfa {

enum class ViewLayout : int32_t { One = 0, Two = 1, Four = 2 };

// Pixels between two panes.
inline constexpr int32_t kPaneGap = 4;

struct PaneRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaneRect&) const = default;
};

// The panes of a layout in `area`, in the order side, front, top, preview:
// one view fills it; two views split it across; four panes split it across
// and down. Panes never overlap and never leave the area; a left or upper
// pane takes the odd pixel's share less.
std::vector<PaneRect> PaneRects(ViewLayout layout, PaneRect area);

// The layout a kept number stands for; none for a number that names none.
std::optional<ViewLayout> ViewLayoutOf(int32_t kept);

} // namespace qfa
