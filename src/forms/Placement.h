#pragma once
// Where the editor's windows open and the font they are drawn in.

#include <QFont>
#include <QList>
#include <QRect>

class QWidget;

namespace qfa {

// Moves a window so that it opens centred over `over` when that window is
// shown, and centred on the screen otherwise (before the main window shows).
void CentreOver(QWidget& window, const QWidget* over);

// Where a window kept at `saved` (its geometry without the frame) opens
// again, given the available areas of the screens there are now (the
// primary first): on the screen it overlaps most, at least `minimum` and at
// most that screen's size, moved inside it where it stuck out. A window that
// overlaps no screen any more is centred on the primary one. An empty
// `saved`, or no screens: an empty rectangle (the caller centres the window).
QRect PlaceOnScreens(const QRect& saved, const QSize& minimum, const QList<QRect>& screens);

// The windows' font: a small sans-serif 11 pixels high, in which the
// windows' fixed layout holds (every point name, label and frame number fits
// uncut).
QFont WindowFont();

} // namespace qfa
