// The edit history of the main window: undo and redo, their buttons and keys,
// and the unsaved mark in the caption.

#include "forms/TfrmMain.h"

#include "forms/Icons.h"
#include "platform/ContentHash.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <tuple>

namespace qfa {

void TfrmMain::buildHistory() {
    history = new QUndoStack(this);

    // In the free middle of the toolbar; the five buttons there keep their places.
    btnUndo = new QToolButton(pnlTop);
    btnRedo = new QToolButton(pnlTop);
    // Curved arrows, the theme's where it has them: straight ones would read
    // as frame steps.
    for (auto [button, x, hint, icon] :
         {std::tuple{btnUndo, 112, "Undo", QIcon::fromTheme("edit-undo", icons::Undo())},
          std::tuple{btnRedo, 144, "Redo", QIcon::fromTheme("edit-redo", icons::Redo())}}) {
        button->setGeometry(x, 4, 29, 29);
        button->setToolTip(hint);
        button->setIcon(icon);
        button->setIconSize(QSize(22, 22));
        button->setEnabled(false);
    }

    // The keys belong to the window: they work whichever control has focus,
    // and they act (or do nothing) even when there is nothing to undo, so that
    // they never reach a control as a plain Z.
    actUndo = new QAction("Undo", this);
    actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actRedo = new QAction("Redo", this);
    actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {actUndo, actRedo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    btnUndo->setToolTip(HintWithKey(btnUndo->toolTip(), actUndo->shortcut()));
    btnRedo->setToolTip(HintWithKey(btnRedo->toolTip(), actRedo->shortcut()));

    const auto guarded = [this](void (TfrmMain::*handler)()) {
        return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(btnUndo, &QToolButton::clicked, this, guarded(&TfrmMain::btnUndoClick));
    connect(btnRedo, &QToolButton::clicked, this, guarded(&TfrmMain::btnRedoClick));
    connect(actUndo, &QAction::triggered, this, guarded(&TfrmMain::btnUndoClick));
    connect(actRedo, &QAction::triggered, this, guarded(&TfrmMain::btnRedoClick));
    connect(history, &QUndoStack::canUndoChanged, btnUndo, &QWidget::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, btnRedo, &QWidget::setEnabled);
    connect(history, &QUndoStack::cleanChanged, this, [this] { updateModifiedMark(); });
}

bool TfrmMain::IsHistoryKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return (modifiers == Qt::ControlModifier &&
            (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y)) ||
           (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_Z);
}

void TfrmMain::btnUndoClick() {
    if (state_.gesture.mouseButtonDown)
        return; // not in the middle of a gesture; nothing is said
    endMoves();
    if (!history->canUndo())
        return;
    history->undo();
    // Taking back an inverted step does its edit forwards.
    const auto* step = dynamic_cast<const RecordedEdit*>(history->command(history->index()));
    journalStep(step && step->inverted() ? JournalOp::Redo : JournalOp::Undo, step);
}

void TfrmMain::btnRedoClick() {
    if (state_.gesture.mouseButtonDown)
        return;
    endMoves();
    if (!history->canRedo())
        return;
    history->redo();
    const auto* step = dynamic_cast<const RecordedEdit*>(history->command(history->index() - 1));
    journalStep(step && step->inverted() ? JournalOp::Undo : JournalOp::Redo, step);
}

void TfrmMain::noteMovesBeforeStep(const Selection& selected) {
    NoteBeforeStep(pendingMoves_, state_.document, selected);
    updateModifiedMark();
}

void TfrmMain::endMoves() {
    const uint64_t run = nudge_.journalId;
    nudge_ = NudgeRun{}; // whatever ends the moves ends a run of nudges
    if (std::unique_ptr<RecordedEdit> edit = FinishMoves(pendingMoves_, editContext_))
        recordEdit(std::move(edit), run);
    else if (run != 0)
        journalPending(run, EditRecord{}); // the run came back to where it began
    updateModifiedMark();
}

void TfrmMain::recordEdit(std::unique_ptr<RecordedEdit> edit, uint64_t id) {
    RecordedEdit* step = edit.get();
    step->journalId = id != 0 ? id : nextStepId_++;
    history->push(edit.release());
    journalStep(JournalOp::Do, step);
}

void TfrmMain::clearHistory() {
    pendingMoves_ = PendingMoves{};
    nudge_ = NudgeRun{};
    history->clear();
    journal_.discard();
    updateModifiedMark();
}

void TfrmMain::markSaved() {
    endMoves(); // what the file now holds is one step of its own
    history->setClean();
    // The steps from here on start from the file as saved.
    journal_.discard();
    std::optional<ContentId> saved;
    try {
        saved = IdentifyFile(state_.document.fileName);
    } catch (const FileError&) {
        // Unreadable right after the write: no journal can start from it.
    }
    noteOpenedContents(saved);
}

bool TfrmMain::IsOpenFileAmong(const std::vector<std::string>& paths) const {
    if (state_.document.fileName.empty())
        return false;
    const QFileInfo open(ToFsPath(state_.document.fileName));
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return QFileInfo(ToFsPath(path)) == open; });
}

bool TfrmMain::HasUnsavedChanges() const {
    return btnSaveAs->isEnabled() && (!history->isClean() || IsBegun(pendingMoves_));
}

void TfrmMain::updateModifiedMark() {
    const bool modified = HasUnsavedChanges();
    // Only a caption with a path has the place for the mark.
    if (modified != isWindowModified() && windowTitle().contains("[*]"))
        setWindowModified(modified);
}

void TfrmMain::showEdit(const EditShown& shown) {
    if (replaying_) {
        // Shown once, when the whole journal has been replayed.
        replayShown_.any = true;
        replayShown_.frame = shown.frame;
        replayShown_.selection = shown.selection;
        replayShown_.frameCountChanged |= shown.frameCountChanged;
        return;
    }
    if (shown.frameCountChanged) {
        const int count = static_cast<int>(state_.document.frames.size());
        setFrameRange(count - 1);
        lblOutof->setText("/" + QString::number(count));
    }
    trcFrame->setValue(shown.frame);
    trcFrameChange();
    setListSelection(shown.selection);
    lstItemsClick(nullptr);
}

} // namespace qfa
