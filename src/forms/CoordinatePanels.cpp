#include "forms/CoordinatePanels.h"

#include "platform/Conversions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace qfa {

CoordinateEditor::CoordinateEditor(const std::array<QLabel*, 3>& panels, QStatusBar* bar)
    // A child of the bar made after the panels and before the field: it goes
    // before the field does, and with it the filters it installed.
    : QObject(bar), panels_(panels) {
    field_ = new QLineEdit(bar);
    field_->hide();
    field_->installEventFilter(this); // its focus going elsewhere closes it
    connect(field_, &QLineEdit::textEdited, this, [this] { hideReason(); });
    reason_ = new QLabel(bar);
    QPalette palette = reason_->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    reason_->setPalette(palette);
    bar->addWidget(reason_); // after the panels, and hidden: no room taken until needed
    reason_->hide();
    for (QLabel* panel : panels_)
        panel->installEventFilter(this); // the double-click
}

CoordinateEditor::~CoordinateEditor() {
    qApp->removeEventFilter(this);
}

void CoordinateEditor::open(int axis) {
    if (axis < 0 || axis > 2 || axis == axis_)
        return;
    const std::optional<float> value = valueOf ? valueOf(axis) : std::nullopt;
    if (!value)
        return; // no point selected: nothing to type a value for
    if (!isOpen()) {
        focusBefore_ = QApplication::focusWidget();
        // Every key typed goes to the field while it is open, before the
        // window's shortcuts (installed last, this filter sees them first).
        qApp->installEventFilter(this);
    }
    axis_ = axis;
    hideReason();
    QLabel* panel = panels_[static_cast<size_t>(axis)];
    field_->setGeometry(panel->geometry());
    field_->setFont(panel->font());
    field_->setText(QString::fromStdString(FloatToShortStr(*value)));
    field_->setModified(false);
    field_->setToolTip({});
    field_->selectAll();
    field_->show();
    field_->raise();
    field_->setFocus(Qt::OtherFocusReason);
}

void CoordinateEditor::close() {
    if (!isOpen())
        return;
    closing_ = true;
    axis_ = -1;
    qApp->removeEventFilter(this);
    const bool hadFocus = field_->hasFocus();
    hideReason();
    field_->hide();
    // Back where the keys went before, unless the user sent them elsewhere.
    if (hadFocus && focusBefore_)
        focusBefore_->setFocus(Qt::OtherFocusReason);
    focusBefore_.clear();
    closing_ = false;
}

bool CoordinateEditor::commit() {
    if (!isOpen())
        return true;
    const TypedNumber typed = ParseTypedNumber(field_->text().toUtf8().toStdString());
    if (!typed.value) {
        refuse(QString::fromUtf8(typed.problem));
        return false;
    }
    const int axis = axis_;
    const bool typedAnew = field_->isModified();
    close();
    // The value it opened with, untouched, sets nothing: with several points
    // selected it is the first one's alone.
    if (typedAnew && setValue)
        setValue(axis, *typed.value);
    return true;
}

void CoordinateEditor::moveOn(int step) {
    const int next = (axis_ + step + 3) % 3;
    if (commit())
        open(next);
}

void CoordinateEditor::refuse(const QString& why) {
    field_->setToolTip(why);
    reason_->setText(why);
    reason_->show();
    field_->setFocus(Qt::OtherFocusReason);
}

void CoordinateEditor::hideReason() {
    if (!reason_->isHidden()) {
        reason_->hide();
        reason_->clear();
    }
}

bool CoordinateEditor::fieldKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key is the field's, not a shortcut of the window
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commit();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Tab:
            moveOn(key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1);
            return true;
        case Qt::Key_Backtab:
            moveOn(-1);
            return true;
        default:
            break;
        }
    }
    // Straight to the field: the window's own filter never sees the key (a
    // plain Z would arm its pan, Escape would press its cancel button).
    static_cast<QObject*>(field_)->event(event);
    return true;
}

bool CoordinateEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == field_ && isOpen() &&
        (type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
         type == QEvent::KeyRelease))
        return fieldKey(event);
    if (watched == field_ && type == QEvent::FocusOut && isOpen() && !closing_) {
        // Another window or a menu for a moment keeps it open; a click
        // elsewhere in the window closes it as Escape does.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            close();
        return false;
    }
    if (type == QEvent::MouseButtonDblClick)
        for (size_t axis = 0; axis < panels_.size(); ++axis)
            if (watched == panels_[axis]) {
                open(static_cast<int>(axis));
                return true;
            }
    return false;
}

} // namespace qfa
