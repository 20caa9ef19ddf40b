#pragma once
// One view of the document: its plane, zoom, pan, picture and the mouse
// gesture in progress on it. The window holding the document (the view's
// host) keeps the frames, the selection and the history; a view asks it for
// every edit, so that each is one step of the history however many views
// show the document.

#include "document/BoneGraph.h"
#include "document/Document.h"
#include "view/Plane.h"
#include "view/Scene.h"
#include "view/TwoBoneIk.h"
#include "view/ViewState.h"
#include "view/Zoom.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace qfa {

class ImageView;
class ViewPanel;

// A limb drag in progress: the bone graph and the frame at its press.
struct LimbDragState {
    int32_t point = -1;
    int32_t frame = 0;
    BoneGraph graph;
    Frame atPress;
    std::optional<TwoBoneIk> ik;
};

// What a view needs of the window that holds the document.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual Document& viewedDocument() = 0;
    // The one mouse: whether a button is held on a view, where it went down,
    // the pan key, the turn.
    virtual GestureState& mouse() = 0;
    virtual Selection currentSelection() const = 0;
    // A press or a box chose these points. `newPick`: the list's current
    // row goes too (a press that hit no selected point).
    virtual void selectFromView(const Selection& selected, bool newPick) = 0;
    // Every view shows the current selection over the scene. From a view's
    // own edit (`moved`), the drag origins stay; otherwise they are taken
    // from where the points stand.
    virtual void showSelectionInViews(bool moved) = 0;
    virtual void redrawViews() = 0;
    virtual bool limbMode() const = 0;
    virtual JointSides& jointSides() = 0;
    virtual OnionSkin viewOnionSkin() const = 0;
    virtual Selection coreRingsFor(const LimbDragState* limb) const = 0;
    // A press on a view ends a run of key nudges and the hover hint.
    virtual void viewPressed(ViewPanel& panel) = 0;
    // An edit of the gesture is under way: the points' places before this
    // step are noted (once per gesture) so the gesture is one history step.
    virtual bool movesBegun() const = 0;
    virtual void noteMoves(const Selection& selected) = 0;
    // The drag origins belong to the current frame and selection; false when
    // they had to be taken anew (the drag starts again from here).
    virtual bool dragOriginsReady(const Selection& selected) = 0;
    // The gesture ended: the history gets its step.
    virtual void gestureEnded(ViewPanel& panel) = 0;
    virtual void zoomShown(ViewPanel& panel) = 0;
    virtual void showPressHint(ViewPanel& panel, int X, int Y, Qt::KeyboardModifiers modifiers) = 0;
    virtual void clearPressHint() = 0;
    // The status bar names the point a click picked among several.
    virtual void showPicked(int32_t point) = 0;
    // A view's zoom or pan is about to change: a run of key nudges ends, its
    // travel being counted in pixels of its own zoom.
    virtual void viewChanging(ViewPanel& panel) = 0;
    // A pan press: the drag origins are taken again at the next drag.
    virtual void forgetDragOrigins() = 0;
    // The view pressed last: its turn cross is drawn.
    virtual const ViewPanel* lastPressed() const = 0;
};

// A gesture in progress: it has the mouse from the press to the release.
class ViewGesture {
public:
    virtual ~ViewGesture() = default;
    // A move of the mouse with the button held.
    virtual void move(ViewPanel& panel, int X, int Y) = 0;
    // The button came up.
    virtual void release(ViewPanel&) {}
    // The gesture's own limb drag, for the core's rings.
    virtual const LimbDragState* limb() const { return nullptr; }
    // A box selection shown: drawn over the view's picture.
    virtual bool paintsBox() const { return false; }
    virtual void paintOver(ViewPanel&) {}
};

class ViewPanel : public QObject {
    Q_OBJECT
public:
    // `image` is the widget the view paints and takes the mouse on. The
    // first view keeps its state in `shared` (the module's); the others keep
    // their own, of the given plane.
    ViewPanel(ViewHost& host, ImageView* image, ViewState* shared, Plane plane);
    ~ViewPanel() override;

    ImageView* image() const { return image_; }
    ViewState& view() { return view_; }
    const ViewState& view() const { return view_; }
    Plane plane() const { return view_.plane; }
    ViewHost& host() { return host_; }

    // The mouse on this view.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int X, int Y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int X, int Y);
    void mouseUp();
    void wheel(int angleDelta, int X, int Y);
    // The press ended without its release (a box opened, the grab was lost).
    void endGesture();
    bool hasGesture() const { return gesture_ != nullptr; }
    const LimbDragState* limbDrag() const { return gesture_ ? gesture_->limb() : nullptr; }

    // Zoom and pan of this view alone.
    void zoomTo(int step, ScreenPoint about);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void fit();

    // The scene, then (with `overlay`) the selection's squares and a box in
    // progress over it, shown at once.
    void paint(const Selection& selected, bool overlay);
    // The start-up's blank picture, until the first drawing.
    void paintBlank();
    bool blankShown() const { return blankShown_; }
    // The widget's size or pixel ratio changed.
    void resized(bool started);
    // The hover hint, when the mouse rests over this view.
    std::optional<ScreenPoint> hoverAt;

    // Which view is turning (its cross is drawn) and where the turn's
    // horizontal travel is measured from.
    int rotateFromX = 0;
    int putCursorBack(int X);

private:
    ViewHost& host_;
    ImageView* image_;
    std::unique_ptr<ViewState> own_;
    ViewState& view_;
    std::unique_ptr<ViewGesture> gesture_;
    ZoomAnchor zoomAnchor_;
    int32_t wheelPending_ = 0;
    bool blankShown_ = false;
    // A second click without moving on a pixel where several points lie
    // picks the next one down.
    std::optional<ScreenPoint> lastClick_;
    int32_t lastPicked_ = -1;
};

} // namespace qfa
