#pragma once
// The edit history: one small undo command per edit, each holding only what
// its edit changed, never a copy of the document. The commands change the
// document through the same core functions as the edits they record; showing
// the result (current frame, selection, timeline) is the window's part, through
// EditContext::show.
//
// Every command is made after its edit has been done, so the first redo, the
// one QUndoStack::push runs, changes nothing.

#include "document/Document.h"
#include "document/EditRecord.h"
#include "view/Scene.h"

#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qfa {

// What the window shows after an undo or a redo: the frame to make current,
// the selection in force when the edit began, and whether the frame count
// changed (the timeline's range and label then follow).
struct EditShown {
    int32_t frame;
    const Selection& selection;
    bool frameCountChanged;
};

struct EditContext {
    Document& document;
    std::function<void(const EditShown&)> show;
};

// The points an edit in progress has moved so far: a drag or a turn from press
// to release, or a run of key nudges. Usually one frame; more when playback
// steps on under a drag.
struct PendingMoves {
    Selection selection; // in force when the edit began
    std::vector<FrameMoves> frames;
    std::vector<std::vector<bool>> noted; // per entry of frames: the point was noted
};

// Notes, ahead of a step that may move them, the positions of the selected
// points of the current frame that this edit has not noted yet. The first call
// begins the edit and keeps the selection.
void NoteBeforeStep(PendingMoves& pending, const Document& document, const Selection& selected);

// True once a step has been noted.
bool IsBegun(const PendingMoves& pending);

// The edit in progress as it stands: the noted points that now stand
// elsewhere, as a move edit (with no moves when none moved): MovePointsXYZ
// when some y changed, MovePoints otherwise.
EditRecord MovesSoFar(const PendingMoves& pending, const Document& document);

// Ends the edit in progress: the noted points that now stand elsewhere, as one
// command; null when nothing moved. `pending` is empty afterwards.
class RecordedEdit;
std::unique_ptr<RecordedEdit> FinishMoves(PendingMoves& pending, EditContext& context);

// One step of the history: an edit held as plain data (what the recovery
// journal writes), done forward by redo and taken back by undo. An inverted
// step does the opposite: a recovered "undo" of a step from before the journal
// began is a step of its own that undoes that edit.
class RecordedEdit : public QUndoCommand {
public:
    // done: the edit has been done already (push's first redo changes nothing).
    RecordedEdit(EditContext& context, EditRecord edit, bool done = true, bool inverted = false);
    void undo() override;
    void redo() override;

    const EditRecord& edit() const { return edit_; }
    bool inverted() const { return inverted_; }
    // Names the step in the recovery journal; 0 until the window gives it one.
    uint64_t journalId = 0;

private:
    void apply(bool forward);

    EditContext& context_;
    EditRecord edit_;
    bool done_;
    bool inverted_;
};

// Points moved by a drag, a turn, a nudge run or a typed coordinate; a
// MovePointsXYZ step when some point's y changed.
class MovePointsEdit : public RecordedEdit {
public:
    MovePointsEdit(EditContext& context, Selection selection, std::vector<FrameMoves> frames);
};

// A copy of the last frame appended ("At end").
class AddFrameEdit : public RecordedEdit {
public:
    // `previous`: the frame that was current before the append.
    AddFrameEdit(EditContext& context, Selection selection, int32_t previous);
};

// A copy of frame `index` inserted after it ("Insert").
class InsertFrameEdit : public RecordedEdit {
public:
    InsertFrameEdit(EditContext& context, Selection selection, int32_t index);
};

// Frame `index` deleted; the command keeps that one frame to put it back.
class DeleteFrameEdit : public RecordedEdit {
public:
    DeleteFrameEdit(EditContext& context, Selection selection, int32_t index, Frame frame);
};

// Points of one frame set anew, y too (a paste onto the frame).
class SetPointsEdit : public RecordedEdit {
public:
    SetPointsEdit(EditContext& context, Selection selection, int32_t frame,
                  std::vector<PointChange> changes);
};

// Frames put in from index `first` on (in-betweens, a pose pasted as a new
// frame); undo takes them out again.
class InsertFramesEdit : public RecordedEdit {
public:
    InsertFramesEdit(EditContext& context, Selection selection, int32_t first,
                     std::vector<Frame> frames);
};

// The frames `removed`, from index `first` on, replaced by `inserted` (a
// change of a run of frames at once: in-betweens over a range, the frame
// range commands); undo puts the removed frames back.
class ReplaceFramesEdit : public RecordedEdit {
public:
    ReplaceFramesEdit(EditContext& context, Selection selection, int32_t first,
                      std::vector<Frame> removed, std::vector<Frame> inserted);
};

// Frame `from` moved to index `to`, the frames between closing up.
class MoveFrameEdit : public RecordedEdit {
public:
    MoveFrameEdit(EditContext& context, Selection selection, int32_t from, int32_t to);
};

// The moves between two states of one frame: the points whose x, y or z
// differ, as one move step; null when none moved. For the tools that change a
// whole frame at once (flip, swap sides, a limb drag).
std::unique_ptr<RecordedEdit> FrameChangeEdit(EditContext& context, Selection selection,
                                              int32_t frame, const Frame& before,
                                              const Frame& after);

} // namespace qfa
