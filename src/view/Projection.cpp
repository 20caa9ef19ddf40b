#include "Projection.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cmath>

namespace qfa {

namespace {

// The scale and the origin are single-precision constants; the sums are
// formed in double.
constexpr float kPixelsPerUnit = 25.0f;
constexpr float kOriginFromRight = 120.0f;
constexpr float kOriginFromBottom = 40.0f;
constexpr double kUnitsPerPixel = 0.04;

// Pixels this far out are off any view; clamping there keeps every later sum
// (square corners, line ends) inside 32 bits for absurd coordinates.
constexpr int64_t kFar = int64_t{1} << 30;

// Truncation toward zero, not rounding and not flooring.
int64_t Truncate(double value) {
    if (value >= static_cast<double>(kFar))
        return kFar;
    if (value <= -static_cast<double>(kFar))
        return -kFar;
    return static_cast<int64_t>(value);
}

int32_t Clamp(int64_t pixel) {
    return static_cast<int32_t>(std::clamp(pixel, -kFar, kFar));
}

float Unscaled(int64_t pixels, double unitsPerPixel) {
    const double units = static_cast<double>(pixels) * unitsPerPixel;
    return static_cast<float>(units);
}

} // namespace

double ZoomFactor(int32_t step) {
    // 2^(1/4), 2^(2/4) and 2^(3/4) as constants, so that every platform's
    // pictures agree to the pixel (exp2 may differ in its last bit).
    static constexpr double kQuarterPowers[4] = {1.0, 1.189207115002721, 1.4142135623730951,
                                                 1.681792830507429};
    const int32_t k = std::clamp(step, kMinZoomStep, kMaxZoomStep);
    const int32_t whole = k >= 0 ? k / 4 : -((-k + 3) / 4); // floor(k / 4)
    return std::ldexp(kQuarterPowers[k - 4 * whole], whole);
}

double PixelsPerUnit(const ViewState& view) {
    return static_cast<double>(kPixelsPerUnit) * ZoomFactor(view.zoomStep);
}

double UnitsPerPixel(const ViewState& view) {
    // 0.04 itself at 100 %, and 0.04 halved or doubled exactly at every power
    // of two, as the plain mapping had it.
    return kUnitsPerPixel / ZoomFactor(view.zoomStep);
}

ScreenPoint PlaneToScreen(float a, float b, const ViewState& view) {
    // A NaN coordinate is drawn at 0, where the user can see and drag it.
    if (std::isnan(a))
        a = 0;
    if (std::isnan(b))
        b = 0;
    // Separate statements so that no multiply-add is fused: 25 * x is exact in
    // double and the sum rounds once, the same on every compiler.
    const double scale = PixelsPerUnit(view);
    const double scaledX = scale * a;
    const double scaledZ = scale * b;
    const int64_t px = Truncate(scaledX + static_cast<double>(kOriginFromRight));
    const int64_t pz = Truncate(scaledZ + static_cast<double>(kOriginFromBottom));
    return {Clamp(int64_t{view.width} - px + view.viewOffsetX),
            Clamp(int64_t{view.height} - pz - view.viewOffsetY)};
}

ScreenPoint PointToScreen(const threeval& point, const ViewState& view) {
    return PlaneToScreen(point.x, point.z, view);
}

ScreenPoint FramePointToScreen(const Document& document, const ViewState& view, int index) {
    const Frame& frame = ShownFrame(document);
    if (index < 0 || static_cast<size_t>(index) >= frame.size())
        throw ListIndexError(index);
    return PointToScreen(frame[static_cast<size_t>(index)], view);
}

std::pair<float, float> ScreenToPlane(int32_t sx, int32_t sy, const ViewState& view) {
    const double unitsPerPixel = UnitsPerPixel(view);
    return {Unscaled(int64_t{view.width} - sx + view.viewOffsetX - 120, unitsPerPixel),
            Unscaled(int64_t{view.height} - sy - view.viewOffsetY - 40, unitsPerPixel)};
}

const Frame& ShownFrame(const Document& document) {
    static const Frame kNoPoints;
    if (document.currentFrame < 0 ||
        static_cast<size_t>(document.currentFrame) >= document.frames.size())
        return kNoPoints;
    return document.frames[static_cast<size_t>(document.currentFrame)];
}

Frame* ShownFrame(Document& document) {
    if (document.currentFrame < 0 ||
        static_cast<size_t>(document.currentFrame) >= document.frames.size())
        return nullptr;
    return &document.frames[static_cast<size_t>(document.currentFrame)];
}

} // namespace qfa
