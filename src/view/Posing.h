#pragma once
// The animator's posing tools on the current frame, as pure functions: the
// limb drag, which keeps every bone's length; flip; swap sides. The window
// turns each into one step of the edit history.

#include "document/BoneGraph.h"
#include "document/Document.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qfa {

enum class LimbDragKind {
    // On a loop of bones, not joined to the root, on no bone: the ordinary drag.
    Ordinary,
    // A point off any loop in the root's figure: it and the points beyond it
    // turn about its parent.
    Turn,
    // The root: its whole figure moves.
    MoveFigure,
};

LimbDragKind LimbDragKindOf(const BoneGraph& graph, int32_t point);

// The frame after a limb drag of `point` from the view pixel `press` to the
// cursor at (X, Y). `atPress` is the frame as it was at the press: every move
// of the gesture starts again from it, so rounding never builds up.
//
// The travel is the cursor's travel in pixels at the view's model units a
// pixel at the zoom `zoomStep` (0.04 at 100 %), a move to the right lowering x and a move down
// lowering z, as the ordinary drag moves a point; but nothing snaps to the pixel grid: a snap would
// change the bones' lengths. Pan offsets do not matter.
// - Turn: the point's target is its position plus the travel. The point and the
//   points beyond it (PointsBeyond) turn in the view plane about the parent,
//   by the angle from the point's direction to the target's direction, seen
//   from the parent. Every bone keeps its length up to float rounding.
// - MoveFigure: every point of the root's figure moves by the travel.
// - Ordinary: `atPress` unchanged; the caller drags as usual.
// y never changes. A gesture with no travel, a target on the parent, or a
// result that is not finite leaves `atPress` as it is.
Frame LimbDragged(const Frame& atPress, const BoneGraph& graph, int32_t point, ScreenPoint press,
                  int32_t X, int32_t Y, int32_t zoomStep = 0);

// Mirrors the selected points of the frame (every point when none is
// selected) left to right in the view: x becomes 2c - x, c the middle of
// their x range. y and z stay.
void FlipPoints(Frame& frame, const Selection& selected);

// The pairs of the figure's points whose names (pointNames) differ only in
// "Left" and "Right", lower index first, in index order. Points without a
// partner (Head, Neck-bottom) are in no pair.
std::vector<std::pair<int32_t, int32_t>> SidePairs();

// Swap sides is offered for frames of the game's 20-point figure only.
bool CanSwapSides(const Frame& frame);

// Exchanges x and z between the two points of every side pair that has a
// selected point (every pair when none is selected); y stays, so each side
// takes the other's pose at its own depth. A frame that CanSwapSides refuses
// is left alone, and the result is false.
bool SwapSides(Frame& frame, const Selection& selected);

} // namespace qfa
