#include "Timeline.h"

#include "platform/Errors.h"

#include <algorithm>
#include <utility>

namespace qfa {

namespace {

size_t CheckedFrameIndex(const Document& document, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= document.frames.size())
        throw ListIndexError(index);
    return static_cast<size_t>(index);
}

} // namespace

void AppendCopyOfLastFrame(Document& document) {
    // Copied first: growing the list may move the frame being copied.
    Frame copy = document.frames.back();
    document.frames.push_back(std::move(copy));
}

void InsertCopyOfFrame(Document& document, int32_t index) {
    const size_t at = CheckedFrameIndex(document, index);
    Frame copy = document.frames[at];
    document.frames.insert(document.frames.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                           std::move(copy));
}

void DeleteFrame(Document& document, int32_t index) {
    const size_t at = CheckedFrameIndex(document, index);
    if (document.frames.size() == 1)
        return; // a document always keeps one frame
    document.frames.erase(document.frames.begin() + static_cast<std::ptrdiff_t>(at));
}

int TrackBarTickInterval(int range, int grooveWidth) {
    const long long columns = std::max(grooveWidth, 1);
    const long long interval = (std::max(range, 0) + columns - 1) / columns;
    return static_cast<int>(std::max<long long>(interval, 1));
}

void InsertFrame(Document& document, int32_t index, Frame frame) {
    if (index < 0 || static_cast<size_t>(index) > document.frames.size())
        throw ListIndexError(index);
    document.frames.insert(document.frames.begin() + index, std::move(frame));
}

TimelineRange ExtendRange(const std::optional<TimelineRange>& range, int32_t current, int32_t to,
                          int32_t frameCount) {
    const int32_t last = std::max(frameCount - 1, 0);
    const int32_t anchor = std::clamp(range ? range->anchor : current, 0, last);
    return {anchor, std::clamp(to, 0, last)};
}

FrameRange CommandRange(const std::optional<TimelineRange>& range, int32_t current) {
    return range ? range->frames() : FrameRange{current, current};
}

} // namespace qfa
