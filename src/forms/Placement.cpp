#include "forms/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
