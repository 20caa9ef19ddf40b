#pragma once
// The animator's posing tools on the current frame, as pure functions: the
// limb drag, which keeps every bone's length (the core carries the figure,
// a limb turns about its joint; two-bone IK is in view/TwoBoneIk); flip; swap
// sides. The window
// turns each into one step of the edit history.

#include "document/BoneGraph.h"
#include "document/Document.h"
#include "view/Plane.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qfa {

enum class LimbDragKind {
    // On a loop of bones off the core, not joined to the root, on no bone: the
    // ordinary drag.
    Ordinary,
    // A point off any loop in the root's figure: it and the points beyond it
    // turn about its parent.
    Turn,
    // A point of the core (BoneGraph::inCore): the root's whole figure moves.
    MoveFigure,
};

LimbDragKind LimbDragKindOf(const BoneGraph& graph, int32_t point);

// What a press on `point` does in limb mode, for the status bar: "move the
// figure", "turn Left arm about Left shoulder", or for the ordinary drag
// "move Left ground point". With `shift`, a point with two bones between it
// and the core (TwoBoneChainOf) is placed instead: "place Left hand, bending
// Left arm". The game's figure is named by pointNames; other figures by
// point numbers as the points list shows them ("point 3").
std::string LimbPressText(const BoneGraph& graph, int32_t point, bool shift = false);

// The frame with the root's whole figure moved rigidly in the view's plane by
// the pointer's travel from `press` to (X, Y), in view pixels at the zoom
// `zoomStep`: each of the plane's two coordinates of each point of the figure
// moves from its value at the press by the nudge's rule (Nudged), so a point
// on the pixel grid stays on it and a move back to the press gives every
// point back bit for bit. The across coordinate grows toward the left, and
// the figure follows the pointer on screen. The depth coordinate and the
// points off the figure stay bit for bit. No travel, no root, or a result
// that is not finite give `atPress`.
Frame FigureMoved(const Frame& atPress, const BoneGraph& graph, Plane plane, ScreenPoint press,
                  int32_t X, int32_t Y, int32_t zoomStep = 0);

// The frame after a limb drag of `point` from the view pixel `press` to the
// cursor at (X, Y). `atPress` is the frame as it was at the press: every move
// of the gesture starts again from it, so rounding never builds up.
//
// Everything happens in the view's `plane`, on its two coordinates. The
// travel is the cursor's travel in pixels at the view's model units a pixel at
// the zoom `zoomStep` (0.04 at 100 %), a move to the right lowering the across
// coordinate and a move down lowering z (raising y in the top view), as the
// ordinary drag moves a point; but nothing snaps to the pixel grid: a snap
// would change the bones' lengths. Pan offsets do not matter.
// - Turn: the point's target is its position plus the travel. The point and the
//   points beyond it (PointsBeyond) turn in the view plane about the parent,
//   by the angle from the point's direction to the target's direction, seen
//   from the parent. Every bone keeps its length in the plane up to float
//   rounding.
// - MoveFigure: the root's whole figure moves by the travel (FigureMoved).
// - Ordinary: `atPress` unchanged; the caller drags as usual.
// The depth coordinate (y in the side view) never changes. A gesture with no
// travel, a target on the parent, or a result that is not finite leaves
// `atPress` as it is.
Frame LimbDragged(const Frame& atPress, const BoneGraph& graph, int32_t point, ScreenPoint press,
                  int32_t X, int32_t Y, int32_t zoomStep = 0, Plane plane = Plane::Side);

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
