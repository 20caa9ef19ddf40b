#pragma once
// Commands on a range of frames: delete, duplicate, reverse, hold, retime and
// make loop. Each is worked out as a splice of the frame list (from one index
// on, some frames give way to new ones), which the editor makes one step of
// its history and qfatool writes out; both call the same functions, so both
// make the same frames.

#include "document/Document.h"
#include "document/Tween.h"
#include "platform/Errors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qfa {

// A range of frames that cannot be worked on as asked (outside the animation,
// given backwards, a count out of its bounds, every frame deleted, frames of
// different point counts to blend). The text says why, naming frames from 1
// as the user counts them.
class FrameOpError : public Error {
public:
    using Error::Error;
};

// Frames first to last, 0-based, both included.
struct FrameRange {
    int32_t first = 0;
    int32_t last = 0;
    int64_t size() const { return int64_t{last} - first + 1; }
    bool operator==(const FrameRange&) const = default;
};

enum class FrameOp {
    Delete,    // the range taken out; an animation always keeps a frame
    Duplicate, // a copy of the range put in after it
    Reverse,   // the range in reverse order
    Hold,      // each frame of the range `count` times in a row
    Retime,    // the range resampled to `count` frames
    Loop,      // `count` in-betweens from the last frame back to the first, after the range
};

inline constexpr int kMaxHoldTimes = 100;
inline constexpr int kMinRetimeFrames = 2;
inline constexpr int kMaxRetimeFrames = 10000;
inline constexpr int kMaxLoopFrames = 10000;

struct FrameOpOptions {
    // Hold: how many times each frame stands in all (1 to kMaxHoldTimes).
    // Retime: the frames the range becomes (kMinRetimeFrames to kMaxRetimeFrames).
    // Loop: the in-betweens added (1 to kMaxLoopFrames). Unused otherwise.
    int count = 0;
    // Retime: the in-between rule between the two old frames around each new
    // one. Loop always keeps bone lengths and spaces its frames evenly.
    TweenOptions tween;
};

// What an operation does to the frame list: from index `first` on,
// `removeCount` frames give way to `inserted`.
struct FrameSplice {
    int32_t first = 0;
    int32_t removeCount = 0;
    std::vector<Frame> inserted;
    // The frames that stand for the range afterwards (after a delete, the
    // frame that now stands where the range began).
    FrameRange result;
};

// The range checked against the document: FrameOpError when it is given
// backwards or reaches outside the frames.
void CheckFrameRange(const Document& document, FrameRange range);

// Works out the operation on the range without changing the document; bones
// for keeping lengths as the view draws them (ShownBones). Copies keep every
// field of every point; blended frames have their drag origins at their
// positions. Throws FrameOpError, and then nothing has changed.
FrameSplice PlanFrameOp(const Document& document, FrameRange range, FrameOp op,
                        const FrameOpOptions& options);

// True when the splice would leave the frames as they are (x, y and z bit
// for bit): a reverse of one frame, a hold of 1, a retime to the same count.
bool SpliceChangesNothing(const Document& document, const FrameSplice& splice);

// Makes the splice on the document; returns the frames taken out, in order.
// The current frame is not touched. The splice must fit the document (as
// PlanFrameOp made it for that document).
std::vector<Frame> ApplySplice(Document& document, FrameSplice&& splice);

// The frames first to last (0-based, checked as CheckFrameRange does), for the
// clipboard: copies of every point.
std::vector<Frame> CopyFrames(const Document& document, FrameRange range);

// "frame 4" or "frames 4 to 9", counted from 1.
std::string FrameRangeName(FrameRange range);

} // namespace qfa
