#pragma once
// Typed coordinates: the status bar's x, y and z panels take a value typed in
// place. A double-click on a panel (or the window's F2, for x) opens a field
// over it with the exact value; Enter sets the coordinate, Escape closes the
// field and changes nothing, Tab and Shift+Tab set it and go on to the next or
// the previous panel. A text that is not a finite number is refused: the
// reason shows beside the panels and the field stays open.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStatusBar;
class QWidget;

namespace qfa {

class CoordinateEditor : public QObject {
    Q_OBJECT
public:
    // The panels x, y and z of the status bar; the reason of a refused text
    // goes into a label of its own after them, shown only then.
    CoordinateEditor(const std::array<QLabel*, 3>& panels, QStatusBar* bar);
    ~CoordinateEditor() override;

    // The exact value of coordinate `axis` (0 x, 1 y, 2 z) that a field opens
    // with; none while no point is selected, and then no field opens.
    std::function<std::optional<float>(int axis)> valueOf;
    // Sets the coordinate of the selected points; false when it could not
    // (nothing selected any more, a gesture in progress): the field closes.
    std::function<bool(int axis, float value)> setValue;

    // Opens the field over panel `axis`; nothing while no value can be typed.
    void open(int axis);
    // Closes the field as Escape does: nothing changes.
    void close();
    // Takes the text typed as Enter does: true when the field closed.
    bool commit();

    bool isOpen() const { return axis_ >= 0; }
    int axis() const { return axis_; }
    QLineEdit* field() const { return field_; }
    // The reason the last text was refused; hidden while there is none.
    QLabel* reason() const { return reason_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tab (+1) and Shift+Tab (-1): the text so far is set, then the next
    // panel opens; a refused text keeps the field where it is.
    void moveOn(int step);
    bool fieldKey(QEvent* event);
    void refuse(const QString& why);
    void hideReason();

    std::array<QLabel*, 3> panels_;
    QLineEdit* field_ = nullptr;
    QLabel* reason_ = nullptr;
    int axis_ = -1;
    bool closing_ = false;
    // Where the keys went before the field opened; they go back there.
    QPointer<QWidget> focusBefore_;
};

} // namespace qfa
