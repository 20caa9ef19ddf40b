#pragma once
// Where the editor's windows open and the font they are drawn in.

#include <QFont>

class QWidget;

namespace qfa {

// Moves a window so that it opens centred over `over` when that window is
// shown, and centred on the screen otherwise (before the main window shows).
void CentreOver(QWidget& window, const QWidget* over);

// The windows' font: a small sans-serif 11 pixels high, in which the
// windows' fixed layout holds (every point name, label and frame number fits
// uncut).
QFont WindowFont();

} // namespace qfa
