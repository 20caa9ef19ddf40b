#pragma once
// Picking, dragging, turning and panning, as pure functions on the document
// and view state. The window calls them from its mouse and key handlers.
// Every rule works in the view's plane (view.plane): it reads and changes
// only the plane's two coordinates, and the third (the depth) stays bit for
// bit.

#include "document/Document.h"
#include "view/Plane.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <vector>

namespace qfa {

// Points of the current frame whose 6 x 6 square holds the view pixel (X, Y):
// Xi - 3 <= X < Xi + 3 and Yi - 3 <= Y < Yi + 3. One flag per point.
std::vector<bool> PointsUnder(const Document& document, const ViewState& view, int32_t X,
                              int32_t Y);

// The points under (X, Y) in the order a click picks them: the one drawn on
// top first. Squares are drawn in index order, so the highest index comes
// first.
std::vector<int32_t> PointsUnderInOrder(const Document& document, const ViewState& view, int32_t X,
                                        int32_t Y);

// The point after `current` in `order` (the next one down), the first after
// the last; the first when `current` is not in it; -1 when `order` is empty.
int32_t NextPointUnder(const std::vector<int32_t>& order, int32_t current);

// The selection after a press with the left or middle button (listCount
// entries): with Ctrl every hit point is toggled; a hit on a selected point
// keeps the selection; otherwise exactly the hit points are selected.
Selection SelectionAfterPress(const Selection& selected, const std::vector<bool>& hits, bool ctrl);

// One drag step: every selected point of the current frame goes back to its
// drag origin and moves by the pointer's travel (X - press.X, Y - press.Y) in
// view pixels of the view's zoom (0.04 units a pixel at 100 %), in the
// view's plane: the across coordinate mirrored, up up the screen (y down it in
// the top view), by the nudge's rule (Nudged): nothing snaps, a travel of none
// on an axis keeps that coordinate bit for bit, and values on the pixel grid
// stay on it. Pan offsets and the view's size do not matter. The depth and the
// drag origins are left alone; a result that is not finite leaves the
// selection where it was.
void DragSelected(Document& document, const ViewState& view, const Selection& selected,
                  ScreenPoint press, int32_t X, int32_t Y);

// One step of a keyboard nudge run: every selected point of the current frame
// goes back to its drag origin and moves by stepsX view pixels of the zoom
// `zoomStep` along the plane's across coordinate (x in the side view) and
// stepsZ up the screen (z; in the top view -y), 1/25 of a unit a step at
// 100 %. The step is added to the
// origin as the user sees it, the shortest decimal that reads back as it, and
// the sum stored as the nearest single-precision value: 0.08 and two steps
// down give 0.0. No snap: a point between pixels stays between them, and an
// axis without steps keeps its origin bit for bit. The depth and the drag
// origins are left alone; a result that is not finite leaves the selection
// where it was.
void NudgeSelected(Document& document, const Selection& selected, int32_t stepsX, int32_t stepsZ,
                   int32_t zoomStep = 0, Plane plane = Plane::Side);

// A coordinate moved by `steps` view pixels of stepsPerUnit pixels a unit
// (1/25 of a unit a step at 100 %), by the nudge's rule: the steps are added
// to the coordinate as the user sees it, the shortest decimal that reads back
// as it, and the sum is stored as the nearest single-precision value. No
// steps, or a coordinate that is not finite, give it back bit for bit.
float Nudged(float origin, int32_t steps, double stepsPerUnit);

// One turn step: every selected point of the current frame turns about the
// model position under `centre` by `degrees` (one degree a pixel of horizontal
// travel), in single precision, in the view's plane from the across direction
// towards screen-up (+x towards +z in the side view): a move to the right
// turns clockwise on screen in every plane. A turn by 0 degrees leaves the
// points exactly as they are.
void RotateSelected(Document& document, const ViewState& view, const Selection& selected,
                    ScreenPoint centre, int32_t degrees);

// Box selection. A press on empty space starts a box once the mouse has moved
// more than kBoxThreshold pixels from it on either axis.
inline constexpr int32_t kBoxThreshold = 3;
bool BoxStarted(ScreenPoint press, int32_t X, int32_t Y);

// Points of the current frame whose view pixel lies in the box with corners a
// and b (both included). One flag per point.
std::vector<bool> PointsInBox(const Document& document, const ViewState& view, ScreenPoint a,
                              ScreenPoint b);

// The selection after a box (listCount entries): exactly the points inside,
// or with Ctrl the points inside added to the selection.
Selection SelectionAfterBox(const Selection& selected, const std::vector<bool>& inside, bool ctrl);

// Copies the position of every selected point of the current frame into its
// drag origin: all three (x, y, z) when `withY`, else x and z only.
void RefreshDragOrigins(Document& document, const Selection& selected, bool withY);

// The release's refresh in a plane: the plane's two coordinates only (x and z
// in the side view, as withY false).
void RefreshDragOrigins(Document& document, const Selection& selected, Plane plane);

} // namespace qfa
