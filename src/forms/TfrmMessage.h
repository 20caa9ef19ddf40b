#pragma once
// The wait window shown while the backup archive is written or read. The
// user cannot close it.

#include <QWidget>

class QLabel;

namespace qfa {

class TfrmMessage : public QWidget {
    Q_OBJECT
public:
    TfrmMessage();

    QLabel* Label1 = nullptr;

    // Shows the window with this text and paints it at once.
    void showWait(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose: refused
};

} // namespace qfa
