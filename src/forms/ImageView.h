#pragma once
// The view image: shows a pixel canvas, stretched to the widget, and reports
// mouse presses, moves, releases and wheel turns in view pixels. On a
// high-density screen the canvas holds the widget's device pixels and is shown
// one to one.

#include "view/Canvas.h"

#include <QWidget>

namespace qfa {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // What the view shows; empty until the first drawing. It is drawn at
    // pictureRatio device pixels a view pixel.
    Canvas picture;
    int pictureRatio = 1;

    // Repaints at once (the picture changed).
    void showNow();

    // Device pixels a view pixel on the widget's screen, as a whole number
    // (1 to 4): the resolution the picture is drawn at.
    int pixelRatio() const;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The view no longer holds the mouse: it lost its grab, or a move came
    // with no button held, so no release will come for an earlier press.
    void mouseLost();
    // The wheel turned over the view (angleDelta in eighths of a degree,
    // positive away from the user) at the view pixel (x, y).
    void wheel(int angleDelta, int x, int y);
    // The widget's size or its screen's pixel ratio changed.
    void resized();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ratioChangeQueued_ = false;
};

} // namespace qfa
