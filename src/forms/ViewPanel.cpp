// One view of the document and the gestures on it. Each gesture is a small
// state object that has the mouse from the press to the release: a drag of
// the selected points, a turn, a box selection, a limb drag. While the pan
// key is held, a move pans the view whatever the press began.

#include "forms/ViewPanel.h"

#include "forms/ImageView.h"
#include "view/Gestures.h"
#include "view/Posing.h"
#include "view/Projection.h"

#include <QCursor>
#include <QGuiApplication>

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

// The selected points move with the pointer.
class DragGesture : public ViewGesture {
public:
    void move(ViewPanel& panel, int X, int Y) override {
        ViewHost& host = panel.host();
        const Selection selected = host.currentSelection();
        if (!AnySelected(selected))
            return;
        GestureState& g = host.mouse();
        // The origins at hand belong to another frame or were never taken:
        // they are taken now and the drag goes on from here, so no point jumps.
        if (!host.dragOriginsReady(selected))
            g.pressPoint = {X, Y};
        if (!host.movesBegun() && g.pressPoint == ScreenPoint{X, Y})
            return; // no travel yet: no edit begun, no unsaved mark
        host.noteMoves(selected);
        DragSelected(host.viewedDocument(), panel.view(), selected, g.pressPoint, X, Y);
        host.showSelectionInViews(true);
    }
};

// The selected points turn about the press, a degree a pixel of horizontal
// travel; the hidden cursor goes back after each step.
class TurnGesture : public ViewGesture {
public:
    void move(ViewPanel& panel, int X, int) override {
        ViewHost& host = panel.host();
        const Selection selected = host.currentSelection();
        if (!AnySelected(selected))
            return;
        const int degrees = X - panel.rotateFromX;
        if (degrees != 0) {
            host.noteMoves(selected);
            RotateSelected(host.viewedDocument(), panel.view(), selected, host.mouse().pressPoint,
                           degrees);
        }
        // Also after a move straight up or down, so the hidden cursor stays put.
        panel.rotateFromX = panel.putCursorBack(X);
        if (degrees == 0)
            return; // vertical travel turns nothing; a warp's own echo lands here too
        host.showSelectionInViews(true);
    }
};

// A press on empty space: a band once the mouse has moved far enough; the
// points inside are selected at the release. Nothing is dragged.
class BoxGesture : public ViewGesture {
public:
    BoxGesture(bool ctrl, ScreenPoint at) : ctrl_(ctrl), from_(at), to_(at) {}
    void move(ViewPanel& panel, int X, int Y) override {
        shown_ = shown_ || BoxStarted(from_, X, Y);
        to_ = {X, Y};
        if (shown_)
            panel.paint(panel.host().currentSelection(), true);
    }
    void release(ViewPanel& panel) override {
        if (!shown_)
            return;
        // The points inside are selected: the list follows, and the drag
        // origins are taken as a press takes them. No edit: the history and
        // the unsaved mark stay as they are.
        ViewHost& host = panel.host();
        const Selection selected = host.currentSelection();
        const std::vector<bool> inside =
            PointsInBox(host.viewedDocument(), panel.view(), from_, to_);
        shown_ = false;
        host.selectFromView(SelectionAfterBox(selected, inside, ctrl_), false);
        host.showSelectionInViews(false);
    }
    bool paintsBox() const override { return shown_; }
    void paintOver(ViewPanel& panel) override {
        if (shown_)
            PaintBox(panel.image()->picture, panel.view(), from_, to_);
    }

private:
    bool ctrl_;
    bool shown_ = false;
    ScreenPoint from_, to_;
};

// Limb mode: a press on a limb turns it about its joint, on the core moves
// the whole figure, with Shift places a hand or foot (two-bone IK). Every
// step starts again from the frame as it was at the press.
class LimbGesture : public ViewGesture {
public:
    explicit LimbGesture(LimbDragState limb) : limb_(std::move(limb)) {}
    void move(ViewPanel& panel, int X, int Y) override {
        if (step(panel, X, Y))
            panel.host().showSelectionInViews(true);
    }
    void release(ViewPanel& panel) override {
        if (limb_.ik)
            panel.host().jointSides().note(
                *limb_.ik); // a chain straight at the next press bends this way
    }
    const LimbDragState* limb() const override { return &limb_; }

private:
    bool step(ViewPanel& panel, int X, int Y) {
        ViewHost& host = panel.host();
        Document& document = host.viewedDocument();
        if (document.currentFrame != limb_.frame)
            return false; // playback stepped on: the limb stays with its own frame
        Frame& frame = document.frames[static_cast<size_t>(limb_.frame)];
        if (limb_.atPress.size() != frame.size())
            return false;
        const ScreenPoint press = host.mouse().pressPoint;
        if (!host.movesBegun() && press == ScreenPoint{X, Y})
            return false; // no travel yet: nothing to note, no edit begun
        host.noteMoves(Selection(frame.size(), true));
        const int32_t zoom = panel.view().zoomStep;
        if (limb_.ik)
            return TwoBoneIkStep(*limb_.ik, frame, press, X, Y, zoom);
        const Frame after =
            LimbDragged(limb_.atPress, limb_.graph, limb_.point, press, X, Y, zoom, panel.plane());
        if (after.size() != frame.size())
            return false;
        for (size_t i = 0; i < frame.size(); ++i) {
            frame[i].x = after[i].x;
            frame[i].y = after[i].y;
            frame[i].z = after[i].z;
        }
        return true;
    }

    LimbDragState limb_;
};

// The limb drag a press on `point` begins in limb mode, if any.
std::unique_ptr<ViewGesture> BeginLimbDrag(ViewHost& host, Plane plane, int32_t point, bool shift) {
    const Document& document = host.viewedDocument();
    const Frame& frame = ShownFrame(document);
    if (point < 0)
        return nullptr;
    BoneGraph graph = MakeBoneGraph(ShownBones(document), frame.size());
    if (shift) {
        if (const std::optional<TwoBoneChain> chain = TwoBoneChainOf(graph, point)) {
            TwoBoneIk ik = BeginTwoBoneIk(frame, *chain, plane,
                                          host.jointSides().lastSide(chain->middle, plane));
            return std::make_unique<LimbGesture>(LimbDragState{
                point, document.currentFrame, std::move(graph), frame, std::move(ik)});
        }
    }
    if (LimbDragKindOf(graph, point) == LimbDragKind::Ordinary)
        return nullptr; // the ordinary drag
    return std::make_unique<LimbGesture>(
        LimbDragState{point, document.currentFrame, std::move(graph), frame, std::nullopt});
}

} // namespace

ViewPanel::ViewPanel(ViewHost& host, ImageView* image, ViewState* shared, Plane plane)
    : host_(host), image_(image), own_(shared ? nullptr : std::make_unique<ViewState>()),
      view_(shared ? *shared : *own_) {
    view_.plane = plane;
}

ViewPanel::~ViewPanel() = default;

void ViewPanel::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int X, int Y) {
    host_.viewPressed(*this); // ends a run of key nudges; the coordinates show again
    GestureState& g = host_.mouse();
    g.pressPoint = {X, Y};
    const QPoint cursor = QCursor::pos();
    g.pressCursorPos = {cursor.x(), cursor.y()};
    g.rotateMode = button == Qt::RightButton;
    rotateFromX = X;
    gesture_.reset();
    const std::optional<ScreenPoint> lastClick = lastClick_;
    lastClick_.reset();
    if (!g.panKeyDown && !g.rotateMode) {
        const Document& document = host_.viewedDocument();
        const Selection selected = host_.currentSelection();
        const std::vector<int32_t> order = PointsUnderInOrder(document, view_, X, Y);
        std::vector<bool> hits(ShownFrame(document).size(), false);
        for (const int32_t point : order)
            hits[static_cast<size_t>(point)] = true;
        const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
        bool hitSelected = false;
        for (size_t i = 0; i < selected.size() && i < hits.size(); ++i)
            hitSelected = hitSelected || (selected[i] && hits[i]);
        Selection after = SelectionAfterPress(selected, hits, ctrl);
        bool newPick = !ctrl && !hitSelected;
        // Several points on one pixel: a second click there without moving
        // picks the next one down, cycling.
        if (!ctrl && order.size() > 1) {
            int32_t picked = order.front();
            if (lastClick == ScreenPoint{X, Y}) {
                picked = NextPointUnder(order, lastPicked_);
                std::fill(after.begin(), after.end(), false);
                if (static_cast<size_t>(picked) < after.size())
                    after[static_cast<size_t>(picked)] = true;
                newPick = true;
                host_.showPicked(picked);
            } else {
                picked = -1; // all of them, as any click selects them; the next one picks
            }
            lastClick_ = ScreenPoint{X, Y};
            lastPicked_ = picked < 0 ? order.back() : picked; // the next click takes the top one
        }
        host_.selectFromView(after, newPick);
        host_.showSelectionInViews(false);
        // A left press on empty space may become a box selection.
        if (button == Qt::LeftButton && order.empty())
            gesture_ = std::make_unique<BoxGesture>(ctrl, ScreenPoint{X, Y});
        // Limb mode: Ctrl keeps its toggle and the ordinary drag.
        if (host_.limbMode() && button == Qt::LeftButton && !ctrl && !order.empty())
            gesture_ = BeginLimbDrag(host_, view_.plane, order.front(),
                                     modifiers.testFlag(Qt::ShiftModifier));
        if (!gesture_)
            gesture_ = std::make_unique<DragGesture>();
    } else if (g.panKeyDown) {
        // The view follows the mouse while the key is held (mouseMove); let
        // go, the press drags the selection from where it then stands.
        host_.forgetDragOrigins(); // a pan press refreshes no drag origin
        gesture_ = std::make_unique<DragGesture>();
    }
    if (g.rotateMode) {
        gesture_ = std::make_unique<TurnGesture>();
        image_->setCursor(Qt::BlankCursor);
    }
    g.mouseButtonDown = true;
}

void ViewPanel::mouseMove(Qt::KeyboardModifiers modifiers, int X, int Y) {
    GestureState& g = host_.mouse();
    if (g.panKeyDown && g.mouseButtonDown) {
        view_.viewOffsetX += X - g.pressPoint.X;
        view_.viewOffsetY -= Y - g.pressPoint.Y;
        g.pressPoint = {X, Y};
        rotateFromX = X;
        lastClick_.reset();
        paint(host_.currentSelection(), false);
        return;
    }
    if (!g.mouseButtonDown || !gesture_) {
        host_.showPressHint(*this, X, Y, modifiers);
        return;
    }
    if (!(g.pressPoint == ScreenPoint{X, Y}))
        lastClick_.reset(); // the mouse moved: the next click picks afresh
    gesture_->move(*this, X, Y);
}

int ViewPanel::putCursorBack(int X) {
    // The cursor goes back to where the button went down, and the next move's
    // travel is measured from there. After a pan that is no longer where
    // pressPoint stands, so the column is taken from the cursor's own place.
    if (!CanWarpCursor())
        return X; // travel is measured from this move
    const GestureState& g = host_.mouse();
    const QPoint home(g.pressCursorPos.X, g.pressCursorPos.Y);
    if (QCursor::pos() != home)
        QCursor::setPos(home);
    return image_->mapFromGlobal(home).x();
}

void ViewPanel::mouseUp() {
    if (gesture_)
        gesture_->release(*this);
    endGesture();
}

void ViewPanel::endGesture() {
    const bool boxShown = gesture_ && gesture_->paintsBox();
    gesture_.reset();
    if (boxShown)
        host_.redrawViews(); // the band goes; the selection stays as it was
    host_.mouse().mouseButtonDown = false;
    image_->unsetCursor();
    host_.gestureEnded(*this); // a drag or a turn is one step of the history, press to release
}

void ViewPanel::wheel(int angleDelta, int X, int Y) {
    if (host_.mouse().mouseButtonDown)
        return; // not even a part of a notch: no step is owed after the release
    const int steps = WheelSteps(wheelPending_, angleDelta);
    if (steps != 0)
        zoomTo(view_.zoomStep + steps, {X, Y});
}

void ViewPanel::zoomTo(int step, ScreenPoint about) {
    // The mouse's pixels mean model positions at the zoom of its press.
    if (host_.mouse().mouseButtonDown)
        return;
    host_.viewChanging(*this); // a run's travel is counted in pixels of its own zoom
    if (!ZoomAbout(view_, step, about, zoomAnchor_))
        return;
    host_.zoomShown(*this);
    paint(host_.currentSelection(), false);
}

void ViewPanel::zoomIn() {
    zoomTo(view_.zoomStep + 1, ViewCentre(view_));
}

void ViewPanel::zoomOut() {
    zoomTo(view_.zoomStep - 1, ViewCentre(view_));
}

void ViewPanel::resetZoom() {
    if (host_.mouse().mouseButtonDown)
        return;
    host_.viewChanging(*this);
    ResetZoom(view_);
    host_.zoomShown(*this);
    paint(host_.currentSelection(), false);
}

void ViewPanel::fit() {
    if (host_.mouse().mouseButtonDown)
        return;
    host_.viewChanging(*this);
    if (!FitView(host_.viewedDocument(), view_))
        return;
    host_.zoomShown(*this);
    paint(host_.currentSelection(), false);
}

void ViewPanel::paint(const Selection& selected, bool overlay) {
    static const GestureState noGesture;
    const GestureState& gesture = host_.lastPressed() == this ? host_.mouse() : noGesture;
    PaintScene(view_, host_.viewedDocument(), gesture, selected, host_.viewOnionSkin(),
               host_.coreRingsFor(limbDrag()));
    CopyCanvas(view_.sceneBitmap, image_->picture);
    image_->pictureRatio = view_.pixelRatio;
    blankShown_ = false;
    // Drawn on the shown picture, above the ground line and the cross.
    if (overlay && AnySelected(selected))
        PaintSelectionOverlay(image_->picture, host_.viewedDocument(), view_, selected);
    if (gesture_ && overlay)
        gesture_->paintOver(*this);
    image_->showNow();
}

void ViewPanel::paintBlank() {
    image_->picture.resize(PictureWidth(view_), PictureHeight(view_));
    image_->pictureRatio = view_.pixelRatio;
    PaintBlank(image_->picture);
    blankShown_ = true;
    image_->showNow();
}

void ViewPanel::resized(bool started) {
    const int ratio = image_->pixelRatio();
    if (view_.width == image_->width() && view_.height == image_->height() &&
        view_.pixelRatio == ratio && image_->pictureRatio == ratio)
        return;
    view_.width = image_->width();
    view_.height = image_->height();
    view_.pixelRatio = ratio;
    if (!started)
        return; // nothing is shown yet
    if (blankShown_) {
        paintBlank();
        return;
    }
    paint(host_.currentSelection(), gesture_ && gesture_->paintsBox());
}

} // namespace qfa
