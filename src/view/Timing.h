#pragma once
// Timing tools beside the timeline's frame commands: moving a frame one place
// earlier or later.

#include "document/Document.h"

#include <cstdint>

namespace qfa {

// Moves the current frame one place earlier (step -1) or later (step +1) by
// exchanging it with its neighbour; currentFrame follows it. Moving it back
// the other way undoes it. False, with nothing changed, when there is no place
// to move to (the first frame earlier, the last later), for any other step,
// or when currentFrame names no frame.
bool MoveCurrentFrame(Document& document, int step);

} // namespace qfa
