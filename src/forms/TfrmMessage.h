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
    // The window it opens centred over, once that is shown.
    const QWidget* mainWindow = nullptr;

    // Shows the window with this text and paints it at once.
    void showWait(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose: refused
};

} // namespace qfa
