#pragma once
// The frame commands of the timeline. Frame copies copy every field of every
// point record.

#include "document/Document.h"
#include "document/FrameOps.h"

#include <optional>

namespace qfa {

// Appends a copy of the last frame.
void AppendCopyOfLastFrame(Document& document);
// Inserts a copy of frame `index` directly after it. ListIndexError when there
// is no such frame.
void InsertCopyOfFrame(Document& document, int32_t index);
// Removes frame `index`; the frames after it move down by one. The caller
// refuses to delete the only frame; here the only frame is simply kept.
// ListIndexError when there is no such frame.
void DeleteFrame(Document& document, int32_t index);
// Puts `frame` in at `index` (0 to the frame count); the frames from there on
// move up by one. Undoing a delete puts its frame back this way.
// ListIndexError when `index` lies outside that range.
void InsertFrame(Document& document, int32_t index, Frame frame);

// The tick interval of the track bar for a range of positions (maximum minus
// minimum) over a groove this many pixels wide: a tick at every position
// while there are no more of them than pixel columns, else the smallest
// interval that leaves at most one tick per column. Drawing the ticks then
// costs the same for any number of frames.
int TrackBarTickInterval(int range, int grooveWidth);

// A range of frames chosen on the timeline: it began at `anchor` and reaches
// to `end`, the end that Shift+click and Shift+"," / Shift+"." move. Both
// 0-based; either may be the earlier.
struct TimelineRange {
    int32_t anchor = 0;
    int32_t end = 0;
    FrameRange frames() const { return {std::min(anchor, end), std::max(anchor, end)}; }
    bool operator==(const TimelineRange&) const = default;
};

// The range extended to frame `to` (clamped to the frames there are): from
// the current frame when there is no range yet, else from its anchor.
TimelineRange ExtendRange(const std::optional<TimelineRange>& range, int32_t current, int32_t to,
                          int32_t frameCount);

// What the frame commands act on: the range, or the current frame alone.
FrameRange CommandRange(const std::optional<TimelineRange>& range, int32_t current);

} // namespace qfa
