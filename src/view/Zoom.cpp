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

// Zooms to `step` and pans so that the model point (a, b), the plane's across
// and up coordinates, is drawn on `pixel`.
bool ZoomKeeping(ViewState& view, int32_t step, ScreenPoint pixel, float a, float b) {
    const int32_t to = std::clamp(step, kMinZoomStep, kMaxZoomStep);
    if (to == view.zoomStep)
        return false;
    view.zoomStep = to;
    // The pan moves the picture pixel for pixel, so the difference is the pan.
    const ScreenPoint now = PlaneToScreen(a, b, view);
    view.viewOffsetX = PanValue(int64_t{view.viewOffsetX} + pixel.X - now.X);
    view.viewOffsetY = PanValue(int64_t{view.viewOffsetY} + now.Y - pixel.Y);
    return true;
}

} // namespace

bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about) {
    const auto [a, b] = ScreenToPlane(about.X, about.Y, view);
    return ZoomKeeping(view, step, about, a, b);
}

bool ZoomAbout(ViewState& view, int32_t step, ScreenPoint about, ZoomAnchor& anchor) {
    const bool holds = anchor.valid && anchor.pixel == about && anchor.zoomStep == view.zoomStep &&
                       anchor.viewOffsetX == view.viewOffsetX &&
                       anchor.viewOffsetY == view.viewOffsetY && anchor.width == view.width &&
                       anchor.height == view.height && anchor.plane == view.plane;
    if (!holds) {
        const auto [a, b] = ScreenToPlane(about.X, about.Y, view);
        anchor = ZoomAnchor{true, about, a, b};
    }
    const bool changed = ZoomKeeping(view, step, about, anchor.x, anchor.z);
    anchor.zoomStep = view.zoomStep;
    anchor.viewOffsetX = view.viewOffsetX;
    anchor.viewOffsetY = view.viewOffsetY;
    anchor.width = view.width;
    anchor.height = view.height;
    anchor.plane = view.plane;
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

namespace {

// The least and greatest of the plane's two coordinates over some points
// (NaN counted as 0, as the mappings draw it).
struct Bounds {
    float minA = std::numeric_limits<float>::infinity();
    float maxA = -std::numeric_limits<float>::infinity();
    float minB = minA, maxB = maxA;
    bool any = false;

    void add(const threeval& p, Plane plane) {
        const float a = Drawn(Coordinate(p, AcrossAxis(plane)));
        const float b = Drawn(Coordinate(p, UpAxis(plane)));
        minA = std::min(minA, a);
        maxA = std::max(maxA, a);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
        any = true;
    }
};

// Squares cover X - 3 .. X + 2 and Y - 3 .. Y + 2 of their pixel (X, Y).
struct Extent {
    int64_t left, top, right, bottom; // pixels, all included
};

// The pixel of a point only grows or shrinks with each coordinate (truncation
// keeps the order), so the points at the model's extremes are the ones at the
// picture's extremes, whichever way the plane draws them.
Extent ExtentOf(const Bounds& bounds, const ViewState& view) {
    const ScreenPoint p = PlaneToScreen(bounds.maxA, bounds.maxB, view);
    const ScreenPoint q = PlaneToScreen(bounds.minA, bounds.minB, view);
    return Extent{int64_t{std::min(p.X, q.X)} - 3, int64_t{std::min(p.Y, q.Y)} - 3,
                  int64_t{std::max(p.X, q.X)} + 2, int64_t{std::max(p.Y, q.Y)} + 2};
}

} // namespace

bool FitView(const Document& document, ViewState& view) {
    // One pass over the frames, however many there are.
    Bounds bounds;
    for (const Frame& frame : document.frames)
        for (const threeval& p : frame)
            bounds.add(p, view.plane);
    if (!bounds.any)
        return false;

    const auto extentAt = [&](int32_t step) {
        ViewState at = view;
        at.zoomStep = step;
        at.viewOffsetX = 0;
        at.viewOffsetY = 0;
        return ExtentOf(bounds, at); // with the pan at 0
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
    Bounds bounds;
    for (const threeval& p : frame)
        bounds.add(p, view.plane);
    // The squares' pixels, all included, at the view's pan.
    const Extent e = ExtentOf(bounds, view);
    if (e.left >= 0 && e.top >= 0 && e.right < view.width && e.bottom < view.height)
        return false;
    // The first pixel of the centred squares; a larger pan moves right and up.
    const int64_t toLeft = (int64_t{view.width} - (e.right - e.left + 1)) / 2;
    const int64_t toTop = (int64_t{view.height} - (e.bottom - e.top + 1)) / 2;
    view.viewOffsetX = PanValue(int64_t{view.viewOffsetX} + toLeft - e.left);
    view.viewOffsetY = PanValue(int64_t{view.viewOffsetY} + e.top - toTop);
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
