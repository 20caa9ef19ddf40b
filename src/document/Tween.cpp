#include "Tween.h"

#include "document/BoneGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace qfa {

namespace {

float Straight(float a, float b, double s) {
    const double step = (static_cast<double>(b) - a) * s;
    return static_cast<float>(a + step);
}

struct Bone {
    double dx, dy, dz;
    double length;     // in three dimensions
    double planeAngle; // in the view plane, from +x towards +z
    bool flat;         // no extent in the view plane: the angle means nothing
};

Bone BoneOf(const threeval& parent, const threeval& child) {
    Bone bone;
    bone.dx = static_cast<double>(child.x) - parent.x;
    bone.dy = static_cast<double>(child.y) - parent.y;
    bone.dz = static_cast<double>(child.z) - parent.z;
    bone.length = std::sqrt(bone.dx * bone.dx + bone.dy * bone.dy + bone.dz * bone.dz);
    bone.flat = bone.dx == 0 && bone.dz == 0;
    bone.planeAngle = bone.flat ? 0 : std::atan2(bone.dz, bone.dx);
    return bone;
}

// The angle from a to b, the shorter way round: in (-pi, pi]. Half a turn
// goes from +x towards +z, as the right-button turn does.
double ShorterTurn(double a, double b) {
    double turn = b - a;
    while (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    while (turn <= -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return turn;
}

std::string FrameName(int64_t index) {
    return "frame " + std::to_string(index + 1);
}

std::string Points(size_t count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

// A bone of the graph's tree as it stands in the two frames, worked out once
// for all the in-betweens.
struct Limb {
    size_t point, parent;
    Bone from, to;
};

// Parents before their children, as the graph orders its points.
std::vector<Limb> LimbsOf(const BoneGraph& graph, const Frame& from, const Frame& to) {
    std::vector<Limb> limbs;
    for (const int32_t v : graph.order) {
        const int32_t p = graph.parent[static_cast<size_t>(v)];
        if (p < 0)
            continue; // a centre moves on a straight line
        const size_t vi = static_cast<size_t>(v), pi = static_cast<size_t>(p);
        limbs.push_back({vi, pi, BoneOf(from[pi], from[vi]), BoneOf(to[pi], to[vi])});
    }
    return limbs;
}

// The blend of two frames of one size; `limbs` is empty for Straight.
Frame Blend(const Frame& from, const Frame& to, double s, const std::vector<Limb>& limbs) {
    if (from.size() != to.size())
        throw TweenError("In-betweens need frames with the same points: one has " +
                         Points(from.size()) + ", the other " + Points(to.size()) + ".");
    Frame result(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        result[i].x = Straight(from[i].x, to[i].x, s);
        result[i].y = Straight(from[i].y, to[i].y, s);
        result[i].z = Straight(from[i].z, to[i].z, s);
    }
    // Each child is placed from its parent's stored position, so no rounding
    // builds up along a limb.
    for (const Limb& limb : limbs) {
        const Bone& a = limb.from;
        const Bone& b = limb.to;
        threeval& point = result[limb.point];
        const threeval& parent = result[limb.parent];
        const double length = a.length + (b.length - a.length) * s;
        const double dy = static_cast<double>(point.y) - parent.y;
        const double plane = std::sqrt(std::max(0.0, length * length - dy * dy));
        const double start = a.flat ? b.planeAngle : a.planeAngle;
        const double end = b.flat ? start : b.planeAngle;
        const double angle = start + ShorterTurn(start, end) * s;
        const double dx = plane * std::cos(angle);
        const double dz = plane * std::sin(angle);
        point.x = static_cast<float>(parent.x + dx);
        point.z = static_cast<float>(parent.z + dz);
    }
    for (threeval& p : result) {
        p.originX = p.x;
        p.originY = p.y;
        p.originZ = p.z;
    }
    return result;
}

} // namespace

double TweenPosition(int k, int count, bool ease) {
    const double t = static_cast<double>(k) / (static_cast<double>(count) + 1);
    return ease ? t * t * (3 - 2 * t) : t;
}

Frame BlendFrames(const Frame& from, const Frame& to, double s, const std::vector<int32_t>& bones,
                  TweenBlend blend) {
    if (blend == TweenBlend::Straight || from.size() != to.size())
        return Blend(from, to, s, {});
    return Blend(from, to, s, LimbsOf(MakeBoneGraph(bones, from.size()), from, to));
}

Frame BlendFrames(const Frame& from, const Frame& to, double s, const BoneGraph& graph,
                  TweenBlend blend) {
    if (blend == TweenBlend::Straight || from.size() != to.size() ||
        graph.parent.size() != from.size())
        return Blend(from, to, s, {});
    return Blend(from, to, s, LimbsOf(graph, from, to));
}

std::vector<Frame> InsertInBetweens(Document& document, int32_t from, int32_t to, int count,
                                    const TweenOptions& options) {
    const int64_t frameCount = static_cast<int64_t>(document.frames.size());
    if (from < 0 || from >= frameCount)
        throw TweenError("There is no " + FrameName(from) + ": the animation has frames 1 to " +
                         std::to_string(frameCount) + ".");
    if (from + 1 >= frameCount)
        throw TweenError("In-betweens need a frame after the current one: " + FrameName(from) +
                         " is the last.");
    if (to <= from || to >= frameCount)
        throw TweenError(from + 2 == frameCount
                             ? "The target frame must be " + FrameName(from + 1) + "."
                             : "The target frame must be one of frames " +
                                   std::to_string(int64_t{from} + 2) + " to " +
                                   std::to_string(frameCount) + ".");
    if (count < 1 || count > kMaxInBetweens)
        throw TweenError("The number of in-betweens must be from 1 to " +
                         std::to_string(kMaxInBetweens) + ".");
    const Frame& a = document.frames[static_cast<size_t>(from)];
    const Frame& b = document.frames[static_cast<size_t>(to)];
    if (a.size() != b.size())
        throw TweenError("Cannot make in-betweens: " + FrameName(from) + " has " +
                         Points(a.size()) + " and " + FrameName(to) + " has " + Points(b.size()) +
                         ".");
    // The graph and its bones' lengths and angles once for all the in-betweens.
    std::vector<Limb> limbs;
    if (options.blend == TweenBlend::KeepLengths)
        limbs = LimbsOf(MakeBoneGraph(ShownBones(document), a.size()), a, b);
    std::vector<Frame> made;
    made.reserve(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k)
        made.push_back(Blend(a, b, TweenPosition(k, count, options.ease), limbs));
    // Bones near the edge of the number range can give lengths or angles that
    // no float holds; such a frame could never be saved, so nothing is made.
    for (size_t k = 0; k < made.size(); ++k)
        for (size_t i = 0; i < made[k].size(); ++i) {
            const threeval& p = made[k][i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                throw TweenError("Cannot make in-betweens: point " + std::to_string(i + 1) +
                                 " of the new " + FrameName(from + 1 + static_cast<int64_t>(k)) +
                                 " would have a coordinate that is not a finite number, which no "
                                 "file can hold.");
        }
    // The frames between give way to the new ones.
    const auto first = document.frames.begin() + from + 1;
    const auto last = document.frames.begin() + to;
    std::vector<Frame> replaced(std::make_move_iterator(first), std::make_move_iterator(last));
    const auto at = document.frames.erase(first, last);
    document.frames.insert(at, std::make_move_iterator(made.begin()),
                           std::make_move_iterator(made.end()));
    return replaced;
}

} // namespace qfa
