/*
 * Records point moves and frame edits so they can be undone and redone. A drag is gathered step by
 * step in PendingMoves. NoteBeforeStep notes each selected point's position the first time it is
 * seen in a frame. MovesSoFar reads the edit as it stands without ending it. FinishMoves turns it
 * into a MovePointsEdit holding only points that ended elsewhere, then resets the pending state.
 * RecordedEdit keeps an EditRecord whose fields each kind uses differently; apply plays the record
 * forward or back on the shared Document and asks the context to show the affected frame. The edit
 * constructors only build records.
 */
#include "forms/EditHistory.h"

#include "view/Timeline.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace qfa {

namespace {

Point3 PositionOf(const threeval& p) {
    return {p.x, p.y, p.z};
}

// Bit for bit, so that -0 and 0 count as different and a NaN as itself.
bool Same(const Point3& a, const Point3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

threeval* PointAt(Document& document, int32_t frame, uint32_t index) {
    // Gives null when the frame or point index is out of range; every caller here skips such
    // points.
    if (frame < 0 || static_cast<size_t>(frame) >= document.frames.size())
        return nullptr;
    Frame& points = document.frames[static_cast<size_t>(frame)];
    return index < points.size() ? &points[index] : nullptr;
}

const threeval* PointAt(const Document& document, int32_t frame, uint32_t index) {
    return PointAt(const_cast<Document&>(document), frame, index);
}

int32_t LastFrame(const Document& document) {
    // -1 for a document with no frames.
    return static_cast<int32_t>(document.frames.size()) - 1;
}

// Puts copies of `frames` in from index `at` on, each point's drag origin at
// its position.
void InsertFramesAt(Document& document, int32_t at, const std::vector<Frame>& frames) {
    // The stored frames are copied, so the record keeps its own frames and can insert them again
    // on a later redo.
    std::vector<Frame> copies = frames;
    for (Frame& frame : copies)
        for (threeval& p : frame) {
            p.originX = p.x;
            p.originY = p.y;
            p.originZ = p.z;
        }
    document.frames.insert(document.frames.begin() + at, std::make_move_iterator(copies.begin()),
                           std::make_move_iterator(copies.end()));
}

} // namespace

void NoteBeforeStep(PendingMoves& pending, const Document& document, const Selection& selected) {
    const int32_t current = document.currentFrame;
    // Nothing is noted while the current frame is out of range.
    if (current < 0 || static_cast<size_t>(current) >= document.frames.size())
        return;
    const Frame& frame = document.frames[static_cast<size_t>(current)];
    if (!IsBegun(pending))
        pending.selection = selected;
    // Most steps land in the frame of the step before; playback under a drag
    // can bring it back to a frame it left.
    size_t slot = pending.frames.size();
    while (slot > 0 && pending.frames[slot - 1].frame != current)
        --slot;
    // A frame not seen before gets its own moves entry and one noted flag per point, sized to the
    // frame at that moment.
    if (slot == 0) {
        pending.frames.push_back({current, {}});
        pending.noted.emplace_back(frame.size(), false);
        slot = pending.frames.size();
    }
    // The search leaves slot one past the matching entry; this step points it at that entry.
    --slot;
    FrameMoves& moves = pending.frames[slot];
    std::vector<bool>& noted = pending.noted[slot];
    // The count is bounded by all three sizes, so a selection longer than the frame, or a frame
    // that grew after it was first noted, reads no point past any of them.
    const size_t count = std::min({selected.size(), frame.size(), noted.size()});
    for (size_t i = 0; i < count; ++i) {
        if (selected[i] && !noted[i]) {
            noted[i] = true;
            const Point3 at = PositionOf(frame[i]);
            // before and after start equal; after is read from the document only when the moves
            // are collected.
            moves.points.push_back({static_cast<uint32_t>(i), at, at});
        }
    }
}

bool IsBegun(const PendingMoves& pending) {
    return !pending.frames.empty();
}

EditRecord MovesSoFar(const PendingMoves& pending, const Document& document) {
    EditRecord edit;
    edit.kind = EditKind::MovePoints;
    edit.selection = pending.selection;
    for (const FrameMoves& moves : pending.frames) {
        std::vector<PointMove> moved;
        // Each point is a copy, so the pending state stays untouched and the drag can go on.
        for (PointMove point : moves.points) {
            if (const threeval* p = PointAt(document, moves.frame, point.index)) {
                point.after = PositionOf(*p);
                // Points that returned bit for bit to where they started are dropped, and so is
                // any frame left with no moved points.
                if (!Same(point.before, point.after))
                    moved.push_back(point);
            }
        }
        if (!moved.empty())
            edit.moves.push_back({moves.frame, std::move(moved)});
    }
    // The kind is set again from the moves kept, replacing the MovePoints set above.
    edit.kind = MoveKindOf(edit.moves);
    return edit;
}

std::unique_ptr<RecordedEdit> FinishMoves(PendingMoves& pending, EditContext& context) {
    std::vector<FrameMoves> frames;
    for (FrameMoves& moves : pending.frames) {
        std::vector<PointMove> moved;
        // Points are taken by reference here, since the pending state is discarded right after.
        for (PointMove& point : moves.points) {
            if (const threeval* p = PointAt(context.document, moves.frame, point.index)) {
                point.after = PositionOf(*p);
                if (!Same(point.before, point.after))
                    moved.push_back(point);
            }
        }
        if (!moved.empty()) {
            moved.shrink_to_fit();
            frames.push_back({moves.frame, std::move(moved)});
        }
    }
    Selection selection = std::move(pending.selection);
    // The reset comes before the empty check, so a drag that moved nothing still leaves no pending
    // state and yields null.
    pending = PendingMoves{};
    if (frames.empty())
        return nullptr;
    return std::make_unique<MovePointsEdit>(context, std::move(selection), std::move(frames));
}

RecordedEdit::RecordedEdit(EditContext& context, EditRecord edit, bool done, bool inverted)
    : context_(context), edit_(std::move(edit)), done_(done), inverted_(inverted) {}

void RecordedEdit::undo() {
    // Undo always plays back. done_ turns false so that the next redo plays forward.
    done_ = false;
    apply(inverted_);
}

void RecordedEdit::redo() {
    // std::exchange returns the old flag. An edit built as already done skips its first redo; any
    // redo after an undo plays forward.
    if (std::exchange(done_, true))
        return; // the edit itself did it
    apply(!inverted_);
}

// forward means toward the "after" state. With inverted_ set, undo plays forward and redo plays
// back.
void RecordedEdit::apply(bool forward) {
    Document& document = context_.document;
    const Selection& selection = edit_.selection;
    const int32_t index = edit_.frame;
    switch (edit_.kind) {
    case EditKind::MovePoints:
    case EditKind::MovePointsXYZ:
        for (const FrameMoves& moves : edit_.moves)
            for (const PointMove& point : moves.points)
                if (threeval* p = PointAt(document, moves.frame, point.index)) {
                    const Point3& to = forward ? point.after : point.before;
                    p->x = to.x;
                    // Plain MovePoints writes only x and z and leaves y as it is; MovePointsXYZ
                    // writes all three coordinates.
                    if (edit_.kind == EditKind::MovePointsXYZ)
                        p->y = to.y;
                    p->z = to.z;
                }
        // The first moved frame is shown. Across all kinds, show's third field is true exactly
        // when the number of frames changed.
        context_.show({edit_.moves.front().frame, selection, false});
        return;
    case EditKind::AddFrame:
        if (forward) {
            AppendCopyOfLastFrame(document);
            context_.show({LastFrame(document), selection, true});
        } else {
            DeleteFrame(document, LastFrame(document));
            // For AddFrame, index holds the frame that was current before the add. It is clamped
            // to what remains, so 7 with five frames left shows 4.
            context_.show({std::min(index, LastFrame(document)), selection, true});
        }
        return;
    case EditKind::InsertFrame:
        if (forward) {
            InsertCopyOfFrame(document, index);
            context_.show({index + 1, selection, true});
        } else {
            // Undo deletes the frame at index + 1, the one that redo shows.
            DeleteFrame(document, index + 1);
            context_.show({index, selection, true});
        }
        return;
    case EditKind::DeleteFrame:
        if (forward) {
            DeleteFrame(document, index);
            // As the delete does: the same index, or one back when the last went.
            context_.show({std::min(index, LastFrame(document)), selection, true});
        } else {
            // The deleted frame kept in the record goes back at its old index.
            InsertFrame(document, index, edit_.deleted);
            context_.show({index, selection, true});
        }
        return;
    case EditKind::SetPoints:
        for (const PointChange& change : edit_.changes)
            if (threeval* p = PointAt(document, index, change.index)) {
                const Point3& to = forward ? change.after : change.before;
                p->x = to.x;
                p->y = to.y;
                p->z = to.z;
            }
        context_.show({index, selection, false});
        return;
    case EditKind::InsertFrames: {
        const auto at = document.frames.begin() + index;
        if (forward) {
            InsertFramesAt(document, index, edit_.inserted);
            context_.show({index, selection, true});
        } else {
            // Undo erases as many frames as were inserted from index on, then shows the frame
            // before them; index 0 shows frame 0.
            document.frames.erase(at, at + static_cast<std::ptrdiff_t>(edit_.inserted.size()));
            context_.show({std::clamp(index - 1, 0, LastFrame(document)), selection, true});
        }
        return;
    }
    case EditKind::ReplaceFrames: {
        const std::vector<Frame>& out = forward ? edit_.removed : edit_.inserted;
        const std::vector<Frame>& in = forward ? edit_.inserted : edit_.removed;
        const auto at = document.frames.begin() + index;
        // Going forward takes out the removed frames and puts the inserted ones in; going back
        // does the reverse. For example, 2 removed and 5 inserted at 3: forward erases frames 3–4
        // and inserts five frames at 3, three more than before.
        document.frames.erase(at, at + static_cast<std::ptrdiff_t>(out.size()));
        InsertFramesAt(document, index, in);
        context_.show(
            {std::clamp(index, 0, LastFrame(document)), selection, out.size() != in.size()});
        return;
    }
    case EditKind::MoveFrame: {
        const int32_t from = forward ? index : edit_.target;
        const int32_t to = forward ? edit_.target : index;
        // to is an index into the vector after the erase: moving from 1 to 4 in six frames puts
        // the frame at 4 and shifts the old frames 2–4 down by one.
        Frame frame = std::move(document.frames[static_cast<size_t>(from)]);
        document.frames.erase(document.frames.begin() + from);
        document.frames.insert(document.frames.begin() + to, std::move(frame));
        context_.show({to, selection, false});
        return;
    }
    case EditKind::Imported:
        return; // never a step: it starts a document (EditFits refuses it)
    }
}

namespace {

EditRecord MakeRecord(EditKind kind, Selection selection, int32_t frame) {
    EditRecord edit;
    edit.kind = kind;
    edit.selection = std::move(selection);
    edit.frame = frame;
    return edit;
}

EditRecord MovesRecord(Selection selection, std::vector<FrameMoves> frames) {
    // The frame field is 0 here, since move records carry their frames in each FrameMoves.
    EditRecord edit = MakeRecord(MoveKindOf(frames), std::move(selection), 0);
    edit.moves = std::move(frames);
    return edit;
}

EditRecord DeleteRecord(Selection selection, int32_t index, Frame frame) {
    EditRecord edit = MakeRecord(EditKind::DeleteFrame, std::move(selection), index);
    edit.deleted = std::move(frame);
    return edit;
}

} // namespace

MovePointsEdit::MovePointsEdit(EditContext& context, Selection selection,
                               std::vector<FrameMoves> frames)
    : RecordedEdit(context, MovesRecord(std::move(selection), std::move(frames))) {}

AddFrameEdit::AddFrameEdit(EditContext& context, Selection selection, int32_t previous)
    : RecordedEdit(context, MakeRecord(EditKind::AddFrame, std::move(selection), previous)) {}

InsertFrameEdit::InsertFrameEdit(EditContext& context, Selection selection, int32_t index)
    : RecordedEdit(context, MakeRecord(EditKind::InsertFrame, std::move(selection), index)) {}

SetPointsEdit::SetPointsEdit(EditContext& context, Selection selection, int32_t frame,
                             std::vector<PointChange> changes)
    : RecordedEdit(context, [&] {
          EditRecord edit = MakeRecord(EditKind::SetPoints, std::move(selection), frame);
          edit.changes = std::move(changes);
          return edit;
      }()) {}

InsertFramesEdit::InsertFramesEdit(EditContext& context, Selection selection, int32_t first,
                                   std::vector<Frame> frames)
    : RecordedEdit(context, [&] {
          EditRecord edit = MakeRecord(EditKind::InsertFrames, std::move(selection), first);
          edit.inserted = std::move(frames);
          return edit;
      }()) {}

MoveFrameEdit::MoveFrameEdit(EditContext& context, Selection selection, int32_t from, int32_t to)
    : RecordedEdit(context, [&] {
          EditRecord edit = MakeRecord(EditKind::MoveFrame, std::move(selection), from);
          edit.target = to;
          return edit;
      }()) {}

ReplaceFramesEdit::ReplaceFramesEdit(EditContext& context, Selection selection, int32_t first,
                                     std::vector<Frame> removed, std::vector<Frame> inserted)
    : RecordedEdit(context, [&] {
          EditRecord edit = MakeRecord(EditKind::ReplaceFrames, std::move(selection), first);
          edit.removed = std::move(removed);
          edit.inserted = std::move(inserted);
          return edit;
      }()) {}

DeleteFrameEdit::DeleteFrameEdit(EditContext& context, Selection selection, int32_t index,
                                 Frame frame)
    : RecordedEdit(context, DeleteRecord(std::move(selection), index, std::move(frame))) {}

std::unique_ptr<RecordedEdit> FrameChangeEdit(EditContext& context, Selection selection,
                                              int32_t frame, const Frame& before,
                                              const Frame& after) {
    FrameMoves moves{frame, {}};
    // Only indexes present in both versions are compared. The result is null when no point
    // differs, so an unchanged frame records nothing.
    const size_t count = std::min(before.size(), after.size());
    for (size_t i = 0; i < count; ++i) {
        const Point3 from = PositionOf(before[i]);
        const Point3 to = PositionOf(after[i]);
        if (!Same(from, to))
            moves.points.push_back({static_cast<uint32_t>(i), from, to});
    }
    if (moves.points.empty())
        return nullptr;
    return std::make_unique<MovePointsEdit>(context, std::move(selection),
                                            std::vector<FrameMoves>{std::move(moves)});
}

} // namespace qfa
