/*
 * Paints every toolbar and play-button icon into a transparent pixmap in code. Draw makes a square
 * antialiased pixmap and hands its painter to a drawing callback. The public functions pass
 * lambdas in 22-pixel coordinates (16 for Play) and wrap the result in a QIcon. Floppy and
 * CurvedArrow are shared pieces: Save and SaveAs reuse the disk, and Undo and Redo the one arrow,
 * the second mirrored.
 */
#include "forms/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace qfa::icons {

namespace {

// The callback runs at once, before Draw returns, so lambdas that capture locals by reference, as
// Onion and Pose do, stay valid. The fill is needed because a new QPixmap's contents are
// undefined.
QPixmap Draw(int size, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pixmap;
}

// Works in the 22-pixel square's coordinates; the half-pixel offsets put one-pixel outlines on
// pixel centres so they stay sharp. The label and shutter come after the body so they lie over it.
void Floppy(QPainter& p, QColor body) {
    p.setPen(QPen(body.darker(160), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 2.5, 17, 17), 1.5, 1.5);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(5.5, 2.5, 11, 7)); // label
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(7.5, 13.5, 7, 6)); // shutter
}

// An arrow that rises from the lower right, bends over the top and comes down
// on the left, its head pointing down: the usual picture of "undo". Mirrored,
// it is "redo".
QPixmap CurvedArrow(bool mirrored) {
    return Draw(22, [mirrored](QPainter& p) {
        if (mirrored) {
            // Maps x to 22 - x, turning the whole square over left to right, so everything drawn
            // below is mirrored together.
            p.translate(22, 0);
            p.scale(-1, 1);
        }
        const QColor blue(30, 80, 190);
        QPainterPath arc;
        const QRectF circle(5, 5, 13, 13);
        // Qt arc angles are degrees counter-clockwise from three o'clock: starting at -50 (lower
        // right) and sweeping 230 ends at 180, the left of the circle centred at (11.5, 11.5) with
        // radius 6.5, that is at (5, 11.5).
        arc.arcMoveTo(circle, -50);
        arc.arcTo(circle, -50, 230);
        p.setPen(QPen(blue, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        QPainterPath head;
        // The head's top edge spans x 1 to 10 around that arc end at x 5, and its tip at (5.5,
        // 17.5) points down.
        head.moveTo(1, 10.5);
        head.lineTo(10, 10.5);
        head.lineTo(5.5, 17.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPath(head);
    });
}

} // namespace

QIcon Open() {
    return QIcon(Draw(22, [](QPainter& p) {
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(240, 200, 60));
        p.drawRect(QRectF(2.5, 6.5, 14, 12));
        QPainterPath lid;
        lid.moveTo(4.5, 18.5);
        lid.lineTo(8.5, 10.5);
        lid.lineTo(20.5, 10.5);
        lid.lineTo(16.5, 18.5);
        lid.closeSubpath();
        p.setBrush(QColor(255, 225, 110));
        p.drawPath(lid);
        p.setPen(QPen(QColor(0, 150, 0), 2.2));
        p.drawLine(QPointF(11, 6), QPointF(18, 2.5));
        p.drawLine(QPointF(18, 2.5), QPointF(14.5, 2));
        p.drawLine(QPointF(18, 2.5), QPointF(16.8, 5.8));
    }));
}

QIcon Save() {
    return QIcon(Draw(22, [](QPainter& p) { Floppy(p, QColor(40, 80, 200)); }));
}

QIcon SaveAs() {
    return QIcon(Draw(22, [](QPainter& p) {
        // Shrunk to 0.8, the disk's body covers about 2 to 15.6, leaving the lower right for the
        // page; the reset lets the page be drawn at full size over it.
        p.scale(0.8, 0.8);
        Floppy(p, QColor(40, 80, 200));
        p.resetTransform();
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12.5, 9.5, 8, 11));
        p.drawLine(QPointF(14, 13), QPointF(19, 13));
        p.drawLine(QPointF(14, 15.5), QPointF(19, 15.5));
        p.drawLine(QPointF(14, 18), QPointF(19, 18));
    }));
}

QIcon Restore() {
    return QIcon(Draw(22, [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4.5, 4.5, 15, 15));
        p.drawLine(QPointF(12, 12), QPointF(12, 7.5));
        p.drawLine(QPointF(12, 12), QPointF(15, 13.5));
        p.setPen(QPen(QColor(0, 150, 0), 2.2));
        p.setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree: 30 to 180 degrees over the top of the small
        // circle, ending at (1.5, 6), where the two arrow strokes meet.
        p.drawArc(QRectF(1.5, 1.5, 9, 9), 30 * 16, 150 * 16);
        p.drawLine(QPointF(1.8, 6), QPointF(1, 2.5));
        p.drawLine(QPointF(1.8, 6), QPointF(5, 5));
    }));
}

QIcon Help() {
    return QIcon(Draw(22, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 80, 200));
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
        QFont font("Arial");
        font.setBold(true);
        font.setPixelSize(15);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 19, 19), Qt::AlignCenter, "?");
    }));
}

QIcon Play() {
    QIcon icon;
    // The Off pixmap shows on an unchecked button and the On pixmap on a checked one, so a
    // checkable button shows the pause bars while checked.
    icon.addPixmap(Draw(16,
                        [](QPainter& p) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(QColor(20, 60, 220));
                            QPainterPath triangle;
                            triangle.moveTo(4, 2);
                            triangle.lineTo(13, 8);
                            triangle.lineTo(4, 14);
                            triangle.closeSubpath();
                            p.drawPath(triangle);
                        }),
                   QIcon::Normal, QIcon::Off);
    icon.addPixmap(Draw(16,
                        [](QPainter& p) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(QColor(20, 60, 220));
                            p.drawRect(QRectF(3.5, 2, 3.5, 12));
                            p.drawRect(QRectF(9, 2, 3.5, 12));
                        }),
                   QIcon::Normal, QIcon::On);
    return icon;
}

QIcon Onion() {
    // A stick figure in light grey, and the same figure a step on in black.
    const auto figure = [](QPainter& p, QColor colour, double dx) {
        p.setPen(QPen(colour, 1.6));
        p.setBrush(colour);
        p.drawEllipse(QPointF(8 + dx, 4.5), 2.2, 2.2);
        p.drawLine(QPointF(8 + dx, 7), QPointF(8 + dx, 13));
        p.drawLine(QPointF(8 + dx, 9), QPointF(4 + dx, 11.5));
        p.drawLine(QPointF(8 + dx, 9), QPointF(12 + dx, 11.5));
        p.drawLine(QPointF(8 + dx, 13), QPointF(5 + dx, 19));
        p.drawLine(QPointF(8 + dx, 13), QPointF(11 + dx, 19));
    };
    return QIcon(Draw(22, [&](QPainter& p) {
        figure(p, QColor(192, 192, 192), 0);
        // A dx of 5 shifts the black figure right of the grey one; drawn second, it lies on top.
        figure(p, Qt::black, 5);
    }));
}

QIcon Undo() {
    return QIcon(CurvedArrow(false));
}

QIcon Redo() {
    return QIcon(CurvedArrow(true));
}

QIcon Limb() {
    return QIcon(Draw(22, [](QPainter& p) {
        p.setPen(QPen(QColor(0, 90, 200), 1.2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Sixteenths of a degree again: an arc from 30 to 150 degrees over the joint at (11, 11).
        p.drawArc(QRectF(5, 3, 16, 16), 30 * 16, 120 * 16);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(3, 19), QPointF(11, 11));
        p.drawLine(QPointF(11, 11), QPointF(19, 7));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::red);
        // Each joint is a 4-pixel red square centred on a bone end, drawn last so it covers the
        // lines.
        for (QPointF at : {QPointF(3, 19), QPointF(11, 11), QPointF(19, 7)})
            p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
    }));
}

QIcon Pose() {
    const auto figure = [](QPainter& p, QColor colour, double x, double arm) {
        p.setPen(QPen(colour, 1.6));
        p.setBrush(colour);
        p.drawEllipse(QPointF(x, 4.5), 2.2, 2.2);
        p.drawLine(QPointF(x, 7), QPointF(x, 13));
        p.drawLine(QPointF(x, 9), QPointF(x + arm, 6));
        p.drawLine(QPointF(x, 9), QPointF(x - arm / 2, 12));
        p.drawLine(QPointF(x, 13), QPointF(x - 3, 19));
        p.drawLine(QPointF(x, 13), QPointF(x + 3, 19));
    };
    return QIcon(Draw(22, [&](QPainter& p) {
        // The negative arm swaps the arms' sides, so the blue figure is the black one mirrored
        // about the dotted line at x 11, midway between x 6 and 16.
        figure(p, Qt::black, 6, 4);
        figure(p, QColor(0, 90, 200), 16, -4);
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        p.drawLine(QPointF(11, 1), QPointF(11, 21));
    }));
}

} // namespace qfa::icons
