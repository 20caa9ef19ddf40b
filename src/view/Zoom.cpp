#include "Zoom.h"

#include "view/Projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qfa {

namespace {

// Pans stay well inside 32 bits, with room for every sum the mappings form.
constexpr int64_t kFarPan = int64_t{1} << 30;

int32_t PanValue(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kFarPan, kFarPan));
}

// NaN counts as 0, as the mappings draw it.
float Drawn(float value) {
    return std::isnan(value) ? 0.0f : value;
}

} // namespace

int32_t ZoomPercent(int32_t step) {
    return static_cast<int32_t>(std::lround(100.0 * ZoomFactor(step)));
}

std::string ZoomText(int32_t step) {
    return std::to_string(ZoomPercent(step)) + " %";
}

std::optional<int32_t> ZoomStepOfPercent(int32_t percent) {
    for (int32_t step = kMinZoomStep; step <= kMaxZoomStep; ++step)
        if (ZoomPercent(step) == percent)
            return step;
    return std::nullopt;
}

std::vector<int32_t> ZoomPercents() {
    std::vector<int32_t> percents;
    for (int32_t step = kMinZoomStep; step <= kMaxZoomStep; ++step)
        percents.push_back(ZoomPercent(step));
    return percents;
}

namespace {

// Zooms to `step` and pans so that the model point (x, z) is drawn on `pixel`.
bool ZoomKeeping(ViewState& view, int32_t step, ScreenPoint pixel, float x, float z) {
    const int32_t to = std::clamp(step, kMinZoomStep, kMaxZoomStep);
    if (to == view.zoomStep)
        return false;
    view.zoomStep = to;
    // The pan moves the picture pixel for pixel, so the difference is the pan.
    const ScreenPoint now = PlaneToScreen(x, z, view);
    view.viewOffsetX = PanValue(int64_t{view.viewOffsetX} + pixel.X - now.X);
    view.viewOffsetY = PanValue(int64_t{view.viewOffsetY} + now.Y - pixel.Y);
    return true;
}

} // namespace

bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about) {
    const auto [x, z] = ScreenToPlane(about.X, about.Y, view);
    return ZoomKeeping(view, step, about, x, z);
}

bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about, ZoomAnchor& anchor) {
    const bool holds = anchor.valid && anchor.pixel == about && anchor.zoomStep == view.zoomStep &&
                       anchor.viewOffsetX == view.viewOffsetX &&
                       anchor.viewOffsetY == view.viewOffsetY && anchor.width == view.width &&
                       anchor.height == view.height;
    if (!holds) {
        const auto [x, z] = ScreenToPlane(about.X, about.Y, view);
        anchor = ZoomAnchor{true, about, x, z};
    }
    const bool changed = ZoomKeeping(view, step, about, anchor.x, anchor.z);
    anchor.zoomStep = view.zoomStep;
    anchor.viewOffsetX = view.viewOffsetX;
    anchor.viewOffsetY = view.viewOffsetY;
    anchor.width = view.width;
    anchor.height = view.height;
    return changed;
}

ScreenPoint ViewCentre(const ViewState& view) {
    return {view.width / 2, view.height / 2};
}

void ResetZoom(ViewState& view) {
    view.zoomStep = 0;
    view.viewOffsetX = 0;
    view.viewOffsetY = 0;
}

bool FitView(const Document& document, ViewState& view) {
    // The pixel of a point only grows with its coordinate (truncation keeps
    // the order), so the points at the model's extremes are the ones at the
    // picture's extremes, at every step: one pass over the frames, however
    // many there are.
    float minX = std::numeric_limits<float>::infinity();
    float maxX = -minX, minZ = minX, maxZ = -minX;
    bool any = false;
    for (const Frame& frame : document.frames)
        for (const threeval& p : frame) {
            const float x = Drawn(p.x);
            const float z = Drawn(p.z);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
            any = true;
        }
    if (!any)
        return false;

    // Squares cover X - 3 .. X + 2 and Y - 3 .. Y + 2 of their pixel (X, Y).
    struct Extent {
        int64_t left, top, right, bottom; // pixels, all included, with the pan at 0
    };
    const auto extentAt = [&](int32_t step) {
        ViewState at = view;
        at.zoomStep = step;
        at.viewOffsetX = 0;
        at.viewOffsetY = 0;
        const ScreenPoint a = PlaneToScreen(maxX, maxZ, at); // left and top
        const ScreenPoint b = PlaneToScreen(minX, minZ, at); // right and bottom
        return Extent{int64_t{a.X} - 3, int64_t{a.Y} - 3, int64_t{b.X} + 2, int64_t{b.Y} + 2};
    };
    const int64_t roomX = int64_t{view.width} - 2 * kFitMargin;
    const int64_t roomY = int64_t{view.height} - 2 * kFitMargin;
    int32_t step = kMinZoomStep;
    for (int32_t k = kMaxZoomStep; k > kMinZoomStep; --k) {
        const Extent e = extentAt(k);
        if (e.right - e.left + 1 <= roomX && e.bottom - e.top + 1 <= roomY) {
            step = k;
            break;
        }
    }
    const Extent e = extentAt(step);
    // The first pixel of the centred squares; a larger pan moves right and up.
    const int64_t left = (int64_t{view.width} - (e.right - e.left + 1)) / 2;
    const int64_t top = (int64_t{view.height} - (e.bottom - e.top + 1)) / 2;
    view.zoomStep = step;
    view.viewOffsetX = PanValue(left - e.left);
    view.viewOffsetY = PanValue(e.top - top);
    return true;
}

bool CentreFrameAfterLoad(const Frame& frame, ViewState& view) {
    if (view.zoomStep == 0 || frame.empty())
        return false;
    // As in FitView: the model's extremes are the picture's extremes.
    float minX = std::numeric_limits<float>::infinity();
    float maxX = -minX, minZ = minX, maxZ = -minX;
    for (const threeval& p : frame) {
        const float x = Drawn(p.x);
        const float z = Drawn(p.z);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // The squares' pixels, all included, at the view's pan.
    const ScreenPoint a = PlaneToScreen(maxX, maxZ, view); // left and top
    const ScreenPoint b = PlaneToScreen(minX, minZ, view); // right and bottom
    const int64_t left = int64_t{a.X} - 3, top = int64_t{a.Y} - 3;
    const int64_t right = int64_t{b.X} + 2, bottom = int64_t{b.Y} + 2;
    if (left >= 0 && top >= 0 && right < view.width && bottom < view.height)
        return false;
    // The first pixel of the centred squares; a larger pan moves right and up.
    const int64_t toLeft = (int64_t{view.width} - (right - left + 1)) / 2;
    const int64_t toTop = (int64_t{view.height} - (bottom - top + 1)) / 2;
    view.viewOffsetX = PanValue(int64_t{view.viewOffsetX} + toLeft - left);
    view.viewOffsetY = PanValue(int64_t{view.viewOffsetY} + top - toTop);
    return true;
}

int32_t WheelSteps(int32_t& pending, int32_t angleDelta) {
    if ((pending > 0 && angleDelta < 0) || (pending < 0 && angleDelta > 0))
        pending = 0;
    const int64_t total = int64_t{pending} + angleDelta;
    const int64_t steps = total / kWheelNotch; // toward zero: the rest keeps its sign
    pending = static_cast<int32_t>(total - steps * kWheelNotch);
    return static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
}

} // namespace qfa
