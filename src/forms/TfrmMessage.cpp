#include "forms/TfrmMessage.h"

#include "forms/Placement.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

namespace qfa {

TfrmMessage::TfrmMessage()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("QF(A) editor");
    setFixedSize(307, 115);
    setFont(WindowFont());
    Label1 = new QLabel("Please wait, creating backup file", this);
    // Fixed size, not sized to its text. The designed 161 pixels cut the text
    // off in fonts wider than MS Sans Serif and with the restore counter, so
    // the label reaches to the window's right margin; where the text fits, it
    // looks the same.
    Label1->setGeometry(73, 45, 218, 25);
}

void TfrmMessage::showWait(const QString& text) {
    Label1->setText(text);
    if (!isVisible()) {
        CentreOver(*this, mainWindow);
        show();
    }
    // Paint now: the work that follows processes no user input until it ends.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMessage::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace qfa
