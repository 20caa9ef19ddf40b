#include "Document.h"

#include <algorithm>

namespace qfa {

size_t MaxPointCount(const Document& document) {
    size_t most = 0;
    for (const Frame& frame : document.frames)
        most = std::max(most, frame.size());
    return most;
}

bool IsRagged(const Document& document) {
    for (const Frame& frame : document.frames)
        if (frame.size() != document.frames.front().size())
            return true;
    return false;
}

} // namespace qfa
