#include "forms/EditHistory.h"

#include "view/Timeline.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qfa {

namespace {

Position PositionOf(const threeval& p) {
    return {p.x, p.z};
}

// Bit for bit, so that -0 and 0 count as different and a NaN as itself.
bool Same(const Position& a, const Position& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

threeval* PointAt(Document& document, int32_t frame, uint32_t index) {
    if (frame < 0 || static_cast<size_t>(frame) >= document.frames.size())
        return nullptr;
    Frame& points = document.frames[static_cast<size_t>(frame)];
    return index < points.size() ? &points[index] : nullptr;
}

int32_t LastFrame(const Document& document) {
    return static_cast<int32_t>(document.frames.size()) - 1;
}

} // namespace

void NoteBeforeStep(PendingMoves& pending, const Document& document, const Selection& selected) {
    const int32_t current = document.currentFrame;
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
    if (slot == 0) {
        pending.frames.push_back({current, {}});
        pending.noted.emplace_back(frame.size(), false);
        slot = pending.frames.size();
    }
    --slot;
    FrameMoves& moves = pending.frames[slot];
    std::vector<bool>& noted = pending.noted[slot];
    const size_t count = std::min({selected.size(), frame.size(), noted.size()});
    for (size_t i = 0; i < count; ++i) {
        if (selected[i] && !noted[i]) {
            noted[i] = true;
            const Position at = PositionOf(frame[i]);
            moves.points.push_back({static_cast<uint32_t>(i), at, at});
        }
    }
}

bool IsBegun(const PendingMoves& pending) {
    return !pending.frames.empty();
}

std::unique_ptr<QUndoCommand> FinishMoves(PendingMoves& pending, EditContext& context) {
    std::vector<FrameMoves> frames;
    for (FrameMoves& moves : pending.frames) {
        std::vector<PointMove> moved;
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
    pending = PendingMoves{};
    if (frames.empty())
        return nullptr;
    return std::make_unique<MovePointsEdit>(context, std::move(selection), std::move(frames));
}

MovePointsEdit::MovePointsEdit(EditContext& context, Selection selection,
                               std::vector<FrameMoves> frames)
    : context_(context), selection_(std::move(selection)), frames_(std::move(frames)) {}

void MovePointsEdit::put(bool after) {
    for (const FrameMoves& moves : frames_)
        for (const PointMove& point : moves.points)
            if (threeval* p = PointAt(context_.document, moves.frame, point.index)) {
                const Position& to = after ? point.after : point.before;
                p->x = to.x;
                p->z = to.z;
            }
    context_.show({frames_.front().frame, selection_, false});
}

void MovePointsEdit::undo() {
    done_ = false;
    put(false);
}

void MovePointsEdit::redo() {
    if (std::exchange(done_, true))
        return; // the edit itself did it
    put(true);
}

AddFrameEdit::AddFrameEdit(EditContext& context, Selection selection, int32_t previous)
    : context_(context), selection_(std::move(selection)), previous_(previous) {}

void AddFrameEdit::undo() {
    done_ = false;
    DeleteFrame(context_.document, LastFrame(context_.document));
    context_.show({std::min(previous_, LastFrame(context_.document)), selection_, true});
}

void AddFrameEdit::redo() {
    if (std::exchange(done_, true))
        return;
    AppendCopyOfLastFrame(context_.document);
    context_.show({LastFrame(context_.document), selection_, true});
}

InsertFrameEdit::InsertFrameEdit(EditContext& context, Selection selection, int32_t index)
    : context_(context), selection_(std::move(selection)), index_(index) {}

void InsertFrameEdit::undo() {
    done_ = false;
    DeleteFrame(context_.document, index_ + 1);
    context_.show({index_, selection_, true});
}

void InsertFrameEdit::redo() {
    if (std::exchange(done_, true))
        return;
    InsertCopyOfFrame(context_.document, index_);
    context_.show({index_ + 1, selection_, true});
}

DeleteFrameEdit::DeleteFrameEdit(EditContext& context, Selection selection, int32_t index,
                                 Frame frame)
    : context_(context), selection_(std::move(selection)), index_(index), frame_(std::move(frame)) {
}

void DeleteFrameEdit::undo() {
    done_ = false;
    InsertFrame(context_.document, index_, frame_);
    context_.show({index_, selection_, true});
}

void DeleteFrameEdit::redo() {
    if (std::exchange(done_, true))
        return;
    DeleteFrame(context_.document, index_);
    // As the delete does: the same index, or one back when the last went.
    context_.show({std::min(index_, LastFrame(context_.document)), selection_, true});
}

} // namespace qfa
