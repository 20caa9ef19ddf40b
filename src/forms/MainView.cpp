// The view: drawing, selection, and the mouse and key gestures.

#include "forms/TfrmMain.h"

#include "forms/ImageView.h"
#include "view/Gestures.h"
#include "view/Projection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>

namespace qfa {

namespace {

// Where the cursor can be put back after each turn step; elsewhere (Wayland,
// offscreen) each step's travel is measured from the previous event.
bool CanWarpCursor() {
    const QString platform = QGuiApplication::platformName();
    return platform == "xcb" || platform == "windows";
}

bool AnySelected(const Selection& selected) {
    return std::find(selected.begin(), selected.end(), true) != selected.end();
}

} // namespace

void TfrmMain::paintScene(const Selection& selected) {
    PaintScene(state_.view, state_.document, state_.gesture, selected, onionSkin(), coreRings());
    CopyCanvas(state_.view.sceneBitmap, imgMain->picture);
    imgMain->pictureRatio = state_.view.pixelRatio;
    blankShown_ = false;
    showCoordinates(selected);
}

void TfrmMain::paintBox(const Selection& selected) {
    // The scene and the selection as a click shows them, the band over them.
    paintScene(selected);
    if (AnySelected(selected))
        PaintSelectionOverlay(imgMain->picture, state_.document, state_.view, selected);
    PaintBox(imgMain->picture, state_.view, box_.from, box_.to);
    imgMain->showNow();
}

void TfrmMain::RedrawScene() {
    paintScene(CurrentSelection());
    imgMain->showNow();
}

void TfrmMain::lstItemsClick(QObject* sender) {
    if (sender == lstItems)
        endNudgeRun(); // so does a change of selection in the list
    const Selection selected = CurrentSelection();
    paintScene(selected);
    if (AnySelected(selected)) {
        // Drawn on the shown picture, above the ground line and the cross.
        PaintSelectionOverlay(imgMain->picture, state_.document, state_.view, selected);
        if (sender != imgMain) {
            RefreshDragOrigins(state_.document, selected, true);
            dragOriginsFrame_ = state_.document.currentFrame;
            dragOriginsStale_ = false;
        }
    }
    imgMain->showNow();
}

void TfrmMain::imgMainMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
    endNudgeRun();    // a press ends a run of key nudges
    clearPressHint(); // the coordinates show again while the gesture runs
    GestureState& g = state_.gesture;
    g.pressPoint = {X, Y};
    const QPoint cursor = QCursor::pos();
    g.pressCursorPos = {cursor.x(), cursor.y()};
    g.rotateMode = button == Qt::RightButton;
    rotateFromX_ = X;
    box_ = BoxSelection{};
    if (!g.panKeyDown && !g.rotateMode) {
        const Selection selected = CurrentSelection();
        const std::vector<bool> hits = PointsUnder(state_.document, state_.view, X, Y);
        const bool ctrl = shift.testFlag(Qt::ControlModifier);
        bool hitSelected = false;
        for (size_t i = 0; i < selected.size() && i < hits.size(); ++i)
            hitSelected = hitSelected || (selected[i] && hits[i]);
        if (!ctrl && !hitSelected) {
            settingSelection_ = true;
            lstItems->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
            settingSelection_ = false;
        }
        setListSelection(SelectionAfterPress(selected, hits, ctrl));
        lstItemsClick(nullptr);
        // A left press on empty space may become a box selection.
        if (button == Qt::LeftButton && std::find(hits.begin(), hits.end(), true) == hits.end())
            box_ = BoxSelection{true, false, ctrl, {X, Y}, {X, Y}};
        // Limb mode: a plain press on a limb turns it, on the core moves the
        // figure, with Shift places a hand or foot; Ctrl keeps its toggle
        // and the ordinary drag.
        if (btnLimb->isChecked() && button == Qt::LeftButton && !ctrl)
            beginLimbDrag(X, Y, shift.testFlag(Qt::ShiftModifier));
    } else if (g.panKeyDown) {
        dragOriginsStale_ = true; // a pan press refreshes no drag origin
    }
    if (g.rotateMode)
        imgMain->setCursor(Qt::BlankCursor);
    g.mouseButtonDown = true;
}

void TfrmMain::imgMainMouseMove(Qt::KeyboardModifiers shift, int X, int Y) {
    GestureState& g = state_.gesture;
    if (g.panKeyDown && g.mouseButtonDown) {
        state_.view.viewOffsetX += X - g.pressPoint.X;
        state_.view.viewOffsetY -= Y - g.pressPoint.Y;
        g.pressPoint = {X, Y};
        rotateFromX_ = X;
        RedrawScene();
        return;
    }
    if (!g.mouseButtonDown) {
        showPressHint(X, Y, shift);
        return;
    }
    if (box_.armed) {
        // The band follows the mouse once it has moved far enough; nothing
        // is dragged in this gesture.
        box_.shown = box_.shown || BoxStarted(box_.from, X, Y);
        box_.to = {X, Y};
        if (box_.shown)
            paintBox(CurrentSelection());
        return;
    }
    if (limb_.active && !g.rotateMode) {
        if (limbDragMove(X, Y))
            lstItemsClick(imgMain);
        return;
    }
    const Selection selected = CurrentSelection();
    if (!AnySelected(selected))
        return;
    if (!g.rotateMode) {
        if (dragOriginsStale_ || dragOriginsFrame_ != state_.document.currentFrame) {
            // The origins at hand belong to another frame or were never taken:
            // take them now and go on from here, so no point jumps.
            RefreshDragOrigins(state_.document, selected, true);
            dragOriginsFrame_ = state_.document.currentFrame;
            dragOriginsStale_ = false;
            g.pressPoint = {X, Y};
        }
        if (!IsBegun(pendingMoves_) && g.pressPoint == ScreenPoint{X, Y})
            return; // no travel yet: no edit begun, no unsaved mark
        noteMovesBeforeStep(selected);
        DragSelected(state_.document, state_.view, selected, g.pressPoint, X, Y);
    } else {
        const int degrees = X - rotateFromX_;
        if (degrees != 0) {
            noteMovesBeforeStep(selected);
            RotateSelected(state_.document, state_.view, selected, g.pressPoint, degrees);
        }
        // Also after a move straight up or down, so the hidden cursor stays put.
        rotateFromX_ = putCursorBack(X);
        if (degrees == 0)
            return; // vertical travel turns nothing; a warp's own echo lands here too
    }
    lstItemsClick(imgMain);
}

int TfrmMain::putCursorBack(int X) {
    // The cursor goes back to where the button went down, and the next move's
    // travel is measured from there. After a pan that is no longer where
    // pressPoint stands, so the column is taken from the cursor's own place.
    if (!CanWarpCursor())
        return X; // travel is measured from this move
    const QPoint home(state_.gesture.pressCursorPos.X, state_.gesture.pressCursorPos.Y);
    if (QCursor::pos() != home)
        QCursor::setPos(home);
    return imgMain->mapFromGlobal(home).x();
}

void TfrmMain::imgMainMouseUp() {
    if (box_.shown) {
        // The points inside are selected: the list follows, and the drag
        // origins are taken as a press takes them. No edit: the history and
        // the unsaved mark stay as they are.
        const Selection selected = CurrentSelection();
        const std::vector<bool> inside =
            PointsInBox(state_.document, state_.view, box_.from, box_.to);
        const bool ctrl = box_.ctrl;
        box_ = BoxSelection{};
        setListSelection(SelectionAfterBox(selected, inside, ctrl));
        lstItemsClick(nullptr);
    }
    endGesture();
}

void TfrmMain::endGesture() {
    if (box_.shown) {
        box_ = BoxSelection{};
        RedrawScene(); // the band goes; the selection stays as it was
    }
    box_ = BoxSelection{};
    state_.gesture.mouseButtonDown = false;
    if (limb_.ik)
        jointSides_.note(*limb_.ik); // a chain straight at the next press bends this way
    limb_ = LimbDrag{};
    RefreshDragOrigins(state_.document, CurrentSelection(), false);
    dragOriginsFrame_ = state_.document.currentFrame;
    dragOriginsStale_ = false;
    imgMain->unsetCursor();
    endMoves(); // a drag or a turn is one step of the history, press to release
}

void TfrmMain::gestureInterrupted() {
    if (state_.gesture.mouseButtonDown)
        endGesture();
}

void TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Ctrl+Z is the undo key, not the pan key.
    if (key == Qt::Key_Z && !shift.testFlag(Qt::ControlModifier))
        state_.gesture.panKeyDown = true;
    // Shift or Ctrl changes what a press on the point under the mouse does.
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && hoverAt_ &&
        !state_.gesture.mouseButtonDown) {
        shift.setFlag(key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier);
        showPressHint(hoverAt_->X, hoverAt_->Y, shift);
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
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && hoverAt_ &&
        !state_.gesture.mouseButtonDown) {
        Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
        held.setFlag(key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier, false);
        showPressHint(hoverAt_->X, hoverAt_->Y, held);
    }
}

} // namespace qfa
