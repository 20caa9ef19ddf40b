#include "document/EditRecord.h"

namespace qfa {

bool EditFits(const Document& document, const EditRecord& edit, bool forward) {
    const auto count = static_cast<int64_t>(document.frames.size());
    const int64_t frame = edit.frame;
    switch (edit.kind) {
    case EditKind::MovePoints:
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
        return forward ? frame >= 0 && frame < count : frame >= 0 && frame + 1 < count;
    case EditKind::DeleteFrame:
        return forward ? frame >= 0 && frame < count && count > 1 : frame >= 0 && frame <= count;
    }
    return false;
}

} // namespace qfa
