// Typed coordinates in the status bar's panels, and edits of y in the history
// and the recovery journal: undone, redone and recovered after a crash bit
// for bit.

#include "EditScript.h"
#include "EditorFixture.h"
#include "document/RecoveryJournal.h"
#include "document/TextFormat.h"
#include "forms/CoordinatePanels.h"
#include "forms/ImageView.h"
#include "platform/ContentHash.h"
#include "platform/Conversions.h"
#include "platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <bit>
#include <deque>
#include <set>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

class TypedCoordinates : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        writeStandardGame();
        writeGameFile("anims/grid.qfa", GridAnimation(3));
        startEditor();
    }

    // With answers, a journal is offered and recovers the file.
    void startEditor() {
        const bool recovering = !prompts.answers.empty();
        state = MainState{};
        state.recoveryDir = dir.path("recovery");
        start();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        if (!recovering)
            open("anims/grid.qfa");
    }
    // The editor dies: its window goes without closing, as in a crash.
    void crashAndRestart(std::deque<Answer> answers) {
        forms = Forms{};
        prompts.log.clear();
        prompts.answers = std::move(answers);
        startEditor();
    }
    std::string grid() const { return gamePath("anims/grid.qfa"); }
    Points filePoints() const {
        Document d;
        ReadObjectFile(d, grid(), LoadMode::Document);
        return PointsOf(d);
    }
    std::vector<JournalRecord> journal() const {
        const QStringList files =
            QDir(QString::fromStdString(state.recoveryDir)).entryList({"*.qfj"}, QDir::Files);
        if (files.size() != 1)
            return {};
        return ReadJournal(state.recoveryDir + "/" + files[0].toStdString()).records;
    }
    threeval& point(int i) {
        return state.document
            .frames[static_cast<size_t>(state.document.currentFrame)][static_cast<size_t>(i)];
    }
    void select(std::initializer_list<int> rows) {
        for (int row : rows)
            main().lstItems->item(row)->setSelected(true);
        main().imgMain->setFocus(); // where the keys go, as after a click on the view
    }
    // A key as the platform sends it: to the focused control, or the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    void type(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus && focus->window() == &main() ? focus : &main(), text);
    }
    CoordinateEditor& editor() { return *main().coordinateEditor; }
    bool sameBits(float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    }
};

TEST_F(TypedCoordinates, F2TypedAndEnterSetsXOfEverySelectedPointAsOneStep) {
    select({3, 7, 12});
    const Points before = PointsOf(state.document);
    key(Qt::Key_F2);
    ASSERT_TRUE(editor().isOpen());
    EXPECT_EQ(editor().axis(), 0);
    EXPECT_TRUE(editor().field()->isVisible());
    EXPECT_EQ(editor().field()->text(), "-1.0") << "the first selected point's x, exactly";
    EXPECT_EQ(QApplication::focusWidget(), editor().field());
    type("0,3"); // replaces the value, which is selected
    key(Qt::Key_Return);
    EXPECT_FALSE(editor().isOpen());
    EXPECT_FALSE(editor().field()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), main().imgMain) << "the keys go back to the view";
    Points expected = before;
    for (size_t i : {3u, 7u, 12u})
        expected[0][i][0] = 0.3f; // the nearest float to the decimal typed
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(main().sttCoordinates[0]->text(), "x: 0.3");
    EXPECT_EQ(main().history->count(), 1);
    EXPECT_TRUE(shownTitle().endsWith("*"));
    const std::vector<JournalRecord> records = journal();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].edit.kind, EditKind::MovePoints) << "no y changed: a step as ever";

    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().sttCoordinates[0]->text(), "x: -1.0");
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), expected);
}

// Tab goes on through x, y and z and round, Shift+Tab back; a panel left
// untouched sets nothing, a typed one is set as the field moves on.
TEST_F(TypedCoordinates, TabMovesThroughThePanelsAndSetsWhatWasTyped) {
    select({4, 9});
    const Points before = PointsOf(state.document);
    key(Qt::Key_F2);
    std::vector<int> axes;
    for (auto [k, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{}},
          std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{}},
          std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{}},
          std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers{Qt::ShiftModifier}},
          std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        key(k, modifiers);
        axes.push_back(editor().axis());
    }
    EXPECT_EQ(axes, (std::vector<int>{1, 2, 0, 2, 1}));
    EXPECT_EQ(PointsOf(state.document), before) << "nothing typed, nothing set";
    EXPECT_EQ(main().history->count(), 0);

    // On y now: typed, and Tab sets it and opens z with its own value.
    EXPECT_EQ(editor().field()->text(), "4.0");
    type(" -2.5 ");
    key(Qt::Key_Tab);
    EXPECT_EQ(editor().axis(), 2);
    EXPECT_EQ(editor().field()->text(), "1.0");
    key(Qt::Key_Escape);
    Points expected = before;
    expected[0][4][1] = -2.5f;
    expected[0][9][1] = -2.5f;
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(main().history->count(), 1);
    const std::vector<JournalRecord> records = journal();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].edit.kind, EditKind::MovePointsXYZ);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), before);
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), expected);
}

// While the field is open the keys are its own: the view's shortcuts (H
// flips, S swaps sides, F fits, Delete, the arrows nudge) do nothing, and
// Escape closes the field without pressing the window's cancel button.
TEST_F(TypedCoordinates, EscapeChangesNothingAndTheViewsKeysStayInTheField) {
    select({0, 6});
    const Points before = PointsOf(state.document);
    const int zoom = state.view.zoomStep;
    // A double-click on the z panel opens it.
    QTest::mouseDClick(main().sttCoordinates[2], Qt::LeftButton);
    ASSERT_TRUE(editor().isOpen());
    EXPECT_EQ(editor().axis(), 2);
    type("hsfo");
    for (Qt::Key k :
         {Qt::Key_Left, Qt::Key_Delete, Qt::Key_Home, Qt::Key_Space, Qt::Key_End, Qt::Key_Right})
        key(k);
    EXPECT_EQ(editor().field()->text(), " hsf") << "the keys edited the text";
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(state.document.currentFrame, 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor().isOpen());
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(state.document.frames.size(), 3u) << "Escape pressed no button";
    EXPECT_EQ(state.view.zoomStep, zoom);
    EXPECT_FALSE(main().btnOnion->isChecked());
    EXPECT_EQ(main().history->count(), 0);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(shownTitle().endsWith("*"));
    // Closed, the keys are the window's again.
    key(Qt::Key_O);
    EXPECT_TRUE(main().btnOnion->isChecked());
    // A click in the view closes the field as Escape does.
    key(Qt::Key_F2);
    type("5");
    ASSERT_TRUE(editor().isOpen());
    QTest::mouseClick(main().imgMain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(editor().isOpen());
    EXPECT_FALSE(editor().field()->isVisible());
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().history->count(), 0);
}

TEST_F(TypedCoordinates, TextThatIsNotAFiniteNumberIsRefusedWithTheReason) {
    select({2, 5});
    const Points before = PointsOf(state.document);
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"abc", "not a number: abc"},
        {"", "no number typed"},
        {"nan", "not a finite number: nan"},
        {"-inf", "not a finite number: -inf"},
        {"1e40", "too large for a coordinate: 1e40"},
        {"1.5.2", "not a number: 1.5.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        key(Qt::Key_F2);
        ASSERT_TRUE(editor().isOpen());
        key(Qt::Key_Backspace);
        type(c.text);
        key(Qt::Key_Return);
        EXPECT_TRUE(editor().isOpen()) << "the field stays open";
        EXPECT_TRUE(editor().reason()->isVisible());
        EXPECT_EQ(editor().reason()->text(), c.reason);
        EXPECT_EQ(editor().field()->text(), c.text);
        key(Qt::Key_Tab); // nor does Tab take it
        EXPECT_EQ(editor().axis(), 0);
        EXPECT_EQ(PointsOf(state.document), before);
        // Typing again takes the reason away; Escape closes.
        type("1");
        EXPECT_FALSE(editor().reason()->isVisible());
        key(Qt::Key_Escape);
        EXPECT_FALSE(editor().isOpen());
    }
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().history->count(), 0);
    EXPECT_TRUE(journal().empty());
}

TEST_F(TypedCoordinates, WithNoPointSelectedThePanelsTakeNoValueAndSaySo) {
    main().imgMain->setFocus();
    key(Qt::Key_F2);
    EXPECT_FALSE(editor().isOpen());
    QTest::mouseDClick(main().sttCoordinates[1], Qt::LeftButton);
    EXPECT_FALSE(editor().isOpen());
    for (QLabel* panel : main().sttCoordinates)
        EXPECT_TRUE(panel->toolTip().endsWith("\nSelect a point to type its coordinates"))
            << panel->toolTip().toStdString();
    EXPECT_FALSE(main().SetSelectedCoordinate(0, 1.0f));
    EXPECT_EQ(main().history->count(), 0);
    select({1});
    EXPECT_EQ(main().sttCoordinates[0]->toolTip(), "x: 1.0");
}

// Each typed value is a step of the journal: after a crash both come back,
// y among them bit for bit, and undo and redo go through them as before.
TEST_F(TypedCoordinates, TypedValuesAreRecoveredAfterACrash) {
    select({1, 8, 17});
    key(Qt::Key_F2);
    type("-0.3");
    key(Qt::Key_Tab);
    type("1e-3");
    key(Qt::Key_Return);
    const Points typed = PointsOf(state.document);
    ASSERT_NE(typed, filePoints());
    EXPECT_EQ(point(8).y, 0.001f);
    ASSERT_EQ(main().history->count(), 2);

    crashAndRestart({Answer::Recover});
    ASSERT_EQ(prompts.texts(Kind::Question).size(), 1u);
    EXPECT_EQ(PointsOf(state.document), typed);
    EXPECT_TRUE(sameBits(point(17).y, 0.001f));
    EXPECT_EQ(main().history->count(), 2);
    main().btnUndoClick();
    EXPECT_EQ(point(8).y, 8.0f);
    EXPECT_EQ(point(8).x, -0.3f);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), filePoints());
    main().btnRedoClick();
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), typed);
}

// Moves of y as the front and top views make them (a drag, a run of
// nudges): a journal that holds a finished one and one still in progress,
// recovered, gives back every y bit for bit, and the history has them as the
// editor had, one step each.
TEST_F(TypedCoordinates, MovesOfYInTheJournalAreRecoveredAndUndoneBitForBit) {
    const Points file = filePoints();
    forms = Forms{};
    JournalHeader header{grid(), IdentifyFile(grid()), 1765958400000};
    const auto move = [&](JournalOp op, uint64_t id, int32_t frame, uint32_t index, float dy) {
        const auto& at = file[static_cast<size_t>(frame)][index];
        JournalRecord record{op, id, 1765958400000 + static_cast<int64_t>(id), {}};
        record.edit.kind = EditKind::MovePointsXYZ;
        record.edit.selection.assign(20, false);
        record.edit.selection[index] = true;
        record.edit.moves = {
            {frame, {{index, {at[0], at[1], at[2]}, {at[0] - 0.04f, at[1] + dy, at[2]}}}}};
        return record;
    };
    const JournalRecord drag = move(JournalOp::Do, 1, 0, 3, -0.28f);
    // A run of nudges in y: the second record of the run takes the first's place.
    const JournalRecord nudged = move(JournalOp::Pending, 2, 2, 11, 0.04f);
    const JournalRecord nudgedMore = move(JournalOp::Pending, 2, 2, 11, -0.36f);
    std::string bytes = EncodeJournalHeader(header) + EncodeJournalRecord(drag) +
                        EncodeJournalRecord(nudged) + EncodeJournalRecord(nudgedMore);
    QDir().mkpath(QString::fromStdString(dir.path("recovery")));
    QFile out(QString::fromStdString(dir.path("recovery/20261217-000000-000-1-0.qfj")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    out.close();

    prompts.answers = {Answer::Recover};
    startEditor();
    ASSERT_TRUE(prompts.answers.empty()) << "recovery offered";
    Points expected = file;
    expected[0][3][0] -= 0.04f;
    expected[0][3][1] -= 0.28f;
    expected[2][11][0] -= 0.04f;
    expected[2][11][1] += -0.36f;
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(main().history->count(), 2);
    main().btnUndoClick();
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), file);
    main().btnRedoClick();
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), expected);
}

} // namespace
} // namespace qfa::test
