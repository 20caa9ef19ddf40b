#include "Posing.h"

#include "document/NameTables.h"
#include "view/Gestures.h"
#include "view/Projection.h"
#include "view/TwoBoneIk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

namespace qfa {

namespace {

bool AnySelected(const Frame& frame, const Selection& selected) {
    const size_t count = std::min(frame.size(), selected.size());
    for (size_t i = 0; i < count; ++i)
        if (selected[i])
            return true;
    return false;
}

bool Chosen(const Selection& selected, bool any, size_t index) {
    return !any || (index < selected.size() && selected[index]);
}

// The name with its side word changed: "Left foot" -> "Right foot"; empty
// when the name holds neither word.
std::string OtherSide(std::string_view name) {
    std::string other(name);
    if (const size_t at = other.find("Left"); at != std::string::npos)
        return other.replace(at, 4, "Right");
    if (const size_t at = other.find("Right"); at != std::string::npos)
        return other.replace(at, 5, "Left");
    return {};
}

bool AllFinite(const Frame& frame) {
    return std::all_of(frame.begin(), frame.end(), [](const threeval& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

} // namespace

LimbDragKind LimbDragKindOf(const BoneGraph& graph, int32_t point) {
    if (graph.root < 0 || point < 0 || static_cast<size_t>(point) >= graph.figureRoot.size())
        return LimbDragKind::Ordinary;
    const size_t p = static_cast<size_t>(point);
    if (graph.figureRoot[p] != graph.root)
        return LimbDragKind::Ordinary;
    if (point == graph.root || (p < graph.inCore.size() && graph.inCore[p]))
        return LimbDragKind::MoveFigure;
    return graph.onLoop[p] ? LimbDragKind::Ordinary : LimbDragKind::Turn;
}

std::string LimbPressText(const BoneGraph& graph, int32_t point, bool shift) {
    const auto name = [&](int32_t v) {
        if (graph.figureRoot.size() == static_cast<size_t>(kSkeletonPointCount))
            return std::string(pointNames[static_cast<size_t>(v)]);
        return "point " + std::to_string(v);
    };
    if (point < 0 || static_cast<size_t>(point) >= graph.figureRoot.size())
        return {};
    if (shift)
        if (const std::optional<TwoBoneChain> chain = TwoBoneChainOf(graph, point))
            return "place " + name(point) + ", bending " + name(chain->middle);
    switch (LimbDragKindOf(graph, point)) {
    case LimbDragKind::MoveFigure:
        return "move the figure";
    case LimbDragKind::Turn:
        return "turn " + name(point) + " about " + name(graph.parent[static_cast<size_t>(point)]);
    case LimbDragKind::Ordinary:
        break;
    }
    return "move " + name(point);
}

Frame FigureMoved(const Frame& atPress, const BoneGraph& graph, Plane plane, ScreenPoint press,
                  int32_t X, int32_t Y, int32_t zoomStep) {
    if (graph.root < 0 || graph.figureRoot.size() != atPress.size())
        return atPress;
    ViewState zoomed;
    zoomed.zoomStep = zoomStep;
    const double pixelsPerUnit = PixelsPerUnit(zoomed); // 25 at 100 %
    // Pixels of travel along each coordinate: the across coordinate grows
    // toward the left, up grows upward on screen except y in the top view.
    const auto steps = [](int64_t pixels) {
        return static_cast<int32_t>(std::clamp<int64_t>(pixels, INT32_MIN, INT32_MAX));
    };
    const int32_t acrossSteps = steps(int64_t{press.X} - X);
    const int32_t upSteps = steps((int64_t{press.Y} - Y) * UpSign(plane));
    if (acrossSteps == 0 && upSteps == 0)
        return atPress;
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    Frame result = atPress;
    for (size_t v = 0; v < result.size(); ++v)
        if (graph.figureRoot[v] == graph.root) {
            threeval& p = result[v];
            Coordinate(p, across) = Nudged(Coordinate(p, across), acrossSteps, pixelsPerUnit);
            Coordinate(p, up) = Nudged(Coordinate(p, up), upSteps, pixelsPerUnit);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return atPress;
        }
    return result;
}

Frame LimbDragged(const Frame& atPress, const BoneGraph& graph, int32_t point, ScreenPoint press,
                  int32_t X, int32_t Y, int32_t zoomStep, Plane plane) {
    const LimbDragKind kind = LimbDragKindOf(graph, point);
    if (kind == LimbDragKind::Ordinary || graph.figureRoot.size() != atPress.size())
        return atPress;
    // The across coordinate is mirrored in the view; up points up the screen,
    // except y in the top view, which points down it.
    ViewState zoomed;
    zoomed.zoomStep = zoomStep;
    const double unitsPerPixel = UnitsPerPixel(zoomed); // 0.04 at 100 %
    const double travelX = static_cast<double>(int64_t{press.X} - X) * unitsPerPixel;
    const double travelZ =
        static_cast<double>(int64_t{press.Y} - Y) * unitsPerPixel * UpSign(plane);
    if (travelX == 0 && travelZ == 0)
        return atPress;

    if (kind == LimbDragKind::MoveFigure)
        return FigureMoved(atPress, graph, plane, press, X, Y, zoomStep);
    Frame result = atPress;

    // In the plane's (across, up) coordinates; the depth is never read or
    // written.
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    const threeval& pivot = atPress[static_cast<size_t>(graph.parent[static_cast<size_t>(point)])];
    const threeval& grabbed = atPress[static_cast<size_t>(point)];
    const double pivotX = Coordinate(pivot, across), pivotZ = Coordinate(pivot, up);
    // From the parent: the point's direction (ux, uz) and the target's (vx, vz).
    const double ux = static_cast<double>(Coordinate(grabbed, across)) - pivotX;
    const double uz = static_cast<double>(Coordinate(grabbed, up)) - pivotZ;
    const double vx = ux + travelX;
    const double vz = uz + travelZ;
    const double lengths = std::hypot(ux, uz) * std::hypot(vx, vz);
    if (!(lengths > 0) || !std::isfinite(lengths))
        return atPress; // no direction to follow
    // The turn from u to v, from +across towards +up, as a unit vector.
    double c = (ux * vx + uz * vz) / lengths;
    double s = (ux * vz - uz * vx) / lengths;
    const double norm = std::hypot(c, s);
    c /= norm;
    s /= norm;
    for (const int32_t v : PointsBeyond(graph, point)) {
        threeval& q = result[static_cast<size_t>(v)];
        const double dx = static_cast<double>(Coordinate(q, across)) - pivotX;
        const double dz = static_cast<double>(Coordinate(q, up)) - pivotZ;
        const double turnedX = c * dx - s * dz;
        const double turnedZ = s * dx + c * dz;
        Coordinate(q, across) = static_cast<float>(pivotX + turnedX);
        Coordinate(q, up) = static_cast<float>(pivotZ + turnedZ);
    }
    return AllFinite(result) ? result : atPress;
}

void FlipPoints(Frame& frame, const Selection& selected) {
    const bool any = AnySelected(frame, selected);
    double low = 0, high = 0;
    bool first = true;
    for (size_t i = 0; i < frame.size(); ++i)
        if (Chosen(selected, any, i)) {
            low = first ? frame[i].x : std::min<double>(low, frame[i].x);
            high = first ? frame[i].x : std::max<double>(high, frame[i].x);
            first = false;
        }
    // 2c - x with c = (low + high) / 2, without halving and doubling.
    const double sum = low + high;
    for (size_t i = 0; i < frame.size(); ++i)
        if (Chosen(selected, any, i))
            frame[i].x = static_cast<float>(sum - frame[i].x);
}

std::vector<std::pair<int32_t, int32_t>> SidePairs() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < pointNames.size(); ++i) {
        const std::string other = OtherSide(pointNames[i]);
        for (size_t j = i + 1; j < pointNames.size() && !other.empty(); ++j)
            if (pointNames[j] == other)
                pairs.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j));
    }
    return pairs;
}

bool CanSwapSides(const Frame& frame) {
    return frame.size() == static_cast<size_t>(kSkeletonPointCount);
}

bool SwapSides(Frame& frame, const Selection& selected) {
    if (!CanSwapSides(frame))
        return false;
    const bool any = AnySelected(frame, selected);
    for (const auto& [a, b] : SidePairs()) {
        const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        if (!Chosen(selected, any, i) && !Chosen(selected, any, j))
            continue;
        std::swap(frame[i].x, frame[j].x);
        std::swap(frame[i].z, frame[j].z);
    }
    return true;
}

} // namespace qfa
