#include "Gestures.h"

#include "view/Projection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

namespace qfa {

namespace {

// Selected entries that have a point in the frame; a ragged document's longer
// list simply has no point to move for the rest.
template <typename Visit>
void ForEachSelected(Frame& frame, const Selection& selected, Visit visit) {
    const size_t count = std::min(selected.size(), frame.size());
    for (size_t i = 0; i < count; ++i)
        if (selected[i])
            visit(frame[i]);
}

// Moves the selected points to where place(p) puts them in the plane (its
// across and up coordinates), unless a result is not finite: then the whole
// step leaves them where they were, since a file cannot hold such a
// coordinate and the figure keeps its shape. The depth is never written.
template <typename Place>
void MoveSelected(Frame& frame, const Selection& selected, Plane plane, Place place) {
    std::vector<std::pair<float, float>> moved;
    bool finite = true;
    ForEachSelected(frame, selected, [&](threeval& p) {
        const std::pair<float, float> to = place(static_cast<const threeval&>(p));
        finite = finite && std::isfinite(to.first) && std::isfinite(to.second);
        moved.push_back(to);
    });
    if (!finite)
        return;
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    size_t next = 0;
    ForEachSelected(frame, selected, [&](threeval& p) {
        Coordinate(p, across) = moved[next].first;
        Coordinate(p, up) = moved[next].second;
        ++next;
    });
}

// Every selected point from its drag origin, moved by the nudge's rule:
// acrossSteps pixels along the across coordinate and upSteps pixels up the
// screen (down y in the top view).
void MoveFromOrigins(Frame& frame, const Selection& selected, Plane plane, int32_t acrossSteps,
                     int32_t upSteps, double stepsPerUnit) {
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    const int32_t modelUpSteps =
        UpSign(plane) < 0
            ? static_cast<int32_t>(std::clamp<int64_t>(-int64_t{upSteps}, INT32_MIN, INT32_MAX))
            : upSteps;
    MoveSelected(frame, selected, plane, [&](const threeval& p) {
        return std::pair<float, float>(Nudged(Origin(p, across), acrossSteps, stepsPerUnit),
                                       Nudged(Origin(p, up), modelUpSteps, stepsPerUnit));
    });
}

int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

std::vector<bool> PointsUnder(const Document& document, const ViewState& view, int32_t X,
                              int32_t Y) {
    const Frame& frame = ShownFrame(document);
    std::vector<bool> hits(frame.size(), false);
    for (size_t i = 0; i < frame.size(); ++i) {
        const ScreenPoint p = PointToScreen(frame[i], view);
        // The 6 x 6 square the view draws for the point.
        hits[i] = int64_t{p.X} - 3 <= X && X < int64_t{p.X} + 3 && int64_t{p.Y} - 3 <= Y &&
                  Y < int64_t{p.Y} + 3;
    }
    return hits;
}

Selection SelectionAfterPress(const Selection& selected, const std::vector<bool>& hits, bool ctrl) {
    const size_t count = std::min(selected.size(), hits.size());
    Selection result = selected;
    if (ctrl) {
        for (size_t i = 0; i < count; ++i)
            if (hits[i])
                result[i] = !result[i];
        return result;
    }
    // Any selected point grabs the whole selection.
    for (size_t i = 0; i < count; ++i)
        if (hits[i] && selected[i])
            return result;
    result.assign(selected.size(), false);
    for (size_t i = 0; i < count; ++i)
        result[i] = hits[i];
    return result;
}

void DragSelected(Document& document, const ViewState& view, const Selection& selected,
                  ScreenPoint press, int32_t X, int32_t Y) {
    Frame* frame = ShownFrame(document);
    if (!frame)
        return;
    // Every step starts again from the drag origin, so rounding never builds
    // up, and moves it by the nudge's rule: nothing snaps, so a pointer back
    // at its press gives every point back bit for bit and a whole figure
    // keeps its shape. A move to the right lowers the across coordinate, a
    // move down lowers z (raises y in the top view).
    const int32_t stepsX = Saturated(int64_t{press.X} - X);
    const int32_t stepsZ = Saturated(int64_t{press.Y} - Y);
    MoveFromOrigins(*frame, selected, view.plane, stepsX, stepsZ, PixelsPerUnit(view));
}

float Nudged(float origin, int32_t steps, double stepsPerUnit) {
    if (steps == 0 || !std::isfinite(origin))
        return origin;
    // From the shortest decimal that reads back as the stored value, so that
    // two steps down from 0.08 give 0 and not the binary remainder of
    // 0.0799999982.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, origin).ptr;
    double decimal = 0;
    std::from_chars(text, end, decimal);
    const double step = static_cast<double>(steps) / stepsPerUnit;
    return static_cast<float>(decimal + step);
}

void NudgeSelected(Document& document, const Selection& selected, int32_t stepsX, int32_t stepsZ,
                   int32_t zoomStep, Plane plane) {
    Frame* frame = ShownFrame(document);
    if (!frame)
        return;
    ViewState zoomed;
    zoomed.zoomStep = zoomStep;
    MoveFromOrigins(*frame, selected, plane, stepsX, stepsZ, PixelsPerUnit(zoomed)); // 25 at 100 %
}

bool BoxStarted(ScreenPoint press, int32_t X, int32_t Y) {
    return std::llabs(int64_t{X} - press.X) > kBoxThreshold ||
           std::llabs(int64_t{Y} - press.Y) > kBoxThreshold;
}

std::vector<bool> PointsInBox(const Document& document, const ViewState& view, ScreenPoint a,
                              ScreenPoint b) {
    const Frame& frame = ShownFrame(document);
    const int32_t left = std::min(a.X, b.X), right = std::max(a.X, b.X);
    const int32_t top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y);
    std::vector<bool> inside(frame.size(), false);
    for (size_t i = 0; i < frame.size(); ++i) {
        const ScreenPoint p = PointToScreen(frame[i], view);
        inside[i] = left <= p.X && p.X <= right && top <= p.Y && p.Y <= bottom;
    }
    return inside;
}

Selection SelectionAfterBox(const Selection& selected, const std::vector<bool>& inside, bool ctrl) {
    Selection result = ctrl ? selected : Selection(selected.size(), false);
    const size_t count = std::min(selected.size(), inside.size());
    for (size_t i = 0; i < count; ++i)
        if (inside[i])
            result[i] = true;
    return result;
}

void RotateSelected(Document& document, const ViewState& view, const Selection& selected,
                    ScreenPoint centre, int32_t degrees) {
    Frame* frame = ShownFrame(document);
    // No travel, no turn: the single-precision round trip below could still
    // move a point by one unit in the last place.
    if (!frame || degrees == 0)
        return;
    // The turn goes from the across direction toward screen-up, which in the
    // top view is -y; negating is exact, so the side view's arithmetic is
    // the same in every plane.
    const Plane plane = view.plane;
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    const bool flipped = UpSign(plane) < 0;
    const auto [cx, cu] = ScreenToPlane(centre.X, centre.Y, view);
    const float cz = flipped ? -cu : cu;
    const float theta = static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180.0);
    const double c = std::cos(static_cast<double>(theta));
    const double s = std::sin(static_cast<double>(theta));
    // Each intermediate is stored as single precision, in this order; separate
    // statements keep the compiler from fusing the products into the sums.
    MoveSelected(*frame, selected, plane, [&](const threeval& p) {
        const float pz = flipped ? -Coordinate(p, up) : Coordinate(p, up);
        const float dx = static_cast<float>(static_cast<double>(Coordinate(p, across)) - cx);
        const float dz = static_cast<float>(static_cast<double>(pz) - cz);
        const double cosDx = c * dx;
        const double sinDz = s * dz;
        const double sinDx = s * dx;
        const double cosDz = c * dz;
        const float turnedX = static_cast<float>(cosDx - sinDz);
        const float turnedZ = static_cast<float>(sinDx + cosDz);
        const float newZ = static_cast<float>(static_cast<double>(turnedZ) + cz);
        return std::pair<float, float>(static_cast<float>(static_cast<double>(turnedX) + cx),
                                       flipped ? 0.0f - newZ : newZ); // y = 0, not -0
    });
}

void RefreshDragOrigins(Document& document, const Selection& selected, bool withY) {
    Frame* frame = ShownFrame(document);
    if (!frame)
        return;
    ForEachSelected(*frame, selected, [&](threeval& p) {
        p.originX = p.x;
        if (withY)
            p.originY = p.y;
        p.originZ = p.z;
    });
}

void RefreshDragOrigins(Document& document, const Selection& selected, Plane plane) {
    Frame* frame = ShownFrame(document);
    if (!frame)
        return;
    const int across = AcrossAxis(plane), up = UpAxis(plane);
    ForEachSelected(*frame, selected, [&](threeval& p) {
        Origin(p, across) = Coordinate(p, across);
        Origin(p, up) = Coordinate(p, up);
    });
}

std::vector<int32_t> PointsUnderInOrder(const Document& document, const ViewState& view, int32_t X,
                                        int32_t Y) {
    // Squares are drawn in index order, so the highest index lies on top.
    const std::vector<bool> hits = PointsUnder(document, view, X, Y);
    std::vector<int32_t> order;
    for (size_t i = hits.size(); i-- > 0;)
        if (hits[i])
            order.push_back(static_cast<int32_t>(i));
    return order;
}

int32_t NextPointUnder(const std::vector<int32_t>& order, int32_t current) {
    if (order.empty())
        return -1;
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end() || at + 1 == order.end())
        return order.front();
    return *(at + 1);
}

} // namespace qfa
