#include "forms/ImageView.h"

#include "view/ViewState.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include <cmath>

namespace qfa {

namespace {
QPoint Pixel(const QMouseEvent* event) {
    const QPointF p = event->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}
} // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // moves are reported with no button down too
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::showNow() {
    repaint();
}

int ImageView::pixelRatio() const {
    return std::clamp(qRound(devicePixelRatioF()), 1, kMaxPixelRatio);
}

void ImageView::paintEvent(QPaintEvent*) {
    if (picture.width <= 0 || picture.height <= 0)
        return;
    // The canvas's own memory, shown without a copy. Drawn onto the widget's
    // rectangle: at the widget's pixel ratio, a canvas of its device pixels
    // lands one to one.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, picture.width * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(rect(), image);
    // Moved to a screen of another density: drawn again at its resolution,
    // once the painting is over.
    if (pictureRatio != pixelRatio() && !ratioChangeQueued_) {
        ratioChangeQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                ratioChangeQueued_ = false;
                emit resized();
            },
            Qt::QueuedConnection);
    }
}

void ImageView::wheelEvent(QWheelEvent* event) {
    const QPointF p = event->position();
    emit wheel(event->angleDelta().y(), static_cast<int>(std::floor(p.x())),
               static_cast<int>(std::floor(p.y())));
    event->accept();
}

void ImageView::resizeEvent(QResizeEvent*) {
    emit resized();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = Pixel(event);
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

bool ImageView::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse)
        emit mouseLost();
    return QWidget::event(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton)
        emit mouseLost(); // before the move, which then finds no gesture
    const QPoint p = Pixel(event);
    emit mouseMove(event->modifiers(), p.x(), p.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = Pixel(event);
    emit mouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace qfa
