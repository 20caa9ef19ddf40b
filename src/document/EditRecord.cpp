/*
 * Decides, before an edit record is replayed forward or taken back, whether the document has the
 * frames and points it names and still keeps a frame afterwards. It also picks the move kind for a
 * recorded move step. EditFits looks only at the frame count and, for SetPoints, at the edited
 * frame's point count.
 */
#include "document/EditRecord.h"

#include <bit>

namespace qfa {

bool EditFits(const Document& document, const EditRecord& edit, bool forward) {
    const auto count = static_cast<int64_t>(document.frames.size());
    const int64_t frame = edit.frame;
    switch (edit.kind) {
    case EditKind::MovePoints:
    case EditKind::MovePointsXYZ:
        if (edit.moves.empty())
            return false;
        for (const FrameMoves& moves : edit.moves)
            if (moves.frame < 0 || moves.frame >= count)
                return false;
        return true;
    case EditKind::AddFrame:
        // Taking it back deletes the last frame.
        return frame >= 0 && (forward || count > 1);
    case EditKind::InsertFrame:
        // Taking it back removes the copy at frame + 1, so that index must exist. For example,
        // with count 3 and frame 2, forward fits but back fails.
        return forward ? frame >= 0 && frame < count : frame >= 0 && frame + 1 < count;
    case EditKind::DeleteFrame:
        // Taking it back puts the frame in again at `frame`, so `frame` may equal count, which
        // appends it.
        return forward ? frame >= 0 && frame < count && count > 1 : frame >= 0 && frame <= count;
    case EditKind::SetPoints: {
        if (edit.changes.empty() || frame < 0 || frame >= count)
            return false;
        const size_t points = document.frames[static_cast<size_t>(frame)].size();
        for (const PointChange& change : edit.changes)
            if (change.index >= points)
                return false;
        return true;
    }
    case EditKind::InsertFrames: {
        const auto n = static_cast<int64_t>(edit.inserted.size());
        if (n == 0 || frame < 0)
            return false;
        // Taking them back must leave a frame.
        return forward ? frame <= count : frame + n <= count && count > n;
    }
    case EditKind::MoveFrame:
        return frame >= 0 && frame < count && edit.target >= 0 && edit.target < count;
    case EditKind::ReplaceFrames: {
        // Going back swaps the roles: `inserted` is taken out and `removed` is put back.
        const auto out = static_cast<int64_t>((forward ? edit.removed : edit.inserted).size());
        const auto in = static_cast<int64_t>((forward ? edit.inserted : edit.removed).size());
        if (out + in == 0 || frame < 0 || frame + out > count)
            return false;
        // It must leave a frame.
        return count - out + in > 0;
    }
    case EditKind::Imported:
        return false; // it starts a document; it is never done on one
    }
    // Reached only for a kind value that names no enumerator.
    return false;
}

EditKind MoveKindOf(const std::vector<FrameMoves>& moves) {
    for (const FrameMoves& frame : moves)
        for (const PointMove& point : frame.points)
            if (std::bit_cast<uint32_t>(point.before.y) != std::bit_cast<uint32_t>(point.after.y))
                return EditKind::MovePointsXYZ;
    return EditKind::MovePoints;
}

} // namespace qfa
