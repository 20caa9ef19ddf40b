#include "forms/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qfa {

void CentreOver(QWidget& window, const QWidget* over) {
    QRect area;
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    const QSize size = window.frameGeometry().size(); // the client's size until first shown
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

QRect PlaceOnScreens(const QRect& saved, const QSize& minimum, const QList<QRect>& screens) {
    if (!saved.isValid() || screens.isEmpty())
        return {};
    const QRect* best = nullptr;
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(saved);
        const qint64 area = common.isEmpty() ? 0 : qint64{common.width()} * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    const QRect& screen = best ? *best : screens.front();
    const QSize size = saved.size().boundedTo(screen.size()).expandedTo(minimum);
    const QPoint centred(screen.x() + (screen.width() - size.width()) / 2,
                         screen.y() + (screen.height() - size.height()) / 2);
    QRect placed(best ? saved.topLeft() : centred, size);
    // Inside the screen, the top-left corner first when it is too small.
    placed.moveRight(std::min(placed.right(), screen.right()));
    placed.moveBottom(std::min(placed.bottom(), screen.bottom()));
    placed.moveLeft(std::max(placed.left(), screen.left()));
    placed.moveTop(std::max(placed.top(), screen.top()));
    return placed;
}

QFont WindowFont() {
    QFont font;
    // Microsoft Sans Serif and Tahoma keep the metrics of the Windows dialog
    // font the layout was drawn for. Elsewhere the metric clones of Arial, and
    // then DejaVu Sans Condensed: plain DejaVu Sans is too wide for the
    // longest point name in the points list.
    font.setFamilies({"Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arimo", "Arial",
                      "DejaVu Sans Condensed", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace qfa
