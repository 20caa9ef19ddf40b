/*
 * A 3-D preview pane that wraps one ImageView and paints a single frame through PaintPreview with
 * an orbit camera. showFrame copies the frame in view and the constraints into a private one-frame
 * document; setCamera and the mouse handlers change the camera. Both end in paintPicture, which
 * paints only while the pane is visible and otherwise marks the picture stale for showEvent. A
 * left drag orbits, the wheel zooms by whole notches, and a left double-click resets the camera.
 */
#include "forms/PreviewPane.h"

#include "forms/ImageView.h"
#include "view/Projection.h"
#include "view/Zoom.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qfa {

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent), image_(new ImageView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image_);
    setToolTip(tr("3-D preview: drag to turn, wheel to zoom, double-click to reset"));
    image_->setCursor(Qt::OpenHandCursor);
    image_->installEventFilter(this); // for the double-click

    connect(image_, &ImageView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                if (button != Qt::LeftButton)
                    return;
                dragging_ = true;
                // Each move orbits from this camera by the whole offset since the press, so steps
                // never add up their rounding.
                cameraAtPress_ = camera_;
                pressX_ = x;
                pressY_ = y;
                image_->setCursor(Qt::ClosedHandCursor);
            });
    connect(image_, &ImageView::mouseMove, this, [this](Qt::KeyboardModifiers, int x, int y) {
        // From the camera at the press: back at the press, back to that camera.
        if (dragging_)
            setCamera(OrbitedBy(cameraAtPress_, x - pressX_, y - pressY_));
    });
    // Also at every move without a button (the view tracks the mouse).
    const auto endDrag = [this] {
        // Also reached on mouseLost and moves without a drag, where nothing should change.
        if (!dragging_)
            return;
        dragging_ = false;
        image_->setCursor(Qt::OpenHandCursor);
    };
    connect(image_, &ImageView::mouseUp, this,
            [endDrag](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                if (button == Qt::LeftButton)
                    endDrag();
            });
    connect(image_, &ImageView::mouseLost, this, endDrag);
    connect(image_, &ImageView::wheel, this, [this](int angleDelta, int, int) {
        // wheelPending_ keeps what WheelSteps has not yet turned into notches; a zero result
        // leaves the camera as it is.
        if (const int32_t notches = WheelSteps(wheelPending_, angleDelta))
            setCamera(ZoomedBy(camera_, notches));
    });
    connect(image_, &ImageView::resized, this, [this] { paintPicture(); });
}

const Canvas& PreviewPane::picture() const {
    return image_->picture;
}

void PreviewPane::showFrame(const Document& document, const Selection& selected) {
    const Frame& frame = ShownFrame(document);
    if (document.currentFrame >= 0 &&
        static_cast<size_t>(document.currentFrame) < document.frames.size()) {
        // A copy: later edits of the document reach the preview only through the next showFrame,
        // and currentFrame 0 names this copy.
        shown_.frames.resize(1);
        shown_.frames[0] = frame;
    } else {
        shown_.frames.clear(); // no frame to show: the grid alone
    }
    shown_.currentFrame = 0;
    shown_.fileConstraints = document.fileConstraints;
    shown_.skeletonConstraints = document.skeletonConstraints;
    selected_ = selected;
    paintPicture();
}

void PreviewPane::setCamera(const OrbitCamera& camera) {
    // An unchanged camera, as when a drag comes back to its press point, costs no repaint.
    if (camera == camera_)
        return;
    camera_ = camera;
    paintPicture();
}

void PreviewPane::paintPicture() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    const int ratio = image_->pixelRatio();
    PaintPreview(image_->picture, image_->width(), image_->height(), ratio, shown_, selected_,
                 camera_);
    image_->pictureRatio = ratio;
    image_->showNow();
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A width of 0 means the pane has never been painted.
    if (stale_ || image_->picture.width == 0)
        paintPicture();
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Any drag and any pending part of a notch end with the reset; returning true keeps the
        // double-click from the image.
        dragging_ = false;
        image_->setCursor(Qt::OpenHandCursor);
        wheelPending_ = 0;
        setCamera(OrbitCamera{});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qfa
