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

using Bone = LengthKeepingBlend::Bone;

Bone BoneOf(const threeval& parent, const threeval& child) {
    const double dx = static_cast<double>(child.x) - parent.x;
    const double dy = static_cast<double>(child.y) - parent.y;
    const double dz = static_cast<double>(child.z) - parent.z;
    Bone bone;
    bone.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    bone.flat = dx == 0 && dz == 0;
    bone.planeAngle = bone.flat ? 0 : std::atan2(dz, dx);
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

void CheckSameSize(const Frame& from, const Frame& to) {
    if (from.size() != to.size())
        throw TweenError("In-betweens need frames with the same points: one has " +
                         Points(from.size()) + ", the other " + Points(to.size()) + ".");
}

// Every point on a straight line; the drag origins are left for the caller.
Frame StraightBlend(const Frame& from, const Frame& to, double s) {
    CheckSameSize(from, to);
    Frame result(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        result[i].x = Straight(from[i].x, to[i].x, s);
        result[i].y = Straight(from[i].y, to[i].y, s);
        result[i].z = Straight(from[i].z, to[i].z, s);
    }
    return result;
}

void OriginsAtPositions(Frame& frame) {
    for (threeval& p : frame) {
        p.originX = p.x;
        p.originY = p.y;
        p.originZ = p.z;
    }
}

// The blend of two frames, keeping lengths along `graph` when it was made for
// their point count, else straight.
Frame BlendOnce(const Frame& from, const Frame& to, double s, const BoneGraph& graph,
                TweenBlend blend) {
    if (blend == TweenBlend::Straight || from.size() != to.size() ||
        graph.parent.size() != from.size()) {
        Frame result = StraightBlend(from, to, s);
        OriginsAtPositions(result);
        return result;
    }
    const LengthKeepingBlend keeping(graph);
    LengthKeepingBlend::Bones fromBones, toBones;
    keeping.bonesOf(from, fromBones);
    keeping.bonesOf(to, toBones);
    return keeping.blend(from, to, s, fromBones, toBones);
}

} // namespace

LengthKeepingBlend::LengthKeepingBlend(const BoneGraph& graph) : points_(graph.parent.size()) {
    // Parents before their children, as the graph orders its points.
    for (const int32_t v : graph.order) {
        const int32_t p = graph.parent[static_cast<size_t>(v)];
        if (p < 0)
            continue; // a centre moves on a straight line
        joints_.push_back({static_cast<size_t>(v), static_cast<size_t>(p)});
    }
}

void LengthKeepingBlend::bonesOf(const Frame& frame, Bones& bones) const {
    if (frame.size() != points_)
        throw TweenError("Cannot work out the bones of a frame of " + Points(frame.size()) +
                         " along bones between " + Points(points_) + ".");
    bones.resize(joints_.size());
    for (size_t k = 0; k < joints_.size(); ++k)
        bones[k] = BoneOf(frame[joints_[k].parent], frame[joints_[k].point]);
}

Frame LengthKeepingBlend::blend(const Frame& from, const Frame& to, double s,
                                const Bones& fromBones, const Bones& toBones) const {
    Frame result = StraightBlend(from, to, s);
    if (from.size() != points_ || fromBones.size() != joints_.size() ||
        toBones.size() != joints_.size())
        throw TweenError("Cannot blend frames of " + Points(from.size()) + " along bones between " +
                         Points(points_) + ".");
    // Each child is placed from its parent's stored position, so no rounding
    // builds up along a limb.
    for (size_t k = 0; k < joints_.size(); ++k) {
        const Bone& a = fromBones[k];
        const Bone& b = toBones[k];
        threeval& point = result[joints_[k].point];
        const threeval& parent = result[joints_[k].parent];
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
    OriginsAtPositions(result);
    return result;
}

double TweenPosition(int k, int count, bool ease) {
    const double t = static_cast<double>(k) / (static_cast<double>(count) + 1);
    return ease ? t * t * (3 - 2 * t) : t;
}

Frame BlendFrames(const Frame& from, const Frame& to, double s, const std::vector<int32_t>& bones,
                  TweenBlend blend) {
    if (blend == TweenBlend::Straight || from.size() != to.size())
        return BlendOnce(from, to, s, BoneGraph{}, TweenBlend::Straight);
    return BlendOnce(from, to, s, MakeBoneGraph(bones, from.size()), blend);
}

Frame BlendFrames(const Frame& from, const Frame& to, double s, const BoneGraph& graph,
                  TweenBlend blend) {
    return BlendOnce(from, to, s, graph, blend);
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
    std::vector<Frame> made;
    made.reserve(static_cast<size_t>(count));
    if (options.blend == TweenBlend::KeepLengths) {
        // The graph and its bones' lengths and angles once for all the in-betweens.
        const LengthKeepingBlend keeping(MakeBoneGraph(ShownBones(document), a.size()));
        LengthKeepingBlend::Bones bonesA, bonesB;
        keeping.bonesOf(a, bonesA);
        keeping.bonesOf(b, bonesB);
        for (int k = 1; k <= count; ++k)
            made.push_back(
                keeping.blend(a, b, TweenPosition(k, count, options.ease), bonesA, bonesB));
    } else {
        for (int k = 1; k <= count; ++k) {
            made.push_back(StraightBlend(a, b, TweenPosition(k, count, options.ease)));
            OriginsAtPositions(made.back());
        }
    }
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
