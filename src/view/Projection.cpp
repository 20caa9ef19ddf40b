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

// The origin's distance in pixels from the right and from the bottom edge.
int64_t OriginFromRight(const ViewState& view) {
    if (view.plane == Plane::Front)
        return int64_t{view.width} - view.width / 2;
    return static_cast<int64_t>(kOriginFromRight);
}
int64_t OriginFromBottom(const ViewState& view) {
    if (view.plane == Plane::Top)
        return int64_t{view.height} - view.height / 2;
    return static_cast<int64_t>(kOriginFromBottom);
}

int32_t Clamp(int64_t pixel) {
    return static_cast<int32_t>(std::clamp(pixel, -kFar, kFar));
}

float Unscaled(int64_t pixels, double unitsPerPixel) {
    const double units = static_cast<double>(pixels) * unitsPerPixel;
    return static_cast<float>(units);
}

} // namespace

namespace {

constexpr size_t kZoomSteps = kMaxZoomStep - kMinZoomStep + 1;

// 2^(step / 4) for every step, from 2^(1/4), 2^(2/4) and 2^(3/4) as constants
// (exp2 may differ in its last bit between platforms, the pictures may not)
// halved or doubled, which is exact. Worked out once: the mappings read it
// for every point drawn.
struct ZoomTable {
    double factor[kZoomSteps];
    double pixelsPerUnit[kZoomSteps];
    double unitsPerPixel[kZoomSteps]; // 0.04 itself at 100 %
};

constexpr ZoomTable MakeZoomTable() {
    constexpr double kQuarterPowers[4] = {1.0, 1.189207115002721, 1.4142135623730951,
                                          1.681792830507429};
    ZoomTable table{};
    for (int32_t k = kMinZoomStep; k <= kMaxZoomStep; ++k) {
        const int32_t whole = k >= 0 ? k / 4 : -((-k + 3) / 4); // floor(k / 4)
        double f = kQuarterPowers[k - 4 * whole];
        for (int32_t i = 0; i < whole; ++i)
            f *= 2;
        for (int32_t i = 0; i > whole; --i)
            f /= 2;
        const size_t at = static_cast<size_t>(k - kMinZoomStep);
        table.factor[at] = f;
        table.pixelsPerUnit[at] = static_cast<double>(kPixelsPerUnit) * f;
        table.unitsPerPixel[at] = kUnitsPerPixel / f;
    }
    return table;
}

constexpr ZoomTable kZoom = MakeZoomTable();

size_t ZoomIndex(int32_t step) {
    return static_cast<size_t>(std::clamp(step, kMinZoomStep, kMaxZoomStep) - kMinZoomStep);
}

} // namespace

double ZoomFactor(int32_t step) {
    return kZoom.factor[ZoomIndex(step)];
}

double PixelsPerUnit(const ViewState& view) {
    return kZoom.pixelsPerUnit[ZoomIndex(view.zoomStep)];
}

double UnitsPerPixel(const ViewState& view) {
    return kZoom.unitsPerPixel[ZoomIndex(view.zoomStep)];
}

ScreenPoint PlaneToScreen(float a, float b, const ViewState& view) {
    // A NaN coordinate is drawn at 0, where the user can see and drag it.
    if (std::isnan(a))
        a = 0;
    if (std::isnan(b))
        b = 0;
    // Separate statements so that no multiply-add is fused: 25 * x is exact in
    // double and the sum rounds once, the same on every compiler.
    // The up coordinate as it grows upward on screen: -y in the top view
    // (negation is exact).
    const float up = UpSign(view.plane) < 0 ? -b : b;
    const double scale = PixelsPerUnit(view);
    const double scaledX = scale * a;
    const double scaledZ = scale * up;
    const int64_t px = Truncate(scaledX + static_cast<double>(OriginFromRight(view)));
    const int64_t pz = Truncate(scaledZ + static_cast<double>(OriginFromBottom(view)));
    return {Clamp(int64_t{view.width} - px + view.viewOffsetX),
            Clamp(int64_t{view.height} - pz - view.viewOffsetY)};
}

ScreenPoint PointToScreen(const threeval& point, const ViewState& view) {
    return PlaneToScreen(Coordinate(point, AcrossAxis(view.plane)),
                         Coordinate(point, UpAxis(view.plane)), view);
}

ScreenPoint FramePointToScreen(const Document& document, const ViewState& view, int index) {
    const Frame& frame = ShownFrame(document);
    if (index < 0 || static_cast<size_t>(index) >= frame.size())
        throw ListIndexError(index);
    return PointToScreen(frame[static_cast<size_t>(index)], view);
}

std::pair<float, float> ScreenToPlane(int32_t sx, int32_t sy, const ViewState& view) {
    const double unitsPerPixel = UnitsPerPixel(view);
    const float across = Unscaled(
        int64_t{view.width} - sx + view.viewOffsetX - OriginFromRight(view), unitsPerPixel);
    const float up = Unscaled(int64_t{view.height} - sy - view.viewOffsetY - OriginFromBottom(view),
                              unitsPerPixel);
    // 0 - up rather than -up: the middle row reads y = 0, not -0.
    return {across, UpSign(view.plane) < 0 ? 0.0f - up : up};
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
