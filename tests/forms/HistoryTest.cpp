// Undo and redo on the real main window: the keys and buttons, what an undo
// brings back (bytes, frame, selection, timeline), what the history spans, and
// the unsaved mark in the caption.

#include "EditorFixture.h"

#include "document/TextFormat.h"
#include "forms/ImageView.h"
#include "platform/Conversions.h"
#include "view/Projection.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

const QPoint kEmpty(20, 20); // no point anywhere near

class History : public EditorFixture {
protected:
    void openGrid(int frames) {
        if (!forms.frmMain) {
            writeStandardGame();
            start();
        }
        writeGameFile("anims/grid.qfa", GridAnimation(frames));
        prompts.log.clear();
        open("anims/grid.qfa");
        ASSERT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();
    }
    std::string path() const { return gamePath("anims/grid.qfa"); }
    std::string saved() const { return ObjectText(state.document, true); }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(main().imgMain, button, {}, from);
        QTest::mouseMove(main().imgMain, (from + to) / 2);
        QTest::mouseMove(main().imgMain, to);
        QTest::mouseRelease(main().imgMain, button, {}, to);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(main().imgMain, Qt::LeftButton, modifiers, at);
    }
    void save() {
        prompts.answers = {Answer::Yes};
        main().btnSave->click();
    }

    void focusOn(QWidget* widget) {
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    // A key as the platform sends it: to the focused control, or the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { key(Qt::Key_Y, Qt::ControlModifier); }

    void selectOnly(int i) {
        main().lstItems->clearSelection();
        main().lstItems->item(i)->setSelected(true);
    }
    // Where point i of the current frame is drawn now.
    QPoint pixelOf(int i) {
        const Frame& f = state.document.frames[static_cast<size_t>(state.document.currentFrame)];
        const ScreenPoint p = PointToScreen(f[static_cast<size_t>(i)], state.view);
        return QPoint(p.X, p.Y);
    }

    // Which frame of the file each frame is: the y of its point 0, over 100.
    std::vector<int> frameIds() const {
        std::vector<int> ids;
        for (const Frame& f : state.document.frames)
            ids.push_back(static_cast<int>(f[0].y) / 100);
        return ids;
    }
    // The timeline shows frame `index` of the document.
    void expectTimelineAt(int index) {
        TfrmMain& w = main();
        const int count = static_cast<int>(state.document.frames.size());
        EXPECT_EQ(state.document.currentFrame, index);
        EXPECT_EQ(w.trcFrame->maximum(), count - 1);
        EXPECT_EQ(w.trcFrame->value(), index);
        EXPECT_EQ(w.edtFrame->text(), QString::number(index + 1));
        EXPECT_EQ(w.lblOutof->text(), "/" + QString::number(count));
    }
};

TEST_F(History, TheButtonsSitInTheToolbarsFreeMiddleAndFollowTheHistory) {
    openGrid(1);
    TfrmMain& w = main();
    const std::vector<std::pair<QToolButton*, int>> original = {
        {w.btnLoad, 8}, {w.btnSave, 40}, {w.btnSaveAs, 72}, {w.btnRestore, 320}, {w.btnHelp, 356}};
    for (const auto& [button, x] : original)
        EXPECT_EQ(button->geometry(), QRect(x, 4, 29, 29)) << button->toolTip().toStdString();
    for (QToolButton* button : {w.btnUndo, w.btnRedo}) {
        EXPECT_EQ(button->parentWidget(), w.pnlTop);
        EXPECT_EQ(button->y(), 4);
        EXPECT_GE(button->x(), 72 + 29 + 4);
        EXPECT_LE(button->x() + button->width() + 4, 320);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_FALSE(w.btnUndo->geometry().intersects(w.btnRedo->geometry()));
    EXPECT_EQ(w.btnUndo->toolTip(), "Undo (Ctrl+Z)");
    EXPECT_EQ(w.btnRedo->toolTip(), "Redo (Ctrl+Y)");

    drag(GridPixel(6), GridPixel(6) + QPoint(10, 0));
    EXPECT_TRUE(w.btnUndo->isEnabled());
    EXPECT_FALSE(w.btnRedo->isEnabled());
    w.btnUndo->click();
    EXPECT_FALSE(w.btnUndo->isEnabled());
    EXPECT_TRUE(w.btnRedo->isEnabled());
    EXPECT_EQ(saved(), GridAnimation(1));
    w.btnRedo->click();
    EXPECT_TRUE(w.btnUndo->isEnabled());
    EXPECT_FALSE(w.btnRedo->isEnabled());
    EXPECT_NE(saved(), GridAnimation(1));
}

TEST_F(History, ADragUndoneSavesTheOriginalBytesAndRedoneTheDraggedOnes) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) { // a drag, a turn
        SCOPED_TRACE(button == Qt::LeftButton ? "drag" : "turn");
        openGrid(2);
        focusOn(main().lstItems);
        click(GridPixel(6));
        // A turn goes about the press point: another point's place.
        const QPoint from = GridPixel(button == Qt::LeftButton ? 6 : 11);
        drag(from, from + QPoint(37, -11), button);
        const std::string dragged = saved();
        ASSERT_NE(dragged, GridAnimation(2));
        undoKey();
        save();
        EXPECT_EQ(ReadFile(path()), GridAnimation(2));
        redoKey();
        save();
        EXPECT_EQ(ReadFile(path()), dragged);
        EXPECT_EQ(main().history->count(), 1) << "one step, press to release";
    }
}

// A text field keeps its own Ctrl+Z and Ctrl+Y (KeysTest).
TEST_F(History, EveryKeyPathUndoesAndRedoesWhicheverControlBesideTheTextFieldsHasFocus) {
    struct Case {
        const char* name;
        std::function<QWidget*(TfrmMain&)> focus;
        Qt::KeyboardModifiers redo;
        Qt::Key redoKey;
    };
    const std::vector<Case> cases = {
        {"the window, Ctrl+Y", [](TfrmMain& w) { return static_cast<QWidget*>(&w); },
         Qt::ControlModifier, Qt::Key_Y},
        {"the points list, Ctrl+Shift+Z", [](TfrmMain& w) { return w.lstItems; },
         Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
        {"the view, Ctrl+Y", [](TfrmMain& w) { return w.imgMain; }, Qt::ControlModifier, Qt::Key_Y},
        {"the track bar, Ctrl+Shift+Z", [](TfrmMain& w) { return w.trcFrame; },
         Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
    };
    openGrid(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main().trcFrame->setValue(1);
        drag(GridPixel(6, 1), GridPixel(6, 1) + QPoint(5, 5));
        const std::string dragged = saved();
        QWidget* target = c.focus(main());
        focusOn(target);
        QTest::keyPress(target, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(state.gesture.panKeyDown) << "Ctrl+Z is no pan key";
        QTest::keyRelease(target, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(saved(), GridAnimation(3));
        QTest::keyPress(target, c.redoKey, c.redo);
        EXPECT_FALSE(state.gesture.panKeyDown);
        QTest::keyRelease(target, c.redoKey, c.redo);
        EXPECT_EQ(saved(), dragged);
        undoKey(); // back to the file for the next case
        main().history->clear();
    }
    EXPECT_TRUE(prompts.log.empty());
}

TEST_F(History, UndoAndRedoBringBackTheEditsFrameAndSelection) {
    openGrid(3);
    main().trcFrame->setValue(2);
    click(GridPixel(6, 2));
    click(GridPixel(7, 2), Qt::ControlModifier);
    drag(GridPixel(7, 2), GridPixel(7, 2) + QPoint(-8, 3));
    const std::string dragged = saved();

    main().trcFrame->setValue(0);
    click(GridPixel(1));
    ASSERT_EQ(selected(), std::vector<int>{1});
    main().btnUndo->click();
    expectTimelineAt(2);
    EXPECT_EQ(selected(), (std::vector<int>{6, 7}));
    EXPECT_EQ(main().imgMain->picture.pixel(GridPixel(7, 2).x(), GridPixel(7, 2).y()), clYellow);
    EXPECT_EQ(saved(), GridAnimation(3));

    main().trcFrame->setValue(1);
    click(kEmpty);
    main().btnRedo->click();
    expectTimelineAt(2);
    EXPECT_EQ(selected(), (std::vector<int>{6, 7}));
    EXPECT_EQ(saved(), dragged);
}

TEST_F(History, TwentyMixedEditsUndoToTheOriginalBytesAndRedoToTheEditedOnes) {
    openGrid(4);
    focusOn(main().lstItems);
    enum Op { Drag, Turn, AtEnd, Insert, Delete };
    const std::vector<std::pair<Op, int>> edits = {
        {Drag, 0},   {Insert, 1}, {Turn, 2},   {Delete, 0}, {Drag, 3},   {AtEnd, 1}, {Drag, 4},
        {Delete, 4}, {Turn, 1},   {Insert, 0}, {Drag, 2},   {Delete, 2}, {AtEnd, 3}, {Turn, 5},
        {Drag, 1},   {Insert, 5}, {Drag, 6},   {Delete, 6}, {Turn, 0},   {Drag, 3},
    };
    std::vector<std::string> texts = {saved()};
    std::vector<int> current = {0};
    int dragged = 0;
    for (const auto& [op, frame] : edits) {
        main().trcFrame->setValue(frame); // clamped to the frames there are
        switch (op) {
        case Drag: {
            const int point = dragged++ % 10;
            selectOnly(point);
            drag(pixelOf(point), pixelOf(point) + QPoint(3, 4));
            break;
        }
        case Turn: // point 12 about point 11
            selectOnly(12);
            drag(pixelOf(11), pixelOf(11) + QPoint(20, 0), Qt::RightButton);
            break;
        case AtEnd:
            main().mniAddToEnd->trigger();
            break;
        case Insert:
            main().mniInsert->trigger();
            break;
        case Delete:
            prompts.answers = {Answer::OK};
            main().btnSub->click();
            break;
        }
        ASSERT_NE(saved(), texts.back()) << "edit " << texts.size();
        texts.push_back(saved());
        current.push_back(state.document.currentFrame);
    }
    ASSERT_EQ(main().history->count(), 20);
    for (size_t n = edits.size(); n > 0; --n) {
        undoKey();
        ASSERT_EQ(saved(), texts[n - 1]) << "undo to " << n - 1;
        expectTimelineAt(state.document.currentFrame);
    }
    EXPECT_EQ(frameIds(), (std::vector<int>{0, 1, 2, 3}));
    save();
    EXPECT_EQ(ReadFile(path()), GridAnimation(4));
    for (size_t n = 1; n <= edits.size(); ++n) {
        redoKey();
        ASSERT_EQ(saved(), texts[n]) << "redo to " << n;
        expectTimelineAt(state.document.currentFrame);
        if (edits[n - 1].first >= AtEnd) { // a frame command shows where it left the view
            EXPECT_EQ(state.document.currentFrame, current[n]) << "redo to " << n;
        }
    }
}

TEST_F(History, FrameCommandsUndoneShowTheFrameTheyStartedFrom) {
    struct Case {
        const char* name;
        int at;
        std::function<void(TfrmMain&)> edit;
        std::vector<int> ids; // after the edit
        int shown;            // after the edit and its redo
    };
    const std::vector<Case> cases = {
        {"at end", 1, [](TfrmMain& w) { w.mniAddToEnd->trigger(); }, {0, 1, 2, 2}, 3},
        {"insert", 1, [](TfrmMain& w) { w.mniInsert->trigger(); }, {0, 1, 1, 2}, 2},
        {"delete in the middle", 1, [](TfrmMain& w) { w.btnSub->click(); }, {0, 2}, 1},
        {"delete the last", 2, [](TfrmMain& w) { w.btnSub->click(); }, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openGrid(3);
        focusOn(main().lstItems);
        main().trcFrame->setValue(c.at);
        prompts.answers = {Answer::OK};
        c.edit(main());
        ASSERT_EQ(frameIds(), c.ids);
        expectTimelineAt(c.shown);
        undoKey();
        EXPECT_EQ(frameIds(), (std::vector<int>{0, 1, 2}));
        expectTimelineAt(c.at);
        redoKey();
        EXPECT_EQ(frameIds(), c.ids);
        expectTimelineAt(c.shown);
    }
}

TEST_F(History, TheCaptionMarksChangesSinceTheCleanPoint) {
    openGrid(2);
    const QString plain = "QFA editor - " + QString::fromStdString(path()).toLower();
    const QString marked = plain + "*";
    EXPECT_EQ(shownTitle(), plain);

    QTest::mousePress(main().imgMain, Qt::LeftButton, {}, GridPixel(6));
    QTest::mouseMove(main().imgMain, GridPixel(6) + QPoint(4, 0));
    EXPECT_EQ(shownTitle(), marked) << "already during the drag";
    QTest::mouseRelease(main().imgMain, Qt::LeftButton, {}, GridPixel(6) + QPoint(4, 0));
    EXPECT_EQ(shownTitle(), marked);
    // A drag that ends where it began changed nothing: no step, no mark.
    main().btnUndo->click();
    drag(GridPixel(6), GridPixel(6));
    EXPECT_EQ(shownTitle(), plain);
    EXPECT_EQ(main().history->count(), 1) << "the undone drag waits for a redo";
    main().btnRedo->click();
    EXPECT_EQ(shownTitle(), marked);

    save();
    EXPECT_EQ(shownTitle(), plain);
    main().btnUndo->click();
    EXPECT_EQ(shownTitle(), marked) << "the document differs from the saved file";
    main().btnRedo->click();
    EXPECT_EQ(shownTitle(), plain) << "back at the saved state";

    main().mniInsert->trigger();
    const std::string copy = gamePath("anims/copy.qfa");
    prompts.fileNames = {QString::fromStdString(copy)};
    main().btnSaveAs->click();
    EXPECT_EQ(shownTitle(), "QFA editor - " + QString::fromStdString(copy).toLower());
    EXPECT_EQ(main().history->count(), 2) << "Save As keeps the history";
    main().btnUndo->click();
    EXPECT_EQ(shownTitle(), "QFA editor - " + QString::fromStdString(copy).toLower() + "*");

    // Any load in document mode starts a new history, even one that fails.
    for (const char* file : {"anims/grid.qfa", "anims/nothing.qfa"}) {
        main().btnRedo->click();
        main().mniAddToEnd->trigger();
        prompts.log.clear();
        open(file);
        EXPECT_EQ(main().history->count(), 0) << file;
        EXPECT_FALSE(main().btnUndo->isEnabled());
        EXPECT_FALSE(main().btnRedo->isEnabled());
        EXPECT_FALSE(shownTitle().endsWith("*"));
    }
}

TEST_F(History, UndoWaitsForTheEndOfAGestureAndPlaybackGoesOnThroughIt) {
    openGrid(3);
    focusOn(main().lstItems);
    click(GridPixel(6));
    drag(GridPixel(6), GridPixel(6) + QPoint(0, 10));
    const std::string first = saved();
    QTest::mousePress(main().imgMain, Qt::LeftButton, {}, GridPixel(6) + QPoint(0, 10));
    QTest::mouseMove(main().imgMain, GridPixel(6) + QPoint(7, 10));
    const std::string during = saved();
    undoKey();
    main().btnUndo->click();
    EXPECT_EQ(saved(), during) << "refused while the button is down";
    EXPECT_EQ(main().history->count(), 1);
    QTest::mouseRelease(main().imgMain, Qt::LeftButton, {}, GridPixel(6) + QPoint(7, 10));
    EXPECT_EQ(main().history->count(), 2);

    main().btnPlay->click();
    main().tmrPlayTimer();
    undoKey();
    EXPECT_EQ(saved(), first);
    expectTimelineAt(0);
    EXPECT_TRUE(main().tmrPlay->isActive());
    main().tmrPlayTimer();
    expectTimelineAt(1);
    main().btnPlay->click();
    EXPECT_TRUE(prompts.log.empty());
}

} // namespace
} // namespace qfa::test
