// The real Qt prompts, where their layout matters: a message longer than the
// screen must still show its OK button.

#include "forms/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace qfa {
namespace {

struct Seen {
    bool found = false;
    QRect box;
    QRect ok; // the OK button, in screen coordinates
    bool okVisible = false;
    bool scrolls = false; // the text lies in a field that scrolls
};

// Shows the message and, from inside its modal loop, looks at the box and
// presses OK.
Seen ShowAndLook(const QString& text) {
    Seen seen;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        seen.found = true;
        seen.box = box->frameGeometry();
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == "OK")
                ok = b;
        if (auto* field = box->findChild<QPlainTextEdit*>())
            seen.scrolls = field->verticalScrollBar()->maximum() > 0;
        if (ok) {
            seen.okVisible = ok->isVisible();
            seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            ok->click();
        } else {
            box->close();
        }
    });
    QtPrompts prompts;
    prompts.showMessage(text);
    return seen;
}

TEST(QtPrompts, AMessageLongerThanTheScreenScrollsWithOkInView) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString list = "These files could not be restored:";
    for (int i = 0; i < 400; ++i)
        list += QString("\n/games/brenix/anims/file%1.qfa: the folder is read-only").arg(i);

    struct Case {
        const char* name;
        QString text;
        bool scrolls;
    } cases[] = {
        {"a short message", "Could not open file!", false},
        {"a list of 400 files", list, true},
    };
    for (const Case& c : cases) {
        const Seen seen = ShowAndLook(c.text);
        ASSERT_TRUE(seen.found) << c.name;
        EXPECT_LE(seen.box.height(), screen.height()) << c.name;
        EXPECT_TRUE(seen.okVisible) << c.name;
        EXPECT_TRUE(screen.contains(seen.ok)) << c.name;
        EXPECT_TRUE(seen.box.contains(seen.ok)) << c.name;
        EXPECT_EQ(seen.scrolls, c.scrolls) << c.name;
    }
}

} // namespace
} // namespace qfa
