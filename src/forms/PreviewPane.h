#pragma once
// The 3-D preview pane: the current frame in perspective (view/Preview3D),
// turned by a left drag, moved in and out by the wheel, and back to its first
// camera by a double-click. It only looks: nothing is edited in it.

#include "document/Document.h"
#include "view/Preview3D.h"
#include "view/Scene.h"

#include <QWidget>

namespace qfa {

class ImageView;

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Shows the document's current frame with the selection. The window calls
    // it after every edit, frame change and playback tick. The pane keeps a
    // copy of that frame and the bone lists only, so the cost does not grow
    // with the animation's length, and a hidden pane paints when shown.
    void showFrame(const Document& document, const Selection& selected);

    const OrbitCamera& camera() const { return camera_; }
    // What the pane shows, in device pixels.
    const Canvas& picture() const;
    // The widget the picture is drawn on and the mouse acts on.
    ImageView* image() const { return image_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintPicture();
    void setCamera(const OrbitCamera& camera);

    ImageView* image_ = nullptr;
    Document shown_; // the shown frame only, with the bone lists
    Selection selected_;
    OrbitCamera camera_;
    // The drag in progress: the camera and the view pixel at its press.
    bool dragging_ = false;
    OrbitCamera cameraAtPress_;
    int pressX_ = 0;
    int pressY_ = 0;
    int32_t wheelPending_ = 0;
    bool stale_ = false; // a frame came while the pane was hidden
};

} // namespace qfa
