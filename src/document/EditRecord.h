#pragma once
// What one edit of the history changed, as plain data: enough to do it again
// or take it back on the document it was made on. The edit history's commands
// hold these, and the recovery journal writes and reads them.

#include "document/Document.h"

#include <cstdint>
#include <vector>

namespace qfa {

// Where a point stands in space.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Point3&) const = default;
};

// One moved point of one frame, before and after the edit. A MovePoints step
// changed no y: it holds x and z, and its y is neither kept nor set back (the
// journal does not write it). A MovePointsXYZ step holds all three.
struct PointMove {
    uint32_t index = 0;
    Point3 before;
    Point3 after;
    bool operator==(const PointMove&) const = default;
};

struct FrameMoves {
    int32_t frame = 0;
    std::vector<PointMove> points;
    bool operator==(const FrameMoves&) const = default;
};

// One point of one frame set anew, before and after the edit.
struct PointChange {
    uint32_t index = 0;
    Point3 before;
    Point3 after;
    bool operator==(const PointChange&) const = default;
};

enum class EditKind : uint8_t {
    MovePoints = 1,   // a drag, a turn, a run of nudges, a limb drag, flip, swap sides
                      // that changed x and z only
    AddFrame = 2,     // a copy of the last frame appended ("At end")
    InsertFrame = 3,  // a copy of frame `frame` inserted after it ("Insert")
    DeleteFrame = 4,  // frame `frame` deleted; `deleted` is that frame
    SetPoints = 5,    // points of frame `frame` set anew, y too (a paste)
    InsertFrames = 6, // `inserted` put in as frames `frame` on (in-betweens, paste as new)
    MoveFrame = 7,    // frame `frame` moved to index `target` (Alt+, and Alt+.)
    // the frames `removed`, from index `frame` on, replaced by `inserted`
    // (either may be empty, not both): a change of a run of frames at once
    ReplaceFrames = 8,
    // As MovePoints, for a step that changed some point's y (a drag, a nudge
    // or a typed coordinate in the front or top view): x, y and z of each.
    MovePointsXYZ = 9,
    // The frames of an animation imported from a motion capture, `inserted`:
    // not a step of the history but where a journal of a document that has
    // no file starts (its first record).
    Imported = 12,
};

struct EditRecord {
    EditKind kind = EditKind::MovePoints;
    // The selection of the points list when the edit began; shown again when
    // the edit is undone or redone.
    std::vector<bool> selection;
    // AddFrame: the frame current before the append. InsertFrame, DeleteFrame,
    // SetPoints and MoveFrame: the frame's index. InsertFrames and
    // ReplaceFrames: the index of the first frame put in (or taken out).
    int32_t frame = 0;
    std::vector<FrameMoves> moves;    // MovePoints, MovePointsXYZ
    Frame deleted;                    // DeleteFrame: x, y and z of each point
    std::vector<PointChange> changes; // SetPoints
    std::vector<Frame> inserted; // InsertFrames, ReplaceFrames, Imported: x, y and z of each point
    std::vector<Frame> removed;  // ReplaceFrames: the frames taken out, x, y and z
    int32_t target = 0;          // MoveFrame: where the frame goes
};

// Whether the edit can be done (forward) or taken back (!forward) on the
// document: its frames exist, and no frame command would leave no frame.
// The recovery refuses a journal whose edits do not fit its file.
bool EditFits(const Document& document, const EditRecord& edit, bool forward);

// A move step's kind: MovePointsXYZ when some point's y differs, bit for bit,
// before and after; MovePoints, as every step before the y edits, otherwise.
EditKind MoveKindOf(const std::vector<FrameMoves>& moves);

// Whether the edit is a move step, of either kind.
inline bool IsMoveKind(EditKind kind) {
    return kind == EditKind::MovePoints || kind == EditKind::MovePointsXYZ;
}

} // namespace qfa
