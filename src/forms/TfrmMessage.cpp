#include "forms/TfrmMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

namespace qfa {

TfrmMessage::TfrmMessage()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("QF(A) editor");
    setFixedSize(307, 115);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    Label1 = new QLabel("Please wait, creating backup file", this);
    // Fixed size, not sized to its text; wide enough for the restore counter.
    Label1->setGeometry(73, 45, 161, 25);
}

void TfrmMessage::showWait(const QString& text) {
    Label1->setText(text);
    if (!isVisible())
        show();
    // Paint now: the work that follows processes no user input until it ends.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMessage::closeEvent(QCloseEvent* event) { event->ignore(); }

} // namespace qfa
