#pragma once
// Zooming the view: steps of 2^(1/4) from 25 % to 1600 %, about a view pixel
// (the model point under it stays there), back to 100 %, and fitting every
// point of every frame into the view. All in the view's plane.

#include "document/Document.h"
#include "view/ViewState.h"

#include <optional>
#include <string>
#include <vector>

namespace qfa {

// The zoom of a step in whole percent, as the status bar shows it: 100 at
// step 0, 119 at step 1, 400 at step 8.
int32_t ZoomPercent(int32_t step);

// "100 %".
std::string ZoomText(int32_t step);

// The step shown as `percent` (ZoomPercent), if one is.
std::optional<int32_t> ZoomStepOfPercent(int32_t percent);

// Every step's percent, from kMinZoomStep up.
std::vector<int32_t> ZoomPercents();

// Sets the zoom to `step` (taken into kMinZoomStep..kMaxZoomStep) and pans so
// that the model point under the view pixel `about` (as ScreenToPlane reads
// it) is drawn on that pixel. False when the step was already the zoom
// (nothing changes).
bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about);

// The model point a run of zooms about one pixel keeps there. Each zoom about
// a pixel reads the point under it anew, a pixel's width off the last one's
// at most, and over many steps those would add up: while the view is as the
// last zoom left it and the pixel is the same, the run keeps its first point.
struct ZoomAnchor {
    bool valid = false;
    ScreenPoint pixel;
    // The model point: the plane's across and up coordinates (x and z in the
    // side view).
    float x = 0, z = 0;
    // The view as the last zoom of the run left it.
    int32_t zoomStep = 0, viewOffsetX = 0, viewOffsetY = 0, width = 0, height = 0;
    Plane plane = Plane::Side;
};

// ZoomAbout, within a run: the anchor's point when the anchor still holds,
// else the point under `about`, which starts a new run.
bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about, ZoomAnchor& anchor);

// The view's middle pixel, about which the keys zoom.
ScreenPoint ViewCentre(const ViewState& view);

// 100 % with the pan at 0.
void ResetZoom(ViewState& view);

// The largest step at which every point of every frame, with its 6 x 6
// square, as the view's plane draws it, lies inside the view with kFitMargin pixels to spare on
// each side, and the pan that centres them; kMinZoomStep when even that is too large. False
// (nothing changes) when the document has no points.
inline constexpr int32_t kFitMargin = 10;
bool FitView(const Document& document, ViewState& view);

// After a load, which sets the pan to 0 and keeps the zoom: at a zoom other
// than 100 %, when a point of `frame` with its 6 x 6 square does not lie
// wholly inside the view, pans so that the frame's points are centred; the
// zoom stays. At 100 % the pan stays as the load set it. False when nothing
// changes.
bool CentreFrameAfterLoad(const Frame& frame, ViewState& view);

// Mouse wheels turn in notches of 120 (eighths of a degree); high-resolution
// wheels and touchpads send smaller parts of one. Adds `angleDelta` to the
// part of a notch still `pending` and returns the whole notches it makes
// (positive away from the user: zoom in), keeping the rest pending. A turn
// the other way drops what was pending first.
inline constexpr int32_t kWheelNotch = 120;
int32_t WheelSteps(int32_t& pending, int32_t angleDelta);

} // namespace qfa
