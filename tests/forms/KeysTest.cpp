// Keyboard editing on the real main window: the window's shortcuts, nudging
// points with the arrow keys, the live coordinates in the status bar and the
// onion-skin toggle.

#include "EditorFixture.h"

#include "document/PoseClipboard.h"
#include "document/TextFormat.h"
#include "forms/ColumnMenu.h"
#include "forms/Icons.h"
#include "forms/ImageView.h"
#include "view/Scene.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

class Keys : public EditorFixture {
protected:
    threeval& point(int i) {
        return state.document
            .frames[static_cast<size_t>(state.document.currentFrame)][static_cast<size_t>(i)];
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(main().imgMain, Qt::LeftButton, modifiers, at);
    }
    // A key as the platform sends it: to the focused control, or the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    std::vector<QString> panels() {
        std::vector<QString> texts;
        for (QLabel* panel : main().sttCoordinates)
            texts.push_back(panel->text());
        return texts;
    }
};

TEST_F(Keys, TheWindowsShortcutsWorkWhereverTheFocusIs) {
    openGrid(4);
    TfrmMain& w = main();
    w.lstItems->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int frameAfter; // from frame 2 (index 1)
    };
    for (const Case& c : {Case{Qt::Key_Period, {}, 2}, Case{Qt::Key_Comma, {}, 0},
                          Case{Qt::Key_End, {}, 3}, Case{Qt::Key_Home, {}, 0}}) {
        w.trcFrame->setValue(1);
        key(c.key, c.modifiers);
        EXPECT_EQ(state.document.currentFrame, c.frameAfter) << c.key;
        EXPECT_EQ(w.edtFrame->text(), QString::number(c.frameAfter + 1));
    }
    // "," and "." stop at the ends.
    key(Qt::Key_Comma);
    EXPECT_EQ(state.document.currentFrame, 0);
    key(Qt::Key_End);
    key(Qt::Key_Period);
    EXPECT_EQ(state.document.currentFrame, 3);

    key(Qt::Key_Space);
    EXPECT_TRUE(w.btnPlay->isChecked());
    EXPECT_TRUE(w.tmrPlay->isActive());
    key(Qt::Key_Space);
    EXPECT_FALSE(w.tmrPlay->isActive());

    key(Qt::Key_O);
    EXPECT_TRUE(w.btnOnion->isChecked());
    key(Qt::Key_O);
    EXPECT_FALSE(w.btnOnion->isChecked());

    prompts.answers = {Answer::No};
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts.texts(Kind::Question),
              std::vector<QString>{"Are you sure you want to overwrite the orignal file?"});
    prompts.fileNames = {std::nullopt};
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompts.texts(Kind::SaveDialog).size(), 1u);

    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(w.popItems->isVisible());
    const QRect outer = w.frameGeometry();
    EXPECT_EQ(w.popItems->pos(), QPoint(outer.left() + 8 + 29 / 2, outer.top() + 4 + 29 / 2 + 10));
    w.popItems->hide();

    // With an object file open there is nothing to save, and no frames to step.
    prompts.log.clear();
    open("objects/crate.qf");
    key(Qt::Key_S, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Space);
    EXPECT_FALSE(w.tmrPlay->isActive());
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(Keys, TheFrameBoxTakesSpaceDigitsCommaAndPeriodButNotTheOthers) {
    openGrid(12);
    TfrmMain& w = main();
    w.trcFrame->setValue(1);
    w.edtFrame->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.edtFrame);
    key(Qt::Key_1);
    EXPECT_EQ(w.edtFrame->text(), "12");
    EXPECT_EQ(state.document.currentFrame, 11);
    w.trcFrame->setValue(1);
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Comma, Qt::Key_Period}) {
        prompts.log.clear();
        key(k);
        EXPECT_EQ(state.document.currentFrame, 1) << k;
        EXPECT_EQ(prompts.texts(Kind::Error).size(), 1u) << "the box holds no number now";
        EXPECT_FALSE(w.tmrPlay->isActive());
    }
    key(Qt::Key_End);
    EXPECT_EQ(state.document.currentFrame, 11);
    EXPECT_EQ(w.edtFrame->text(), "12");
    key(Qt::Key_O);
    EXPECT_TRUE(w.btnOnion->isChecked());
    EXPECT_EQ(w.edtFrame->text(), "12");
}

// A nudge adds 1/25 of a unit (Shift: 10/25) to the one coordinate of its
// arrow, without a snap to the pixel grid; a drag would snap both.
// While a text field has the focus, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and
// Ctrl+Y edit its text; elsewhere they copy and paste poses, undo and redo.
TEST_F(Keys, ATextFieldKeepsItsOwnEditingKeysAndElsewhereTheyAreThePoseAndHistoryKeys) {
    openGrid(12);
    TfrmMain& w = main();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // One step in the history, which no key of a field may undo.
    w.lstItems->item(6)->setSelected(true);
    w.lstItems->item(7)->setSelected(true);
    w.imgMain->setFocus();
    key(Qt::Key_H);
    ASSERT_EQ(w.history->index(), 1);
    w.trcFrame->setValue(2);
    w.sttBottom->clearMessage();

    struct Case {
        const char* name;
        QWidget* field;
        std::function<QString()> text;    // what Ctrl+A selects
        std::function<bool()> pastedFive; // what "5" pasted over it did
    };
    const Case cases[] = {
        {"the frame box", w.edtFrame, [&] { return w.edtFrame->text(); },
         [&] { return w.edtFrame->text() == "5" && state.document.currentFrame == 4; }},
        {"the speed box", w.spnRate, [&] { return w.spnRate->cleanText(); },
         [&] { return w.spnRate->value() == 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        const QString before = c.text();
        clipboard->clear();
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), before) << "the field's text, not the pose";
        EXPECT_FALSE(clipboard->mimeData()->hasFormat(kPoseMimeType));

        clipboard->setText("5");
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(c.pastedFive()) << c.text().toStdString();

        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), "5");
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.text(), "5") << "the field's own undo";

        EXPECT_EQ(w.history->index(), 1) << "the flip is neither undone nor redone";
        EXPECT_EQ(w.history->count(), 1) << "no pose was pasted";
        EXPECT_TRUE(prompts.log.empty());
        EXPECT_TRUE(w.sttBottom->currentMessage().isEmpty()) << "nothing copied or pasted";
    }

    // In the view the same keys are the window's, as before.
    w.imgMain->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(kPoseMimeType));
    EXPECT_EQ(w.sttBottom->currentMessage(), "Copied 2 points");
    w.trcFrame->setValue(3);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.history->count(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.history->index(), 0);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.history->index(), 1);
    EXPECT_TRUE(prompts.log.empty());
}

// Qt offers a press to every shortcut it could stand for: Ctrl, Shift and "="
// on a US keyboard is both Ctrl+"+" and Ctrl+Shift+"=". Two shortcuts for one
// press, in one action or in two, and Qt runs neither ("Ambiguous shortcut
// overload").
TEST_F(Keys, EveryPressOnAUsKeyboardBelongsToOneShortcutAtMost) {
    openGrid();
    // A US keyboard's shifted symbols and the keys that bear them.
    const std::map<int, int> bearer = {
        {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_Colon, Qt::Key_Semicolon},
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Bar, Qt::Key_Backslash},
        {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_At, Qt::Key_2},
        {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},
        {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_ParenRight, Qt::Key_0},
    };
    std::map<int, QString> owner; // the press, and the shortcut that has it
    int shortcuts = 0;
    for (const QAction* action : main().findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            ASSERT_EQ(keys.count(), 1) << keys.toString().toStdString();
            const QKeyCombination k = keys[0];
            Qt::KeyboardModifiers modifiers = k.keyboardModifiers();
            int key = k.key();
            const auto shifted = bearer.find(key);
            if (shifted != bearer.end() && !modifiers.testFlag(Qt::KeypadModifier) &&
                !modifiers.testFlag(Qt::ShiftModifier)) {
                key = shifted->second;
                modifiers |= Qt::ShiftModifier;
            }
            const int press = QKeyCombination(modifiers, static_cast<Qt::Key>(key)).toCombined();
            const QString name = keys.toString() + " (" + action->text() + ")";
            const auto [at, first] = owner.emplace(press, name);
            EXPECT_TRUE(first) << name.toStdString() << " and " << at->second.toStdString()
                               << " are one press";
            ++shortcuts;
        }
    }
    EXPECT_GT(shortcuts, 25); // the window's actions were seen
}

TEST_F(Keys, ANudgeMovesOneCoordinateByAnExactStepAndARunIsOneEdit) {
    openGrid(2);
    // The demo's Head, between pixels on both axes.
    point(6).x = 0.08f;
    point(6).z = 5.16f;
    const threeval start = point(6);
    main().trcFrameChange();
    main().lstItems->item(6)->setSelected(true);
    main().imgMain->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), main().imgMain);

    key(Qt::Key_Right); // right on screen lowers x
    EXPECT_EQ(point(6).x, 0.04f);
    EXPECT_EQ(point(6).z, start.z) << "the other coordinate stays as it was";
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_FLOAT_EQ(point(6).x, -0.04f);
    EXPECT_EQ(point(6).z, start.z);
    key(Qt::Key_Up, Qt::ShiftModifier); // up raises z, ten steps
    EXPECT_FLOAT_EQ(point(6).z, 5.56f);
    EXPECT_FLOAT_EQ(point(6).x, -0.04f);
    key(Qt::Key_Left);
    key(Qt::Key_Down);
    EXPECT_EQ(point(6).x, 0.0f);
    EXPECT_FLOAT_EQ(point(6).z, 5.52f);
    EXPECT_EQ(point(6).y, start.y);
    const threeval nudged = point(6);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(point(6).x, start.x) << "the run is one step";
    EXPECT_EQ(point(6).z, start.z);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(point(6).x, nudged.x);
    EXPECT_EQ(point(6).z, nudged.z);
    EXPECT_EQ(main().history->count(), 1);

    // Steps back to where the run began give the stored value back, bit for bit.
    key(Qt::Key_A);
    const threeval before = point(6);
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        key(k);
    EXPECT_EQ(point(6).x, before.x);
    EXPECT_EQ(point(6).z, before.z);
}

TEST_F(Keys, ARunEndsWithAPressAnotherKeyOrAChangeOfFrameOrSelection) {
    struct Case {
        const char* name;
        std::function<void()> between;
        int steps;
    };
    const std::vector<Case> cases = {
        {"Shift alone", [this] { key(Qt::Key_Shift); }, 1},
        {"a press", [this] { click(GridPixel(6) + QPoint(2, 0)); }, 2},
        {"another key", [this] { key(Qt::Key_A); }, 2},
        {"a key of the window's", [this] { key(Qt::Key_O); }, 2},
        {"a change of frame",
         [this] {
             key(Qt::Key_Period);
             key(Qt::Key_Comma);
         },
         2},
        {"a change of selection",
         [this] {
             main().lstItems->item(7)->setSelected(true);
             main().lstItems->item(7)->setSelected(false);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openGrid(2);
        click(GridPixel(6));
        key(Qt::Key_Right);
        c.between();
        ASSERT_EQ(QApplication::focusWidget(), main().imgMain);
        key(Qt::Key_Right);
        key(Qt::Key_A); // any other key ends the run
        EXPECT_EQ(main().history->count(), c.steps);
        // A new run starts from where the point stands: two steps in all.
        EXPECT_NEAR(point(6).x, 0.92f, 1e-6);
    }
    // Nothing selected: the arrows move nothing.
    openGrid(2);
    click(QPoint(20, 20));
    key(Qt::Key_Right);
    EXPECT_EQ(main().history->count(), 0);
    EXPECT_EQ(ObjectText(state.document, true), GridAnimation(2));
}

TEST_F(Keys, TheStatusPanelsShowTheFirstSelectedPointOfTheCurrentFrame) {
    openGrid(3);
    using Texts = std::vector<QString>;
    EXPECT_EQ(panels(), (Texts{"x: 0.0", "y: 0.0", "z: 0.0"}));
    main().lstItems->item(11)->setSelected(true);
    main().lstItems->item(6)->setSelected(true);
    EXPECT_EQ(panels(), (Texts{"x: 1.0", "y: 6.0", "z: 2.0"}));
    QTest::mousePress(main().imgMain, Qt::LeftButton, {}, GridPixel(6));
    QTest::mouseMove(main().imgMain, GridPixel(6) + QPoint(-1, 1));
    EXPECT_EQ(panels(), (Texts{"x: 1.04", "y: 6.0", "z: 1.96"})) << "the drag";
    QTest::mouseRelease(main().imgMain, Qt::LeftButton, {}, GridPixel(6) + QPoint(-1, 1));
    main().btnUndo->click();
    EXPECT_EQ(panels(), (Texts{"x: 1.0", "y: 6.0", "z: 2.0"})) << "the undo";
    main().btnPlay->click();
    main().tmrPlayTimer();
    EXPECT_EQ(panels(), (Texts{"x: 1.0", "y: 106.0", "z: 2.2"})) << "playback";
    main().btnPlay->click();
    main().trcFrame->setValue(2);
    EXPECT_EQ(panels(), (Texts{"x: 1.0", "y: 206.0", "z: 2.4"})) << "a frame change";
    main().lstItems->clearSelection();
    EXPECT_EQ(panels(), (Texts{"x: 0.0", "y: 0.0", "z: 0.0"}));
}

// Playback shows new coordinates on every tick: the panel with a new text
// repaints alone, and the status bar is neither laid out nor painted again.
TEST_F(Keys, ANewCoordinateRepaintsItsPanelAloneNotTheStatusBar) {
    openGrid(3);
    struct Counter : QObject {
        int layouts = 0, paints = 0;
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            layouts += event->type() == QEvent::LayoutRequest;
            if (event->type() == QEvent::Paint) {
                ++paints;
                painted += static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
    } bar, panel, unchanged;
    QStatusBar* status = main().sttBottom;
    const std::vector<QRect> places = {main().sttCoordinates[0]->geometry(),
                                       main().sttCoordinates[1]->geometry(),
                                       main().sttCoordinates[2]->geometry()};
    main().lstItems->item(6)->setSelected(true);
    QApplication::processEvents();
    status->installEventFilter(&bar);
    main().sttCoordinates[1]->installEventFilter(&panel);     // y and z change every frame
    main().sttCoordinates[0]->installEventFilter(&unchanged); // x stays
    for (int i = 0; i < 4; ++i) {
        main().tmrPlayTimer();
        QApplication::processEvents();
    }
    EXPECT_EQ(panels()[1], "y: 106.0");
    EXPECT_EQ(bar.layouts, 0);
    // Under the panels the bar paints its background, and nowhere else.
    EXPECT_TRUE((bar.painted - QRegion(places[1]) - QRegion(places[2])).isEmpty())
        << "the bar painted up to x = " << bar.painted.boundingRect().right();
    EXPECT_EQ(panel.paints, 4);
    EXPECT_EQ(unchanged.paints, 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(main().sttCoordinates[i]->geometry(), places[i]) << i;
}

TEST_F(Keys, TheStatusPanelsShowFourDecimalsAtMostAndTheExactValueInTheTooltip) {
    openGrid(1);
    point(6).x = 0.21751288f;
    point(6).y = -5.0f;
    point(6).z = 5.1200004f;
    main().lstItems->item(6)->setSelected(true);
    using Texts = std::vector<QString>;
    EXPECT_EQ(panels(), (Texts{"x: 0.2175", "y: -5.0", "z: 5.12"}));
    Texts tips;
    for (QLabel* panel : main().sttCoordinates)
        tips.push_back(panel->toolTip());
    EXPECT_EQ(tips, (Texts{"x: 0.21751288", "y: -5.0", "z: 5.1200004"}));
}

// Each toolbar button names its key, and the key named is one the window has.
TEST_F(Keys, EveryToolbarButtonNamesItsKeyInItsTooltip) {
    openGrid(1);
    TfrmMain& w = main();
    const struct {
        QToolButton* button;
        const char* tip;
    } cases[] = {
        {w.btnLoad, "Open (Ctrl+O)"},
        {w.btnSave, "Save (Ctrl+S)"},
        {w.btnSaveAs, "Save as (Ctrl+Shift+S)"},
        {w.btnUndo, "Undo (Ctrl+Z)"},
        {w.btnRedo, "Redo (Ctrl+Y)"},
        {w.btnOnion, "Onion skin (O)"},
        {w.btnRestore, "Restore"},
        {w.btnHelp, "Help (F1)"},
        {w.btnLimb, "Limb mode (L)"},
        {w.btnPose, "Posing tools"},
        {w.btnPlay, "Play (Space)"},
    };
    std::vector<QKeySequence> windowKeys;
    for (QAction* action : w.actions())
        for (const QKeySequence& keys : action->shortcuts())
            windowKeys.push_back(keys);
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->toolTip(), c.tip);
        const QString tip = c.button->toolTip();
        const qsizetype open = tip.indexOf('(');
        if (open < 0)
            continue;
        const QKeySequence keys(tip.mid(open + 1).chopped(1), QKeySequence::NativeText);
        EXPECT_NE(std::find(windowKeys.begin(), windowKeys.end(), keys), windowKeys.end()) << c.tip;
    }
    // The table holds every button of the toolbar.
    EXPECT_EQ(w.pnlTop->findChildren<QToolButton*>().size(), std::size(cases) - 1);
    // The posing tools' menu names the key of each of its commands.
    for (QAction* action : w.btnPose->menu()->actions()) {
        if (action->isSeparator() || action->menu())
            continue; // the onion skin's options, which have no keys
        EXPECT_EQ(action->toolTip(), HintWithKey(action->text(), action->shortcut()));
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        EXPECT_NE(std::find(windowKeys.begin(), windowKeys.end(), action->shortcut()),
                  windowKeys.end());
    }
}

// Undo and redo are curved arrows: the style's straight ones read as frame steps.
TEST_F(Keys, UndoAndRedoShowCurvedArrowsNotTheStylesStraightOnes) {
    openGrid(1);
    TfrmMain& w = main();
    const auto image = [](const QIcon& icon) { return icon.pixmap(22, 22).toImage(); };
    for (auto [button, theme, ours, straight] :
         {std::tuple{w.btnUndo, "edit-undo", icons::Undo(), QStyle::SP_ArrowBack},
          std::tuple{w.btnRedo, "edit-redo", icons::Redo(), QStyle::SP_ArrowForward}}) {
        SCOPED_TRACE(theme);
        ASSERT_FALSE(button->icon().isNull());
        if (QIcon::hasThemeIcon(theme))
            EXPECT_EQ(button->icon().name(), theme);
        else
            EXPECT_EQ(image(button->icon()), image(ours));
        EXPECT_NE(image(button->icon()), image(w.style()->standardIcon(straight)));
    }
    EXPECT_NE(image(icons::Undo()), image(icons::Redo()));
}

TEST_F(Keys, TheOnionSkinShowsWhatTheScenePainterDrawsWithIt) {
    openGrid(3);
    main().trcFrame->setValue(1);
    const Canvas plain = main().imgMain->picture;
    EXPECT_FALSE(main().btnOnion->isChecked()) << "off at start";
    EXPECT_EQ(main().btnOnion->toolTip(), "Onion skin (O)");
    EXPECT_TRUE(main().btnOnion->isCheckable());

    const auto painted = [&](bool onion) {
        ViewState view = state.view;
        PaintScene(view, state.document, state.gesture, Selection(20, false), onion);
        return view.sceneBitmap.pixels;
    };
    EXPECT_EQ(plain.pixels, painted(false));
    main().btnOnion->click();
    EXPECT_EQ(main().imgMain->picture.pixels, painted(true));
    EXPECT_NE(main().imgMain->picture.pixels, plain.pixels);
    main().trcFrame->setValue(2);
    EXPECT_EQ(main().imgMain->picture.pixels, painted(true));
    main().btnOnion->click();
    EXPECT_EQ(main().imgMain->picture.pixels, painted(false));
    main().trcFrame->setValue(1);
    EXPECT_EQ(main().imgMain->picture.pixels, plain.pixels);
}

} // namespace
} // namespace qfa::test
