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
#include <QTest>
#include <QTimer>

#include <functional>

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

// The questions that guard unsaved work, as the user meets them: their
// buttons, the default that Enter takes, and what Escape or closing means.
TEST(QtPrompts, TheUnsavedWorkQuestionsHaveTheirButtonsDefaultsAndEscape) {
    struct Case {
        const char* name;
        Question question;
        QStringList buttons;
        std::function<void(QMessageBox&)> act;
        Answer expected;
    };
    const auto key = [](int k) {
        return [k](QMessageBox& box) { QTest::keyClick(&box, static_cast<Qt::Key>(k)); };
    };
    const auto click = [](const char* text) {
        return [text](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons())
                if (b->text().remove('&') == text)
                    b->click();
        };
    };
    const Case cases[] = {
        {"Enter saves", Question::SaveDiscardCancel, {"Save", "Don't Save", "Cancel"},
         key(Qt::Key_Return), Answer::Save},
        {"Escape cancels", Question::SaveDiscardCancel, {"Save", "Don't Save", "Cancel"},
         key(Qt::Key_Escape), Answer::Cancel},
        {"Don't Save", Question::SaveDiscardCancel, {"Save", "Don't Save", "Cancel"},
         click("Don't Save"), Answer::Discard},
        {"Enter recovers", Question::RecoverDiscard, {"Recover", "Discard"},
         key(Qt::Key_Return), Answer::Recover},
        {"Discard", Question::RecoverDiscard, {"Recover", "Discard"}, click("Discard"),
         Answer::Discard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList buttons;
        bool closesOnEscape = true;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove('&');
            if (c.question == Question::RecoverDiscard) {
                // Escape does not throw the journal away: the box stays.
                QTest::keyClick(box, Qt::Key_Escape);
                closesOnEscape = !box->isVisible();
            }
            c.act(*box);
            if (box->isVisible())
                box->done(0);
        });
        QtPrompts prompts;
        const Answer answer = prompts.ask("Save changes to walk.qfa?", "QFA editor", c.question);
        EXPECT_EQ(answer, c.expected);
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        if (c.question == Question::RecoverDiscard)
            EXPECT_FALSE(closesOnEscape);
    }
}

} // namespace
} // namespace qfa
