#pragma once
// The mapping between the model's x-z plane and view pixels: 25 pixels a model
// unit at 100 % (25 * f at zoom f), x mirrored (a larger x lies further left),
// z upwards, the origin 120 pixels left of the right edge and 40 above the
// bottom edge at every zoom, plus the pan.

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

// View pixel of the model position x = a, z = b (truncated toward zero).
ScreenPoint PlaneToScreen(float a, float b, const ViewState& view);

// View pixel of point `index` of frame currentFrame. The index must exist
// (ListIndexError otherwise).
ScreenPoint FramePointToScreen(const Document& document, const ViewState& view, int index);

// View pixel of one point record (its x and z).
ScreenPoint PointToScreen(const threeval& point, const ViewState& view);

// The points of frame currentFrame, or no points (nullptr for the writable
// form) when currentFrame names no frame: the window may lag one step behind
// a failed load.
const Frame& ShownFrame(const Document& document);
Frame* ShownFrame(Document& document);

// Model position (x, z) under a view pixel, in single precision, not snapped.
std::pair<float, float> ScreenToPlane(int32_t sx, int32_t sy, const ViewState& view);

} // namespace qfa
