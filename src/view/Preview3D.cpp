#include "Preview3D.h"

#include "document/NameTables.h"
#include "view/Posing.h"
#include "view/Projection.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

namespace qfa {

namespace {

constexpr size_t kBodyPointCount = 16;
// Half the camera's field of view across the picture's shorter side.
constexpr double kHalfFieldOfView = 20 * std::numbers::pi / 180;
// Model units in front of the camera where its sight begins.
constexpr double kNear = 0.05;
// Lines are clipped this many view pixels outside the picture, so their
// visible parts are exact and their ends stay small numbers.
constexpr int32_t kGuard = 16;

enum class Side : uint8_t { None, Left, Right };

// The side of each of the game's 20 points, from the pairs of their names.
const std::array<Side, kSkeletonPointCount>& SkeletonSides() {
    static const std::array<Side, kSkeletonPointCount> sides = [] {
        std::array<Side, kSkeletonPointCount> s{};
        for (const auto& [a, b] : SidePairs())
            for (const int32_t i : {a, b})
                s[static_cast<size_t>(i)] =
                    pointNames[static_cast<size_t>(i)].find("Left") != std::string_view::npos
                        ? Side::Left
                        : Side::Right;
        return s;
    }();
    return sides;
}

Side SideOf(const Frame& frame, size_t index) {
    if (frame.size() != static_cast<size_t>(kSkeletonPointCount))
        return Side::None; // another figure: its names are not the game's
    return SkeletonSides()[index];
}

bool Finite(const threeval& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

glm::dvec3 Position(const threeval& p) {
    return {p.x, p.y, p.z};
}

OrbitCamera Sane(const OrbitCamera& camera) {
    OrbitCamera c = camera;
    const OrbitCamera standard;
    if (!std::isfinite(c.yaw))
        c.yaw = standard.yaw;
    if (!std::isfinite(c.pitch))
        c.pitch = standard.pitch;
    if (!std::isfinite(c.distance))
        c.distance = standard.distance;
    c.pitch = std::clamp(c.pitch, -kMaxPitch, kMaxPitch);
    c.distance = std::clamp(c.distance, kMinDistance, kMaxDistance);
    return c;
}

// The camera set up for one picture: where it stands, where it looks, and how
// its sight maps to device pixels.
class Lens {
public:
    Lens(int32_t deviceWidth, int32_t deviceHeight, int32_t ratio, const Frame& frame,
         const OrbitCamera& camera) {
        // The middle of the box of the frame's finite points.
        glm::dvec3 low(std::numeric_limits<double>::infinity());
        glm::dvec3 high(-std::numeric_limits<double>::infinity());
        for (const threeval& p : frame)
            if (Finite(p)) {
                low = glm::min(low, Position(p));
                high = glm::max(high, Position(p));
            }
        if (low.x <= high.x) {
            target_ = (low + high) * 0.5;
            halfExtent_ = std::max(high.x - low.x, high.y - low.y) * 0.5;
        }

        const OrbitCamera c = Sane(camera);
        const double yaw = c.yaw * std::numbers::pi / 180;
        const double pitch = c.pitch * std::numbers::pi / 180;
        const glm::dvec3 toCamera(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw),
                                  std::sin(pitch));
        eye_ = target_ + toCamera * static_cast<double>(c.distance);
        forward_ = -toCamera;
        // The pitch stays off the poles, so the camera's right is never zero.
        right_ = glm::normalize(glm::cross(forward_, glm::dvec3(0, 0, 1)));
        up_ = glm::cross(right_, forward_);

        centreX_ = deviceWidth / 2.0;
        centreY_ = deviceHeight / 2.0;
        focal_ = std::min(deviceWidth, deviceHeight) / 2.0 / std::tan(kHalfFieldOfView);
        const double guard = double{kGuard} * ratio;
        // Camera coordinates (X right, Y up, Z ahead) are in sight when every
        // one of these is at least 0: ahead of the near limit, and within the
        // picture and its guard band on each side.
        limits_ = {{
            {0, 0, 1, -kNear},
            {focal_, 0, centreX_ + guard, 0},
            {-focal_, 0, deviceWidth - centreX_ + guard, 0},
            {0, -focal_, centreY_ + guard, 0},
            {0, focal_, deviceHeight - centreY_ + guard, 0},
        }};
    }

    const glm::dvec3& target() const { return target_; }
    double halfExtent() const { return halfExtent_; }

    glm::dvec3 CameraCoordinates(const glm::dvec3& p) const {
        const glm::dvec3 d = p - eye_;
        return {glm::dot(d, right_), glm::dot(d, up_), glm::dot(d, forward_)};
    }

    bool InSight(const glm::dvec3& c) const {
        return std::all_of(limits_.begin(), limits_.end(),
                           [&](const Limit& limit) { return limit.Value(c) >= 0; });
    }

    // The device pixel of camera coordinates in sight.
    ScreenPoint Pixel(const glm::dvec3& c) const {
        return {static_cast<int32_t>(std::lround(centreX_ + focal_ * c.x / c.z)),
                static_cast<int32_t>(std::lround(centreY_ - focal_ * c.y / c.z))};
    }

    // The part of the segment a-b (camera coordinates) in sight, if any.
    bool Clip(glm::dvec3& a, glm::dvec3& b) const {
        double t0 = 0, t1 = 1;
        for (const Limit& limit : limits_) {
            const double va = limit.Value(a), vb = limit.Value(b);
            if (va < 0 && vb < 0)
                return false;
            if (va < 0)
                t0 = std::max(t0, va / (va - vb));
            else if (vb < 0)
                t1 = std::min(t1, va / (va - vb));
        }
        if (t0 > t1)
            return false;
        const glm::dvec3 d = b - a;
        b = a + d * t1;
        a = a + d * t0;
        // Rounding may leave an end a hair outside a limit.
        return a.z > 0 && b.z > 0;
    }

    void DrawSegment(Canvas& canvas, const glm::dvec3& from, const glm::dvec3& to,
                     Color pen) const {
        glm::dvec3 a = CameraCoordinates(from), b = CameraCoordinates(to);
        if (!Clip(a, b))
            return;
        const ScreenPoint pa = Pixel(a), pb = Pixel(b);
        DrawLine(canvas, pa.X, pa.Y, pb.X, pb.Y, pen);
    }

private:
    struct Limit {
        double x, y, z, w;
        double Value(const glm::dvec3& c) const { return x * c.x + y * c.y + z * c.z + w; }
    };

    glm::dvec3 target_{0, 0, 0};
    double halfExtent_ = 0;
    glm::dvec3 eye_, forward_, right_, up_;
    double centreX_ = 0, centreY_ = 0, focal_ = 1;
    std::array<Limit, 5> limits_{};
};

int32_t RatioOf(int32_t pixelRatio) {
    return std::clamp(pixelRatio, 1, kMaxPixelRatio);
}

int32_t DeviceSize(int32_t size, int32_t ratio) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{std::max(size, 0)} * ratio, INT32_MAX));
}

// One unit apart, on z = 0, about the figure's place on the ground and a few
// units past its box, so the figure always stands inside the grid.
void DrawGrid(Canvas& canvas, const Lens& lens) {
    const double half = std::clamp(std::ceil(lens.halfExtent()) + 3, 5.0, 25.0);
    const double gx = std::round(lens.target().x);
    const double gy = std::round(lens.target().y);
    for (double i = -half; i <= half; ++i) {
        lens.DrawSegment(canvas, {gx + i, gy - half, 0}, {gx + i, gy + half, 0}, clPreviewGrid);
        lens.DrawSegment(canvas, {gx - half, gy + i, 0}, {gx + half, gy + i, 0}, clPreviewGrid);
    }
}

Color BonePen(const Frame& frame, size_t a, size_t b) {
    const Side side = SideOf(frame, a);
    if (side == Side::None || side != SideOf(frame, b))
        return clBlack;
    return side == Side::Left ? clLeftSide : clRightSide;
}

Color PointFill(const Frame& frame, size_t index, const Selection& selected) {
    if (index < selected.size() && selected[index])
        return clYellow;
    switch (SideOf(frame, index)) {
    case Side::Left:
        return clLeftSide;
    case Side::Right:
        return clRightSide;
    case Side::None:
        break;
    }
    return index < kBodyPointCount ? clRed : clGreen;
}

} // namespace

OrbitCamera OrbitedBy(const OrbitCamera& camera, int dx, int dy) {
    OrbitCamera c = camera;
    float yaw = std::fmod(c.yaw - kOrbitDegreesPerPixel * static_cast<float>(dx), 360.0f);
    if (yaw < 0)
        yaw += 360;
    c.yaw = yaw >= 360 ? 0 : yaw; // -0.00001 + 360 rounds to 360
    c.pitch =
        std::clamp(c.pitch + kOrbitDegreesPerPixel * static_cast<float>(dy), -kMaxPitch, kMaxPitch);
    return c;
}

OrbitCamera ZoomedBy(const OrbitCamera& camera, int wheelNotches) {
    OrbitCamera c = camera;
    const double factor = std::exp2(-static_cast<double>(wheelNotches) / 4.0);
    c.distance = static_cast<float>(
        std::clamp(c.distance * factor, double{kMinDistance}, double{kMaxDistance}));
    return c;
}

void PaintPreview(Canvas& picture, int32_t width, int32_t height, int32_t pixelRatio,
                  const Document& document, const Selection& selected, const OrbitCamera& camera) {
    const int32_t ratio = RatioOf(pixelRatio);
    const int32_t w = DeviceSize(width, ratio);
    const int32_t h = DeviceSize(height, ratio);
    if (picture.width != w || picture.height != h)
        picture.resize(w, h);
    if (w == 0 || h == 0)
        return;
    DrawRectangle(picture, 0, 0, w, h, clBlack, clWhite);

    const Frame& frame = ShownFrame(document);
    const Lens lens(w, h, ratio, frame, camera);
    DrawGrid(picture, lens);

    const std::vector<int32_t>& bones =
        document.fileConstraints.empty() ? document.skeletonConstraints : document.fileConstraints;
    const int64_t pointCount = static_cast<int64_t>(frame.size());
    const auto drawn = [&](int32_t number) {
        return number >= 1 && number <= pointCount &&
               Finite(frame[static_cast<size_t>(number - 1)]);
    };
    // An odd last number has no partner and forms no bone.
    for (size_t k = 0; k + 1 < bones.size(); k += 2) {
        if (!drawn(bones[k]) || !drawn(bones[k + 1]))
            continue;
        const size_t a = static_cast<size_t>(bones[k] - 1);
        const size_t b = static_cast<size_t>(bones[k + 1] - 1);
        lens.DrawSegment(picture, Position(frame[a]), Position(frame[b]), BonePen(frame, a, b));
    }

    // The far points first, so that a near square lies over a far one.
    struct Shown {
        double depth;
        size_t index;
        ScreenPoint at;
    };
    std::vector<Shown> shown;
    shown.reserve(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!Finite(frame[i]))
            continue;
        const glm::dvec3 c = lens.CameraCoordinates(Position(frame[i]));
        if (lens.InSight(c))
            shown.push_back({c.z, i, lens.Pixel(c)});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.depth > b.depth; });
    const int32_t half = 3 * ratio;
    for (const Shown& s : shown)
        DrawRectangle(picture, s.at.X - half, s.at.Y - half, s.at.X + half, s.at.Y + half, clBlack,
                      PointFill(frame, s.index, selected));
}

std::optional<ScreenPoint> PreviewPixel(int32_t width, int32_t height, int32_t pixelRatio,
                                        const Document& document, const OrbitCamera& camera,
                                        const threeval& point) {
    const int32_t ratio = RatioOf(pixelRatio);
    const int32_t w = DeviceSize(width, ratio);
    const int32_t h = DeviceSize(height, ratio);
    if (w == 0 || h == 0 || !Finite(point))
        return std::nullopt;
    const Lens lens(w, h, ratio, ShownFrame(document), camera);
    const glm::dvec3 c = lens.CameraCoordinates(Position(point));
    if (!lens.InSight(c))
        return std::nullopt;
    return lens.Pixel(c);
}

} // namespace qfa
