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

// Where a point stands in the view's plane. Drags, turns and nudges move x and
// z only; y stays, so a step keeps no y.
struct Position {
    float x = 0;
    float z = 0;
};

// One moved point of one frame, before and after the edit.
struct PointMove {
    uint32_t index;
    Position before;
    Position after;
};

struct FrameMoves {
    int32_t frame;
    std::vector<PointMove> points;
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

// Ends the edit in progress: the noted points that now stand elsewhere, as one
// command; null when nothing moved. `pending` is empty afterwards.
std::unique_ptr<QUndoCommand> FinishMoves(PendingMoves& pending, EditContext& context);

// Points moved by a drag, a turn or a nudge run.
class MovePointsEdit : public QUndoCommand {
public:
    MovePointsEdit(EditContext& context, Selection selection, std::vector<FrameMoves> frames);
    void undo() override;
    void redo() override;

private:
    void put(bool after);

    EditContext& context_;
    Selection selection_;
    std::vector<FrameMoves> frames_;
    bool done_ = true;
};

// A copy of the last frame appended ("At end").
class AddFrameEdit : public QUndoCommand {
public:
    // `previous`: the frame that was current before the append.
    AddFrameEdit(EditContext& context, Selection selection, int32_t previous);
    void undo() override;
    void redo() override;

private:
    EditContext& context_;
    Selection selection_;
    int32_t previous_;
    bool done_ = true;
};

// A copy of frame `index` inserted after it ("Insert").
class InsertFrameEdit : public QUndoCommand {
public:
    InsertFrameEdit(EditContext& context, Selection selection, int32_t index);
    void undo() override;
    void redo() override;

private:
    EditContext& context_;
    Selection selection_;
    int32_t index_;
    bool done_ = true;
};

// Frame `index` deleted; the command keeps that one frame to put it back.
class DeleteFrameEdit : public QUndoCommand {
public:
    DeleteFrameEdit(EditContext& context, Selection selection, int32_t index, Frame frame);
    void undo() override;
    void redo() override;

private:
    EditContext& context_;
    Selection selection_;
    int32_t index_;
    Frame frame_;
    bool done_ = true;
};

} // namespace qfa
