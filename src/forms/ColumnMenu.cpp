/*
 * Lays out, paints and drives the column popup. entries_ holds the items; layoutItems turns them
 * into cells_ (one rectangle and column per entry) and columnX_ (each column's left edge).
 * Painting, hit testing and keyboard moves all read those two vectors. Every change to the entries
 * runs the layout again, and popup runs it once more before showing, so the widget's size matches
 * its cells. highlighted_ is the only interaction state: mouse moves and arrow keys set it to a
 * selectable index or -1, and Enter or a release inside the menu passes it to trigger, which hides
 * the menu and emits triggered.
 */
#include "forms/ColumnMenu.h"

#include "platform/Text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace qfa {

namespace {
// Space left of each caption; it is counted on both sides when a column's width is sized.
constexpr int kTextPadding = 18;
constexpr int kSeparatorHeight = 7;
// The frame insets all four sides; the bar width is added between columns, and the two painted bar
// lines sit near its middle.
constexpr int kFrame = 2;
constexpr int kBarWidth = 5; // the vertical bar between columns
} // namespace

// Frameless, so that the menu's corner lands exactly on the point it is popped up at.
ColumnMenu::ColumnMenu(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setMouseTracking(true);
    // Closing only hides the widget, so the same object serves every popup.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void ColumnMenu::clear() {
    entries_.clear();
    layoutItems();
}

void ColumnMenu::addEntry(const MenuEntry& entry) {
    entries_.push_back(entry);
    layoutItems();
}

int ColumnMenu::columnCount() const {
    return static_cast<int>(columnX_.size());
}

QRect ColumnMenu::itemRect(int index) const {
    return index >= 0 && index < static_cast<int>(cells_.size()) ? cells_[index].rect : QRect();
}

void ColumnMenu::layoutItems() {
    // Every entry gets a fresh cell, which keeps cells_ indexed like entries_.
    cells_.assign(entries_.size(), Cell{});
    columnX_.clear();
    const QFontMetrics fm(font());
    const int itemHeight = fm.height() + 6;
    // Group the items into columns first, then size each column.
    std::vector<std::vector<int>> columns(1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        // An entry with breakColumn starts a new column, except entry 0, which is always in column
        // 0. For example, breakColumn on entries 0 and 3 of five gives columns {0,1,2} and {3,4}.
        if (i > 0 && entries_[i].breakColumn)
            columns.emplace_back();
        columns.back().push_back(static_cast<int>(i));
    }
    int x = kFrame;
    int height = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            x += kBarWidth;
        // A column is at least 60 pixels wide, or as wide as its widest caption plus padding on
        // both sides. Separators do not count toward the width.
        int width = 60;
        for (int i : columns[c])
            if (entries_[i].kind != MenuEntry::Kind::Separator)
                width = std::max(width, fm.horizontalAdvance(DecodeText(entries_[i].caption)) +
                                            2 * kTextPadding);
        int y = kFrame;
        for (int i : columns[c]) {
            const int h =
                entries_[i].kind == MenuEntry::Kind::Separator ? kSeparatorHeight : itemHeight;
            cells_[i] = Cell{QRect(x, y, width, h), static_cast<int>(c)};
            y += h;
        }
        // The menu is as tall as its tallest column.
        height = std::max(height, y);
        columnX_.push_back(x);
        x += width;
    }
    // With widths 100 and 80, the columns start at 2 and 2+100+5=107, and the menu is 107+80+2=189
    // wide.
    resize(x + kFrame, height + kFrame);
}

void ColumnMenu::popup(const QPoint& globalPos) {
    layoutItems();
    // No highlight is carried over from the previous showing.
    highlighted_ = -1;
    QPoint pos = globalPos;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The point is clamped into the screen's available area. For example, with a right edge of
        // 1919, a menu width of 200 and x=1850, min gives 1720. A menu larger than the area keeps
        // its left or top edge on the screen.
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() - width() + 1)));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() - height() + 1)));
    }
    move(pos);
    show();
    setFocus();
}

void ColumnMenu::trigger(int index) {
    if (!selectable(index))
        return;
    // The menu is hidden before the signal, so a handler already sees it closed.
    hide();
    const MenuEntry entry = entries_[index]; // the handler may rebuild the menu
    emit triggered(entry);
}

bool ColumnMenu::selectable(int index) const {
    return index >= 0 && index < static_cast<int>(entries_.size()) &&
           entries_[index].kind != MenuEntry::Kind::Separator;
}

int ColumnMenu::itemAt(const QPoint& pos) const {
    // Separators are returned too; callers filter them with selectable. Gaps, the frame and the
    // space under a short column give -1.
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].rect.contains(pos))
            return static_cast<int>(i);
    return -1;
}

void ColumnMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window());
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (size_t c = 1; c < columnX_.size(); ++c) {
        // The bar is a dark line with a light line one pixel to its right, inside the gap before
        // the column. For example, columnX_ 107 gives x = 107-2-1 = 104.
        const int x = columnX_[c] - kBarWidth / 2 - 1;
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(x, kFrame, x, height() - kFrame - 1);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(x + 1, kFrame, x + 1, height() - kFrame - 1);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QRect r = cells_[i].rect;
        if (entries_[i].kind == MenuEntry::Kind::Separator) {
            // A separator is drawn as an etched double line across its middle.
            const int y = r.center().y();
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(r.left() + 2, y, r.right() - 2, y);
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            continue;
        }
        const bool hot = static_cast<int>(i) == highlighted_;
        if (hot)
            p.fillRect(r, pal.highlight());
        p.setPen(hot ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText));
        p.drawText(r.adjusted(kTextPadding, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   DecodeText(entries_[i].caption));
    }
}

void ColumnMenu::mouseMoveEvent(QMouseEvent* event) {
    const int index = itemAt(event->position().toPoint());
    // Separators and empty space clear the highlight; the menu repaints only when the highlight
    // changes.
    const int hot = selectable(index) ? index : -1;
    if (hot != highlighted_) {
        highlighted_ = hot;
        update();
    }
}

void ColumnMenu::leaveEvent(QEvent*) {
    highlighted_ = -1;
    update();
}

void ColumnMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event); // a click outside closes the popup
        return;
    }
    // trigger ignores -1 and separators, so a release on them leaves the menu open.
    trigger(itemAt(event->position().toPoint()));
}

void ColumnMenu::moveHighlight(int step) {
    const int n = static_cast<int>(entries_.size());
    if (n == 0)
        return;
    int i = highlighted_;
    for (int tries = 0; tries < n; ++tries) {
        // With no highlight, Down starts at the first item and Up at the last. Otherwise the index
        // wraps: with 5 entries, Up from 0 gives (0-1+5)%5 = 4. Separators are skipped, and after
        // n tries with nothing selectable, nothing changes.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (selectable(i)) {
            highlighted_ = i;
            update();
            return;
        }
    }
}

void ColumnMenu::moveColumn(int step) {
    // Moving between columns needs a highlight to measure from and at least two columns.
    if (columnX_.size() < 2 || highlighted_ < 0)
        return;
    const int row = cells_[highlighted_].rect.center().y();
    // The column index wraps: Left from column 0 of 3 gives (0-1+3)%3 = 2. The item chosen is the
    // selectable one whose vertical center is nearest; on a tie the lower index wins. A target
    // column with nothing selectable keeps the highlight where it is.
    const int target = (cells_[highlighted_].column + step + columnCount()) % columnCount();
    int best = -1;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].column == target && selectable(static_cast<int>(i)) &&
            (best < 0 || std::abs(cells_[i].rect.center().y() - row) <
                             std::abs(cells_[best].rect.center().y() - row)))
            best = static_cast<int>(i);
    if (best >= 0) {
        highlighted_ = best;
        update();
    }
}

void ColumnMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
        moveHighlight(1);
        break;
    case Qt::Key_Up:
        moveHighlight(-1);
        break;
    case Qt::Key_Right:
        moveColumn(1);
        break;
    case Qt::Key_Left:
        moveColumn(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        trigger(highlighted_);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qfa
