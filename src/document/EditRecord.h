#pragma once
// What one edit of the history changed, as plain data: enough to do it again
// or take it back on the document it was made on. The edit history's commands
// hold these, and the recovery journal writes and reads them.

#include "document/Document.h"

#include <cstdint>
#include <vector>

namespace qfa {

// Where a point stands in the view's plane. Drags, turns and nudges move x and
// z only; y stays, so a step keeps no y.
struct Position {
    float x = 0;
    float z = 0;
    bool operator==(const Position&) const = default;
};

// One moved point of one frame, before and after the edit.
struct PointMove {
    uint32_t index = 0;
    Position before;
    Position after;
    bool operator==(const PointMove&) const = default;
};

struct FrameMoves {
    int32_t frame = 0;
    std::vector<PointMove> points;
    bool operator==(const FrameMoves&) const = default;
};

enum class EditKind : uint8_t {
    MovePoints = 1,  // a drag, a turn or a run of nudges
    AddFrame = 2,    // a copy of the last frame appended ("At end")
    InsertFrame = 3, // a copy of frame `frame` inserted after it ("Insert")
    DeleteFrame = 4, // frame `frame` deleted; `deleted` is that frame
};

struct EditRecord {
    EditKind kind = EditKind::MovePoints;
    // The selection of the points list when the edit began; shown again when
    // the edit is undone or redone.
    std::vector<bool> selection;
    // AddFrame: the frame current before the append. InsertFrame and
    // DeleteFrame: the frame's index.
    int32_t frame = 0;
    std::vector<FrameMoves> moves; // MovePoints
    Frame deleted;                 // DeleteFrame: x, y and z of each point
};

// Whether the edit can be done (forward) or taken back (!forward) on the
// document: its frames exist, and no frame command would leave no frame.
// The recovery refuses a journal whose edits do not fit its file.
bool EditFits(const Document& document, const EditRecord& edit, bool forward);

} // namespace qfa
