#pragma once
// The mapping between the view's plane and view pixels: 25 pixels a model unit
// at 100 % (25 * f at zoom f), the across coordinate mirrored (a larger value
// lies further left), the up coordinate upwards (y in the top view downwards),
// plus the pan. The origin, at every zoom:
//   side:  120 pixels left of the right edge, 40 above the bottom edge;
//   front: the horizontal middle (width / 2), 40 above the bottom edge;
//   top:   120 pixels left of the right edge, the vertical middle (height / 2).
// The pixel is the truncation toward zero of the distance from the right and
// bottom edges, the same rule in every plane.

#include "document/Document.h"
#include "view/ViewState.h"

#include <utility>

namespace qfa {

// The zoom factor of a step: 2^(step / 4), exactly 1 at step 0 and a power of
// two at every fourth step. Steps outside kMinZoomStep..kMaxZoomStep are
// taken as the nearest end.
double ZoomFactor(int32_t step);

// View pixels a model unit (25 at 100 %) and model units a view pixel (0.04
// at 100 %) at the view's zoom.
double PixelsPerUnit(const ViewState& view);
double UnitsPerPixel(const ViewState& view);

// View pixel of the plane's across coordinate a and up coordinate b: side
// (x, z), front (y, z), top (x, y). Truncated toward zero.
ScreenPoint PlaneToScreen(float a, float b, const ViewState& view);

// View pixel of point `index` of frame currentFrame. The index must exist
// (ListIndexError otherwise).
ScreenPoint FramePointToScreen(const Document& document, const ViewState& view, int index);

// View pixel of one point record (the plane's two coordinates).
ScreenPoint PointToScreen(const threeval& point, const ViewState& view);

// The points of frame currentFrame, or no points (nullptr for the writable
// form) when currentFrame names no frame: the window may lag one step behind
// a failed load.
const Frame& ShownFrame(const Document& document);
Frame* ShownFrame(Document& document);

// The plane's (across, up) coordinates under a view pixel, in single
// precision, not snapped.
std::pair<float, float> ScreenToPlane(int32_t sx, int32_t sy, const ViewState& view);

} // namespace qfa
