#pragma once
// In-betweens: new frames that blend one frame into another, for the editor's
// "In-between..." command and for qfatool tween alike.

#include "document/BoneGraph.h"
#include "document/Document.h"
#include "platform/Errors.h"

#include <cstdint>
#include <vector>

namespace qfa {

// In-betweens that cannot be made (frames that differ in point count, a count
// or a target out of range). The text says why, for the user.
class TweenError : public Error {
public:
    using Error::Error;
};

enum class TweenBlend {
    // Every point moves on a straight line.
    Straight,
    // The centre of each figure moves on a straight line; every other point is
    // placed from its parent (BoneGraph) with the bone's angle in the view
    // plane blended the shorter way round, y blended straight, and the bone's
    // length blended straight (so a bone as long in both frames keeps that
    // length). Points on no bone move on a straight line.
    KeepLengths,
};

struct TweenOptions {
    TweenBlend blend = TweenBlend::Straight;
    bool ease = false; // space the frames by the smooth step 3t^2 - 2t^3
};

inline constexpr int kMaxInBetweens = 999;

// Where in-between k of count (1..count) lies between the two frames: t =
// k / (count + 1), or the smooth step of it with `ease`.
double TweenPosition(int k, int count, bool ease);

// The frame at position s (0 to 1) from `from` to `to`, which must have the
// same point count; `bones` as the view draws them (ShownBones). Every point
// of the result has its drag origin at its position.
Frame BlendFrames(const Frame& from, const Frame& to, double s, const std::vector<int32_t>& bones,
                  TweenBlend blend);
// The same with the bone graph made once (MakeBoneGraph over from.size()
// points), for many blends of frames of one size.
Frame BlendFrames(const Frame& from, const Frame& to, double s, const BoneGraph& graph,
                  TweenBlend blend);

// Blends that keep bone lengths between many pairs of frames of one point
// count, as a retime makes them: the graph's bones are listed once, and each
// frame's bones (their lengths and angles) are worked out once by bonesOf for
// every blend that starts or ends at that frame. Every frame made is the same,
// bit for bit, as BlendFrames with the same graph makes it.
class LengthKeepingBlend {
public:
    // A bone of one frame, from its parent point to its child.
    struct Bone {
        double length;     // in three dimensions
        double planeAngle; // in the view plane, from +x towards +z
        bool flat;         // no extent in the view plane: the angle means nothing
    };
    using Bones = std::vector<Bone>;

    // The graph as MakeBoneGraph made it; frames blended have as many points as
    // it has.
    explicit LengthKeepingBlend(const BoneGraph& graph);
    size_t pointCount() const { return points_; }
    // The bones of `frame` (pointCount() points) in the graph's order, into
    // `bones`, whose room is reused.
    void bonesOf(const Frame& frame, Bones& bones) const;
    // The frame at position s (0 to 1) from `from` to `to`, with their bones
    // as bonesOf gives them. Every point of the result has its drag origin at
    // its position. Throws TweenError for frames of another point count.
    Frame blend(const Frame& from, const Frame& to, double s, const Bones& fromBones,
                const Bones& toBones) const;

private:
    struct Joint {
        size_t point, parent;
    };
    std::vector<Joint> joints_; // parents before their children
    size_t points_;
};

// Puts `count` in-betweens from frame `from` to frame `to` (0-based) in place
// of the frames strictly between them, so that they become frames from + 1 ..
// from + count and frame `to` follows them; when `to` is from + 1 nothing is
// replaced and they go in between the two. Returns the frames replaced, in
// order. `to` must come after `from`; count runs from 1 to kMaxInBetweens.
// Throws TweenError, naming frames from 1 as the user counts them, and then
// the document is unchanged.
std::vector<Frame> InsertInBetweens(Document& document, int32_t from, int32_t to, int count,
                                    const TweenOptions& options);

} // namespace qfa
