// Recovery after a crash: while there are unsaved changes a journal in the
// per-user folder holds every step; the next start offers it back.

#include "EditScript.h"
#include "EditorFixture.h"
#include "document/RecoveryJournal.h"
#include "document/TextFormat.h"
#include "forms/ImageView.h"
#include "forms/TfrmInBetween.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "view/Projection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <deque>
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif
#include <functional>
#include <map>
#include <set>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

class Recovery : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        writeStandardGame();
        startEditor();
        open("anims/walk.qfa");
    }

    std::string recoveryDir() const { return dir.path("recovery"); }
    std::string walk() const { return gamePath("anims/walk.qfa"); }

    void startEditor() {
        state = MainState{};
        state.recoveryDir = recoveryDir();
        start();
    }
    // The editor dies: its window goes without closing, as in a crash.
    void crashAndRestart(std::deque<Answer> answers) {
        forms = Forms{};
        prompts.log.clear();
        prompts.answers = std::move(answers);
        startEditor();
    }
    QStringList journals() const {
        return QDir(Q(recoveryDir())).entryList({"*.qfj"}, QDir::Files);
    }
    Points filePoints(const std::string& path) const {
        Document d;
        ReadObjectFile(d, path, LoadMode::Document);
        return PointsOf(d);
    }
};

TEST_F(Recovery, ARestartRecoversEveryStepAndUndoTakesThemBackOneByOne) {
    const auto game = FolderBytes(gameDir());
    EditScript script(main(), prompts, 7);
    for (int i = 0; i < 40; ++i)
        script.step();
    const Points expected = PointsOf(state.document);
    ASSERT_NE(expected, filePoints(walk()));
    EXPECT_EQ(journals().size(), 1);
    EXPECT_EQ(FolderBytes(gameDir()), game) << "the journal is not in the game folder";

    crashAndRestart({Answer::Recover});
    const std::vector<QString> questions = prompts.texts(Kind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].startsWith("QFA editor was closed with unsaved changes to " +
                                        Q(ToNativeSeparators("anims/walk.qfa")) + " ("))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].endsWith("). Recover them?"));
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(state.document.fileName, walk());
    EXPECT_TRUE(shownTitle().endsWith("*"));
    EXPECT_TRUE(main().btnSave->isEnabled());
    EXPECT_EQ(static_cast<int>(state.document.frames.size()) - 1, main().trcFrame->maximum());
    while (main().history->canUndo())
        main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), filePoints(walk()));
    EXPECT_FALSE(shownTitle().endsWith("*"));
    EXPECT_TRUE(journals().empty()) << "back where the file stands";
    EXPECT_EQ(FolderBytes(gameDir()), game);
}

// The animator's tools are steps like any other: each kind of theirs reaches
// the journal and comes back after a crash, exactly, and undoes to the file.
TEST_F(Recovery, TheAnimatorsToolsAreRecoveredStepByStep) {
    TfrmMain& w = main();
    for (int row : {2, 5, 11})
        w.lstItems->item(row)->setSelected(true);
    w.FlipClick();      // moves of x and z
    w.SwapSidesClick(); // moves of x and z
    w.CopyPoseClick();  // points 3, 6 and 12
    w.trcFrame->setValue(1);
    w.PastePoseClick(false); // points set with y
    w.PastePoseClick(true);  // frames put in
    w.MoveFrameClick(-1);    // a frame moved
    prompts.onDialog = [](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        box.spnTarget->setValue(box.spnTarget->maximum());
        box.spnCount->setValue(3);
        box.rdoKeepLengths->setChecked(true);
        box.chkEase->setChecked(true);
        return int(QDialog::Accepted);
    };
    w.InBetweenClick(); // frames put in place of the frame between
    w.btnLimb->setChecked(true);
    state.document.fileConstraints = {1, 2, 2, 3, 3, 4};
    const ScreenPoint at = PointToScreen(
        state.document.frames[static_cast<size_t>(state.document.currentFrame)][3], state.view);
    w.imgMainMouseDown(Qt::LeftButton, {}, at.X, at.Y);
    w.imgMainMouseMove({}, at.X + 7, at.Y - 12);
    w.imgMainMouseUp(); // a limb drag
    state.document.fileConstraints.clear();
    ASSERT_EQ(w.history->count(), 7);
    std::set<EditKind> kinds;
    for (const JournalRecord& record :
         ReadJournal(FromFsPath(QDir(Q(recoveryDir())).filePath(journals().value(0)))).records)
        kinds.insert(record.edit.kind);
    EXPECT_EQ(kinds,
              (std::set<EditKind>{EditKind::MovePoints, EditKind::SetPoints, EditKind::InsertFrames,
                                  EditKind::MoveFrame, EditKind::ReplaceFrames}));
    const Points expected = PointsOf(state.document);

    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(main().history->count(), 7);
    EXPECT_EQ(main().lblOutof->text(), "/" + QString::number(expected.size()));
    while (main().history->canUndo())
        main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), filePoints(walk()));
    EXPECT_TRUE(journals().empty());
}

// In-betweens over a range are one step that replaces frames, and a paste
// where the figure stands sets x, y and z: both come back after a crash.
TEST_F(Recovery, InBetweensOverARangeAndAPasteWhereTheFigureStandsAreRecovered) {
    TfrmMain& w = main();
    // From frame 1 to frame 3 of walk.qfa: two frames in place of frame 2.
    prompts.onDialog = [](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        box.spnTarget->setValue(3);
        box.spnCount->setValue(2);
        return int(QDialog::Accepted);
    };
    w.InBetweenClick();
    ASSERT_EQ(state.document.frames.size(), 4u);
    for (int row : {1, 3}) // the skeleton's root, point 2, and another
        w.lstItems->item(row)->setSelected(true);
    w.trcFrame->setValue(0);
    w.CopyPoseClick();
    w.trcFrame->setValue(3);
    w.PastePoseClick(false, true);
    ASSERT_EQ(w.history->count(), 2);
    std::vector<EditKind> kinds;
    for (const JournalRecord& record :
         ReadJournal(FromFsPath(QDir(Q(recoveryDir())).filePath(journals().value(0)))).records)
        kinds.push_back(record.edit.kind);
    EXPECT_EQ(kinds, (std::vector<EditKind>{EditKind::ReplaceFrames, EditKind::SetPoints}));
    const Points expected = PointsOf(state.document);

    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(main().history->count(), 2);
    EXPECT_EQ(main().lblOutof->text(), "/4");
    while (main().history->canUndo())
        main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), filePoints(walk()));
    EXPECT_EQ(main().lblOutof->text(), "/3");
    EXPECT_TRUE(journals().empty());
}

// Steps undone past a save were made before the journal began: they come back
// as steps of their own, and the recovered history leads back to the saved file.
// Undo and redo after the recovery do what they would have done without the
// crash: the steps the journal knows are where they stood, the ones undone
// past the save among them.
TEST_F(Recovery, UndoPastASaveAndRedoAfterItAreRecovered) {
    EditScript script(main(), prompts, 11);
    for (int i = 0; i < 6; ++i)
        script.step();
    main().mniAddToEnd->trigger();
    main().mniInsert->trigger();
    prompts.answers = {Answer::Yes};
    main().btnSaveClick();
    ASSERT_TRUE(journals().empty());
    main().btnUndoClick();
    main().btnUndoClick();
    main().btnRedoClick();
    main().lstItems->item(3)->setSelected(true);
    main().NudgeSelected(2, 0);
    main().mniAddToEnd->trigger();
    main().btnUndoClick();
    const Points expected = PointsOf(state.document);
    // What undo shows from here without a crash: the add, then the steps
    // before it (as the script left them).
    main().btnUndoClick();
    const Points beforeNudge = PointsOf(state.document);
    main().btnUndoClick();
    const Points beforeAdd = PointsOf(state.document);
    main().btnRedoClick();
    main().btnRedoClick();
    ASSERT_EQ(PointsOf(state.document), expected);

    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), expected);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), beforeNudge);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), beforeAdd);
    EXPECT_TRUE(shownTitle().endsWith("*")) << "the file holds the insert";
    main().btnRedoClick();
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), expected);
    // The add undone before the crash is still there to redo.
    main().btnRedoClick();
    EXPECT_EQ(state.document.frames.size(), expected.size() + 1);
}

// H, Save, Ctrl+Z, a crash: after the recovery Ctrl+Y does the flip again and
// Ctrl+Z goes back to where the file was opened, and no further.
TEST_F(Recovery, AStepUndonePastTheSaveIsRedoneNotDoneAgain) {
    const Points opened = PointsOf(state.document);
    main().FlipClick();
    prompts.answers = {Answer::Yes};
    main().btnSaveClick();
    const Points flipped = filePoints(walk());
    ASSERT_NE(flipped, opened);
    main().btnUndoClick();
    ASSERT_EQ(PointsOf(state.document), opened);

    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), opened);
    EXPECT_TRUE(shownTitle().endsWith("*"));
    EXPECT_FALSE(main().history->canUndo());
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), opened) << "nothing to undo";
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), flipped);
    EXPECT_FALSE(shownTitle().endsWith("*")) << "back at the saved file";
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), opened);
    // Two steps from before the save, undone in turn, come back in order.
    main().FlipClick();
    main().SwapSidesClick();
    prompts.answers = {Answer::Yes};
    main().btnSaveClick();
    const Points both = filePoints(walk());
    main().btnUndoClick();
    const Points flipOnly = PointsOf(state.document);
    main().btnUndoClick();
    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), opened);
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), flipOnly);
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), both);
    EXPECT_FALSE(shownTitle().endsWith("*"));
}

TEST_F(Recovery, RecoveredStepsGoOnInTheJournalAndSurviveASecondCrash) {
    EditScript script(main(), prompts, 3);
    for (int i = 0; i < 5; ++i)
        script.step();
    crashAndRestart({Answer::Recover});
    EditScript more(main(), prompts, 4);
    for (int i = 0; i < 5; ++i)
        more.step();
    const Points expected = PointsOf(state.document);
    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), expected);
    EXPECT_EQ(journals().size(), 1);
}

TEST_F(Recovery, DiscardRemovesTheJournalAndOpensNothing) {
    main().mniAddToEnd->trigger();
    const auto game = FolderBytes(gameDir());
    crashAndRestart({Answer::Discard});
    EXPECT_EQ(prompts.texts(Kind::Question).size(), 1u);
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(main().windowTitle(), "QFA editor");
    EXPECT_EQ(FolderBytes(gameDir()), game);
    crashAndRestart({});
    EXPECT_TRUE(prompts.log.empty()) << "asked once only";
}

TEST_F(Recovery, AFileThatChangedRecoversNothingAndKeepsTheJournal) {
    main().mniAddToEnd->trigger();
    writeGameFile("anims/walk.qfa", FigureAnimation(2)); // changed by someone else
    forms = Forms{};
    const QStringList left = journals();
    ASSERT_EQ(left.size(), 1);
    crashAndRestart({Answer::Recover});
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("has changed since the edits were made"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(Q(recoveryDir()) + "/" + left[0])));
    EXPECT_EQ(journals(), left) << "nothing is destroyed";
    EXPECT_EQ(main().windowTitle(), "QFA editor");
    EXPECT_EQ(ReadFile(walk()), FigureAnimation(2));
}

TEST_F(Recovery, ADamagedJournalIsSetAsideWithItsReason) {
    main().mniAddToEnd->trigger();
    forms = Forms{};
    const QString path = Q(recoveryDir()) + "/" + journals()[0];
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(20);
    file.write("XX");
    file.close();
    crashAndRestart({});
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("cannot be read: its header is damaged"));
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
    EXPECT_TRUE(journals().empty());
}

// Damage at the end of a journal costs only the steps it took: the whole
// steps before it are offered, and the question says how many were lost.
TEST_F(Recovery, DamageAtTheEndOffersTheWholeStepsAndSaysHowManyWereLost) {
    struct Case {
        const char* name;
        std::function<void(QFile&)> damage;
        const char* lost;
        size_t frames; // after the recovery
    };
    const Case cases[] = {
        {"eight stray bytes", [](QFile& f) { f.seek(f.size()), f.write("12345678"); },
         "at least 1 more edit", 7},
        {"the last step damaged",
         [](QFile& f) {
             f.seek(f.size() - 3);
             f.write("XX");
         },
         "1 more edit", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crashAndRestart({});
        open("anims/walk.qfa");
        for (int i = 0; i < 4; ++i)
            main().mniAddToEnd->trigger();
        forms = Forms{};
        const QString path = Q(recoveryDir()) + "/" + journals().value(0);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            c.damage(file);
        }
        crashAndRestart({Answer::Recover});
        const std::vector<QString> questions = prompts.texts(Kind::Question);
        ASSERT_EQ(questions.size(), 1u);
        const int whole = c.frames == 7 ? 4 : 3;
        EXPECT_TRUE(questions[0].endsWith(
            QString(" The recovery journal is damaged after them: %1 cannot be recovered. "
                    "Recover the %2 edits?")
                .arg(c.lost)
                .arg(whole)))
            << questions[0].toStdString();
        EXPECT_EQ(state.document.frames.size(), c.frames);
        EXPECT_TRUE(QFile::exists(path + ".damaged")) << "what could not be read is kept";
        // The journal goes on after its whole steps, and survives a second crash.
        main().mniAddToEnd->trigger();
        crashAndRestart({Answer::Recover});
        ASSERT_EQ(prompts.texts(Kind::Question).size(), 1u);
        EXPECT_FALSE(prompts.texts(Kind::Question)[0].contains("damaged"));
        EXPECT_EQ(state.document.frames.size(), c.frames + 1);
        prompts.answers = {Answer::Discard};
        main().close();
        QFile::remove(path + ".damaged");
    }
}

// A journal far larger than its steps can be is refused with the reason,
// without being read into memory, and the next journal is still offered.
TEST_F(Recovery, AHugeJournalIsRefusedAndTheNextOneIsStillOffered) {
    main().mniAddToEnd->trigger();
    forms = Forms{};
    const QString huge = Q(recoveryDir()) + "/00000000-000000-000-1-0.qfj";
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("QFAJRNL1");
        ASSERT_TRUE(file.resize(qint64{2} << 30)); // sparse: nothing really written
    }
    crashAndRestart({Answer::Recover});
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QString::number((qint64{2} << 30) - 8) +
                                     " bytes at its end belong to no step"))
        << messages[0].toStdString();
    EXPECT_TRUE(QFile::exists(huge + ".damaged"));
    EXPECT_EQ(prompts.texts(Kind::Question).size(), 1u);
    EXPECT_EQ(state.document.frames.size(), 4u);
    QFile::remove(huge + ".damaged");
}

TEST_F(Recovery, ASecondEditorNeverClaimsTheJournalOfOneThatRuns) {
    main().mniAddToEnd->trigger();
    ASSERT_EQ(journals().size(), 1);
    ScriptedPrompts secondPrompts;
    MainState secondState;
    secondState.recoveryDir = recoveryDir();
    Forms second = CreateForms(secondState, secondPrompts);
    second.frmMain->showAtStart();
    EXPECT_TRUE(secondPrompts.log.empty());
    EXPECT_EQ(journals().size(), 1);
    second = Forms{};
    main().mniAddToEnd->trigger(); // the first goes on with its journal
    crashAndRestart({Answer::Recover});
    EXPECT_EQ(state.document.frames.size(), 5u);
}

TEST_F(Recovery, NoJournalIsLeftBySaveOrCloseOrWhileTheHistoryIsClean) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"saved",
         [&] {
             prompts.answers = {Answer::Yes};
             main().btnSaveClick();
         }},
        {"undone to the file", [&] { main().btnUndoClick(); }},
        {"closed with Don't Save",
         [&] {
             prompts.answers = {Answer::Discard};
             main().close();
         }},
        {"closed with Save",
         [&] {
             prompts.answers = {Answer::Save};
             main().close();
         }},
        {"session ended with Don't Save",
         [&] {
             prompts.answers = {Answer::Discard};
             EXPECT_TRUE(main().SessionEnding(true));
             EXPECT_EQ(journals().size(), 1) << "until the program quits";
             main().AboutToQuit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crashAndRestart({});
        open("anims/walk.qfa");
        main().mniAddToEnd->trigger();
        ASSERT_EQ(journals().size(), 1);
        c.end();
        EXPECT_TRUE(journals().empty());
        WriteFileAtomically(walk(), FigureAnimation(3));
    }
    // A session that ends without leave to ask keeps it for the next start.
    crashAndRestart({});
    open("anims/walk.qfa");
    main().mniAddToEnd->trigger();
    EXPECT_TRUE(main().SessionEnding(false));
    main().AboutToQuit();
    EXPECT_EQ(journals().size(), 1);
}

// The end of the desktop session: the session manager asks first, then closes
// the window (on X11 and on Windows alike, by quitting the application). The
// close asks nothing that was settled; without leave to ask, nothing is asked
// and the journal stays for the next start.
TEST_F(Recovery, TheSessionsEndAsksAtMostOnceAndUnaskedKeepsTheJournal) {
    struct Case {
        const char* name;
        bool mayAsk;
        std::deque<Answer> answers;
        std::function<void()> between; // after the session's question, before the close
        int questions;
        bool journalKept;
    };
    const Case cases[] = {
        {"Don't Save", true, {Answer::Discard}, {}, 1, false},
        {"Save", true, {Answer::Save}, {}, 1, false},
        // Another program cancelled the end: a new edit is asked about again.
        {"Don't Save, then an edit",
         true,
         {Answer::Discard, Answer::Discard},
         [this] { main().mniAddToEnd->trigger(); },
         2,
         false},
        {"Cancel, then a close of the user's own",
         true,
         {Answer::Cancel, Answer::Discard},
         {},
         2,
         false},
        {"no leave to ask", false, {}, {}, 0, true}, // last: its journal is recovered below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : journals())
            QFile::remove(QDir(Q(recoveryDir())).filePath(name));
        WriteFileAtomically(walk(), FigureAnimation(3));
        crashAndRestart({});
        open("anims/walk.qfa");
        main().mniAddToEnd->trigger();
        ASSERT_EQ(journals().size(), 1);
        prompts.answers = c.answers;
        const bool goesOn = main().SessionEnding(c.mayAsk);
        EXPECT_EQ(goesOn, c.answers.empty() || c.answers.front() != Answer::Cancel);
        if (c.between)
            c.between();
        main().close();
        if (goesOn)
            main().AboutToQuit();
        EXPECT_FALSE(main().isVisible());
        EXPECT_TRUE(prompts.answers.empty());
        EXPECT_EQ(static_cast<int>(prompts.texts(Kind::Question).size()), c.questions);
        EXPECT_EQ(journals().size(), c.journalKept ? 1 : 0);
    }
    // Unasked, the changes come back at the next start.
    crashAndRestart({Answer::Recover});
    EXPECT_EQ(state.document.frames.size(), 4u);
}

// A run of arrow-key nudges still going on when the session ends unasked is
// in the journal the next start offers.
TEST_F(Recovery, TheSessionsEndUnaskedKeepsTheNudgesInProgress) {
    main().lstItems->item(3)->setSelected(true);
    main().NudgeSelected(5, 0);
    main().NudgeSelected(0, -2);
    const Points nudged = PointsOf(state.document);
    ASSERT_NE(nudged, filePoints(walk()));
    EXPECT_TRUE(main().SessionEnding(false));
    main().close();
    main().AboutToQuit();
    EXPECT_TRUE(prompts.log.empty());
    crashAndRestart({Answer::Recover});
    EXPECT_EQ(PointsOf(state.document), nudged);
}

// Each arrow-key nudge reaches the journal as it lands, though the run is one
// step of the history: a crash in the middle of a run recovers every nudge,
// and the recovered history is the one the editor had.
TEST_F(Recovery, EveryNudgeOfARunIsRecoveredAndTheRunIsOneStep) {
    struct Case {
        const char* name;
        std::function<void()> before; // edits before the run that the crash stops
        int steps;                    // of the history once the run is over
    };
    const auto press = [this](Qt::Key k, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), k);
    };
    const Case cases[] = {
        {"three nudges", [] {}, 1},
        {"twenty nudges", [&] { press(Qt::Key_Left, 17); }, 1},
        {"a run ended by another key, then a second run",
         [&] {
             press(Qt::Key_Up, 4);
             press(Qt::Key_Period, 1); // ends the run, steps to frame 2
             press(Qt::Key_Comma, 1);
         },
         2},
        {"a run that came back to where it began, then another",
         [&] {
             press(Qt::Key_Up, 2);
             press(Qt::Key_Down, 2);
             press(Qt::Key_Comma, 1); // ends it: nothing moved
             main().mniAddToEnd->trigger();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crashAndRestart({});
        open("anims/walk.qfa");
        for (int row : {3, 4, 9})
            main().lstItems->item(row)->setSelected(true);
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        main().imgMain->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), main().imgMain);
        c.before();
        press(Qt::Key_Right, 3);
        const Points nudged = PointsOf(state.document);
        ASSERT_NE(nudged, filePoints(walk()));
        ASSERT_EQ(journals().size(), 1) << "in the journal before the run ends";

        crashAndRestart({Answer::Recover});
        EXPECT_EQ(PointsOf(state.document), nudged);
        EXPECT_EQ(main().history->count(), c.steps);
        EXPECT_EQ(main().history->index(), c.steps);
        EXPECT_TRUE(shownTitle().endsWith("*"));
        while (main().history->canUndo())
            main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), filePoints(walk()));
        while (main().history->canRedo())
            main().btnRedoClick();
        EXPECT_EQ(PointsOf(state.document), nudged);
        prompts.answers = {Answer::Discard};
        main().close();
    }
}

#ifndef _WIN32
// A recovered journal that can no longer be appended to still holds the
// recovered steps: it stays until the work is saved or discarded.
TEST_F(Recovery, ARecoveredJournalThatCannotBeWrittenIsKeptUntilTheWorkIsSaved) {
    main().mniAddToEnd->trigger();
    main().mniAddToEnd->trigger();
    crashAndRestart({Answer::Recover});
    ASSERT_EQ(state.document.frames.size(), 5u);
    const QString path = Q(recoveryDir()) + "/" + journals().value(0);
    const std::string recovered = ReadFile(FromFsPath(path));
    {
        // No file may grow past its present size: the next step cannot be written.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit low = old;
        low.rlim_cur = static_cast<rlim_t>(recovered.size());
        setrlimit(RLIMIT_FSIZE, &low);
        main().mniAddToEnd->trigger();
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
    }
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Unsaved changes are no longer kept for recovery"));
    EXPECT_EQ(ReadFile(FromFsPath(path)), recovered) << "the recovered steps are kept";
    EXPECT_EQ(state.document.frames.size(), 6u);

    crashAndRestart({Answer::Recover});
    EXPECT_EQ(state.document.frames.size(), 5u) << "the recovered steps come back again";
    prompts.answers = {Answer::Yes};
    main().btnSaveClick();
    EXPECT_TRUE(journals().empty());
}
#endif

// A game file that became a link out of the game folder is refused, as the
// menu refuses it: Save would write the file outside.
TEST_F(Recovery, AGameFileThatLinksOutOfTheGameFolderIsNotRecovered) {
#ifdef _WIN32
    GTEST_SKIP() << "a link made here is a shortcut (.lnk), which Windows does not follow";
#endif
    main().mniAddToEnd->trigger();
    forms = Forms{};
    const QString outside = Q(dir.path("outside.qfa"));
    ASSERT_TRUE(QFile::copy(Q(walk()), outside));
    ASSERT_TRUE(QFile::remove(Q(walk())));
    ASSERT_TRUE(QFile::link(outside, Q(walk())));
    const std::string bytes = ReadFile(FromFsPath(outside));
    const QStringList left = journals();
    crashAndRestart({Answer::Recover});
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].startsWith("Nothing was recovered: " + Q(ToNativeSeparators("anims/walk.qfa")) +
                               ": it lies outside the game folder. The recovery journal "
                               "was kept: '"))
        << messages[0].toStdString();
    EXPECT_EQ(journals(), left);
    EXPECT_TRUE(state.document.fileName.empty());
    EXPECT_EQ(ReadFile(FromFsPath(outside)), bytes);
}

// A file opened by its own name outside the game folder is not a game file:
// its work is recovered where it lies.
TEST_F(Recovery, AFileOpenedFromOutsideTheGameFolderIsRecovered) {
    const std::string outside = dir.path("elsewhere.qfa");
    ASSERT_TRUE(QFile::copy(Q(walk()), Q(outside)));
    main().Guarded([&] { main().LoadObjectFile(outside, LoadMode::Document); });
    const size_t frames = state.document.frames.size();
    main().mniAddToEnd->trigger();
    forms = Forms{};
    crashAndRestart({Answer::Recover});
    EXPECT_TRUE(prompts.texts(Kind::Message).empty())
        << prompts.texts(Kind::Message)[0].toStdString();
    EXPECT_EQ(state.document.fileName, outside);
    EXPECT_EQ(state.document.frames.size(), frames + 1);
}

// Without a recovery folder to work in, the first unsaved edit says that the
// changes are not protected, once.
TEST_F(Recovery, NoRecoveryFolderIsToldAtTheFirstUnsavedEdit) {
    forms = Forms{};
    const std::string blocked = dir.path("blocked");
    WriteFileAtomically(blocked, "a file where the folder would go");
    prompts.log.clear();
    state = MainState{};
    state.recoveryDir = blocked + "/recovery";
    start();
    EXPECT_EQ(prompts.texts(Kind::Error).size(), 1u) << "said at start, as before";
    open("anims/walk.qfa");
    EXPECT_TRUE(prompts.texts(Kind::Message).empty());
    main().mniAddToEnd->trigger();
    main().mniAddToEnd->trigger();
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Unsaved changes are not kept for recovery after a crash: "
                                       "Could not create the recovery folder"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("\nSave your work to keep it."));
}

// A journal that is a link to a file elsewhere is neither read nor written
// through: it is set aside with the reason.
TEST_F(Recovery, AJournalThatIsALinkIsSetAsideAndNotFollowed) {
#ifdef _WIN32
    GTEST_SKIP() << "a link made here is a shortcut (.lnk), which Windows does not follow";
#endif
    main().mniAddToEnd->trigger();
    forms = Forms{};
    const QString path = Q(recoveryDir()) + "/" + journals().value(0);
    const QString elsewhere = Q(dir.path("elsewhere.qfj"));
    ASSERT_TRUE(QFile::rename(path, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    const std::string bytes = ReadFile(FromFsPath(elsewhere));
    crashAndRestart({Answer::Recover});
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("it is a link, not a file of the recovery folder"))
        << messages[0].toStdString();
    EXPECT_TRUE(prompts.texts(Kind::Question).empty());
    EXPECT_TRUE(QFileInfo(path + ".damaged").isSymLink());
    EXPECT_TRUE(journals().empty());
    main().mniAddToEnd->trigger(); // nothing open: nothing to write through
    EXPECT_EQ(ReadFile(FromFsPath(elsewhere)), bytes);
}

TEST_F(Recovery, AJournalThatCannotBeWrittenIsToldOnceAndEditingGoesOn) {
    // A folder where this editor's journal would go.
    const QStringList locks = QDir(Q(recoveryDir())).entryList({"*.lock"}, QDir::Files);
    ASSERT_EQ(locks.size(), 1);
    const QString name = QString(locks[0]).replace(".lock", ".qfj");
    ASSERT_TRUE(QDir(Q(recoveryDir())).mkdir(name));
    main().mniAddToEnd->trigger();
    main().mniAddToEnd->trigger();
    const std::vector<QString> messages = prompts.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Unsaved changes are no longer kept for recovery after a "
                                       "crash: Could not write"))
        << messages[0].toStdString();
    EXPECT_EQ(state.document.frames.size(), 5u);
    EXPECT_TRUE(shownTitle().endsWith("*"));
}

} // namespace
} // namespace qfa::test
