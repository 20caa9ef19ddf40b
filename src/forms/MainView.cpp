// The views of the main window: each is a ViewPanel with its own plane, zoom,
// pan and gesture; the window keeps the document, the selection and the
// history, and answers what the views ask of it (ViewHost).

#include "forms/TfrmMain.h"

#include "forms/ImageView.h"
#include "forms/ViewPanel.h"
#include "view/Gestures.h"
#include "view/Projection.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace qfa {

void TfrmMain::paintScene(const Selection& selected, bool overlay) {
    for (const auto& panel : shownViews())
        panel->paint(selected, overlay);
    blankShown_ = false;
    showCoordinates(selected);
    showPreview(selected);
}

void TfrmMain::RedrawScene() {
    paintScene(CurrentSelection(), false);
}

void TfrmMain::lstItemsClick(QObject* sender) {
    if (sender == lstItems)
        endNudgeRun(); // so does a change of selection in the list
    const Selection selected = CurrentSelection();
    paintScene(selected, true);
    if (std::find(selected.begin(), selected.end(), true) != selected.end() && sender != imgMain) {
        RefreshDragOrigins(state_.document, selected, true);
        dragOriginsFrame_ = state_.document.currentFrame;
        dragOriginsStale_ = false;
    }
}

ViewPanel* TfrmMain::panelOf(const QObject* image) const {
    for (const auto& panel : shownViews())
        if (panel->image() == image)
            return panel.get();
    return nullptr;
}

ViewPanel& TfrmMain::activePanel() {
    // The view under the cursor, or the last one clicked.
    if (shownViews().size() > 1)
        for (const auto& panel : shownViews())
            if (panel->image()->underMouse())
                return *panel;
    return activePanel_ ? *activePanel_ : *views_.front();
}

// The first view's handlers, by their old names.
void TfrmMain::imgMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
    views_.front()->mouseDown(button, shift, X, Y);
}

void TfrmMain::imgMainMouseMove(Qt::KeyboardModifiers shift, int X, int Y) {
    views_.front()->mouseMove(shift, X, Y);
}

void TfrmMain::imgMainMouseUp() {
    views_.front()->mouseUp();
}

void TfrmMain::imgMainWheel(int angleDelta, int X, int Y) {
    views_.front()->wheel(angleDelta, X, Y);
}

void TfrmMain::endGesture() {
    // The press, and so the gesture, is the last pressed view's.
    if (ViewPanel* panel = pressedPanel_    ? pressedPanel_
                           : views_.empty() ? nullptr
                                            : views_.front().get())
        panel->endGesture();
}

void TfrmMain::gestureInterrupted() {
    if (state_.gesture.mouseButtonDown)
        endGesture();
}

// ---- what the views ask of the window ----------------------------------------

Document& TfrmMain::viewedDocument() {
    return state_.document;
}

GestureState& TfrmMain::mouse() {
    return state_.gesture;
}

Selection TfrmMain::currentSelection() const {
    return CurrentSelection();
}

void TfrmMain::selectFromView(const Selection& selected, bool newPick) {
    if (newPick) {
        settingSelection_ = true;
        lstItems->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        settingSelection_ = false;
    }
    setListSelection(selected);
}

void TfrmMain::showSelectionInViews(bool moved) {
    lstItemsClick(moved ? imgMain : nullptr);
}

void TfrmMain::redrawViews() {
    RedrawScene();
}

bool TfrmMain::limbMode() const {
    return btnLimb->isChecked();
}

JointSides& TfrmMain::jointSides() {
    return jointSides_;
}

OnionSkin TfrmMain::viewOnionSkin() const {
    return onionSkin();
}

Selection TfrmMain::coreRingsFor(const LimbDragState* limb) const {
    if (!btnLimb->isChecked())
        return {};
    const Frame& frame = ShownFrame(std::as_const(state_.document));
    // During a limb drag the graph found at its press serves every step.
    if (limb && limb->frame == state_.document.currentFrame &&
        limb->graph.inCore.size() == frame.size())
        return limb->graph.inCore;
    return MakeBoneGraph(ShownBones(state_.document), frame.size()).inCore;
}

void TfrmMain::viewPressed(ViewPanel& panel) {
    endNudgeRun();    // a press ends a run of key nudges
    clearPressHint(); // the coordinates show again while the gesture runs
    if (pressedPanel_ && pressedPanel_ != &panel && state_.gesture.rotateMode) {
        // The turn's cross leaves the view pressed before.
        state_.gesture.rotateMode = false;
        pressedPanel_->paint(CurrentSelection(), false);
    }
    pressedPanel_ = &panel;
    if (activePanel_ != &panel) {
        activePanel_ = &panel;
        showZoom();
    }
}

void TfrmMain::viewChanging(ViewPanel&) {
    endNudgeRun();
}

bool TfrmMain::movesBegun() const {
    return IsBegun(pendingMoves_);
}

void TfrmMain::noteMoves(const Selection& selected) {
    const bool begun = IsBegun(pendingMoves_);
    noteMovesBeforeStep(selected);
    if (!begun)
        pendingMoves_.selection = CurrentSelection(); // shown again on undo
}

bool TfrmMain::dragOriginsReady(const Selection& selected) {
    if (!dragOriginsStale_ && dragOriginsFrame_ == state_.document.currentFrame)
        return true;
    RefreshDragOrigins(state_.document, selected, true);
    dragOriginsFrame_ = state_.document.currentFrame;
    dragOriginsStale_ = false;
    return false;
}

void TfrmMain::forgetDragOrigins() {
    dragOriginsStale_ = true;
}

void TfrmMain::gestureEnded(ViewPanel& panel) {
    RefreshDragOrigins(state_.document, CurrentSelection(), panel.plane());
    dragOriginsFrame_ = state_.document.currentFrame;
    dragOriginsStale_ = false;
    endMoves();
}

void TfrmMain::zoomShown(ViewPanel& panel) {
    activePanel_ = &panel;
    showZoom();
}

const ViewPanel* TfrmMain::lastPressed() const {
    return pressedPanel_;
}

void TfrmMain::showPicked(int32_t point) {
    if (point < 0 || point >= lstItems->count())
        return;
    sttBottom->showMessage("Picked " + lstItems->item(point)->text() +
                               " (click again without moving for the next one down)",
                           5000);
}

// ---- keys --------------------------------------------------------------------

void TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Ctrl+Z is the undo key, not the pan key.
    if (key == Qt::Key_Z && !shift.testFlag(Qt::ControlModifier))
        state_.gesture.panKeyDown = true;
    // Shift or Ctrl changes what a press on the point under the mouse does.
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && !state_.gesture.mouseButtonDown)
        for (const auto& panel : shownViews())
            if (panel->hoverAt) {
                shift.setFlag(key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier);
                showPressHint(*panel, panel->hoverAt->X, panel->hoverAt->Y, shift);
            }
}

void TfrmMain::FormDeactivate() {
    // The release of Z now goes to another window.
    state_.gesture.panKeyDown = false;
}

void TfrmMain::FormKeyUp(int key, bool autoRepeat) {
    // A held key repeats as release-press pairs on some desktops; only a real
    // release counts.
    if (autoRepeat)
        return;
    state_.gesture.panKeyDown = false;
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && !state_.gesture.mouseButtonDown)
        for (const auto& panel : shownViews())
            if (panel->hoverAt) {
                Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
                held.setFlag(key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier, false);
                showPressHint(*panel, panel->hoverAt->X, panel->hoverAt->Y, held);
            }
}

} // namespace qfa
