#pragma once
// The view image: shows a pixel canvas, stretched to the widget, and reports
// mouse presses, moves and releases in view pixels.

#include "view/Canvas.h"

#include <QWidget>

namespace qfa {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // What the view shows; empty until the first drawing.
    Canvas picture;

    // Repaints at once (the picture changed).
    void showNow();

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The view no longer holds the mouse: it lost its grab, or a move came
    // with no button held, so no release will come for an earlier press.
    void mouseLost();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace qfa
