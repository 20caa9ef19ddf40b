#pragma once
// A popup menu whose items break into columns with a vertical bar between
// them, which Qt's own menus cannot show. It looks and works like a menu:
// hover highlights, a click or Enter chooses, Escape or a click outside closes,
// the arrow keys move between items and columns.

#include "document/OpenMenu.h"

#include <QWidget>

#include <vector>

namespace qfa {

class ColumnMenu : public QWidget {
    Q_OBJECT
public:
    explicit ColumnMenu(QWidget* parent = nullptr);

    void clear();
    void addEntry(const MenuEntry& entry);
    const std::vector<MenuEntry>& entries() const { return entries_; }
    // Number of columns as laid out.
    int columnCount() const;
    // Where item `index` lies in the menu, in the menu's own coordinates.
    QRect itemRect(int index) const;

    // Shows the menu with its top-left corner at a screen point (moved to stay
    // on the screen).
    void popup(const QPoint& globalPos);
    // Chooses item `index` as a click on it does; separators do nothing.
    void trigger(int index);

signals:
    void triggered(const qfa::MenuEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Cell {
        QRect rect;
        int column = 0;
    };
    void layoutItems();
    int itemAt(const QPoint& pos) const;
    bool selectable(int index) const;
    void moveHighlight(int step);
    void moveColumn(int step);

    std::vector<MenuEntry> entries_;
    std::vector<Cell> cells_;
    std::vector<int> columnX_; // left edge of each column
    int highlighted_ = -1;
};

} // namespace qfa
