#include "Timing.h"

#include <utility>

namespace qfa {

bool MoveCurrentFrame(Document& document, int step) {
    const int64_t count = static_cast<int64_t>(document.frames.size());
    const int64_t from = document.currentFrame;
    const int64_t to = from + step;
    if ((step != -1 && step != 1) || from < 0 || from >= count || to < 0 || to >= count)
        return false;
    std::swap(document.frames[static_cast<size_t>(from)], document.frames[static_cast<size_t>(to)]);
    document.currentFrame = static_cast<int32_t>(to);
    return true;
}

} // namespace qfa
