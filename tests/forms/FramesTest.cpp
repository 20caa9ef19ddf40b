// The range of frames on the timeline and the Frames commands in the window:
// the range through the mouse and the keys, each command as one step that
// undoes to the exact points, copy and paste of frames, recovery after a
// crash, and the editor's result against qfatool frames on the same range.

#include "EditScript.h"
#include "EditorFixture.h"
#include "document/FrameOps.h"
#include "document/PoseClipboard.h"
#include "document/TextFormat.h"
#include "forms/FrameTrackBar.h"
#include "forms/ImageView.h"
#include "forms/TfrmFrameCount.h"
#include "tools/Qfatool.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include <deque>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

class FramesWindow : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        state.recoveryDir = dir.path("recovery");
    }
    // The grid animation of `frames` frames; the keys go to the frame box,
    // which must not take them.
    void openFrames(int frames) {
        openGrid(frames);
        main().edtFrame->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    FrameTrackBar& bar() { return static_cast<FrameTrackBar&>(*main().trcFrame); }
    // A point of the track bar over frame `frame` (0-based).
    QPoint pixelOf(int frame) {
        const int y = bar().height() / 2;
        int first = -1, last = -1;
        for (int x = 0; x < bar().width(); ++x)
            if (bar().valueAt(QPoint(x, y)) == frame) {
                last = x;
                if (first < 0)
                    first = x;
            }
        EXPECT_GE(first, 0) << "frame " << frame << " has no column";
        return QPoint((first + last) / 2, y);
    }
    void shiftClick(int frame) {
        QTest::mouseClick(main().trcFrame, Qt::LeftButton, Qt::ShiftModifier, pixelOf(frame));
    }
    // The range the window shows, 0-based, or {-1, -1} for none.
    FrameRange shownRange() {
        const std::optional<FrameRange> range = main().FrameRangeShown();
        EXPECT_EQ(bar().shadedRange(), range);
        EXPECT_EQ(main().sttRange->isVisibleTo(&main()), range.has_value());
        return range.value_or(FrameRange{-1, -1});
    }
    // Each frame of the grid animation by its number: y of point 0 is 100k.
    std::vector<int> tags() {
        std::vector<int> t;
        for (const Frame& f : state.document.frames)
            t.push_back(static_cast<int>(f[0].y) / 100);
        return t;
    }
    // Answers the count box of Hold, Retime and Make loop.
    void answerCount(int count, bool keepLengths = false, bool ease = false) {
        prompts.onDialog = [=](QDialog& dialog) {
            auto& box = dynamic_cast<TfrmFrameCount&>(dialog);
            box.spnCount->setValue(count);
            if (box.rdoKeepLengths)
                box.rdoKeepLengths->setChecked(keepLengths);
            if (box.chkEase)
                box.chkEase->setChecked(ease);
            return int(QDialog::Accepted);
        };
    }
    QStringList journals() const {
        return QDir(QString::fromStdString(dir.path("recovery"))).entryList({"*.qfj"}, QDir::Files);
    }
};

TEST_F(FramesWindow, TheRangeComesFromTheMouseAndTheKeysAndAClickEndsIt) {
    openFrames(10);
    EXPECT_EQ(shownRange(), (FrameRange{-1, -1}));
    main().trcFrame->setValue(3);

    // Shift+click: from the current frame to the one clicked, which is shown.
    shiftClick(6);
    EXPECT_EQ(shownRange(), (FrameRange{3, 6}));
    EXPECT_EQ(state.document.currentFrame, 6);
    EXPECT_EQ(main().sttRange->text(), QString("frames 4\u20137"));
    // Shift+click before the start: the range runs the other way from 4.
    shiftClick(1);
    EXPECT_EQ(shownRange(), (FrameRange{1, 3}));
    EXPECT_EQ(main().sttRange->text(), QString("frames 2\u20134"));

    // Shift+"," and Shift+"." move the end that was moved last.
    key(Qt::Key_Comma, Qt::ShiftModifier);
    EXPECT_EQ(shownRange(), (FrameRange{0, 3}));
    key(Qt::Key_Comma, Qt::ShiftModifier); // stops at the first frame
    EXPECT_EQ(shownRange(), (FrameRange{0, 3}));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Period, Qt::ShiftModifier);
    EXPECT_EQ(shownRange(), (FrameRange{3, 5}));
    EXPECT_EQ(state.document.currentFrame, 5);
    EXPECT_EQ(main().edtFrame->text(), "6") << "the keys are not typed into the frame box";

    // Plain steps look through the frames and leave the range.
    key(Qt::Key_Period);
    EXPECT_EQ(shownRange(), (FrameRange{3, 5}));
    // A click without Shift ends it.
    QTest::mouseClick(main().trcFrame, Qt::LeftButton, {}, pixelOf(8));
    EXPECT_EQ(shownRange(), (FrameRange{-1, -1}));

    // Without a range Shift+"." starts one at the current frame; a load ends it.
    const int32_t at = state.document.currentFrame;
    key(Qt::Key_Period, Qt::ShiftModifier);
    EXPECT_EQ(shownRange(), (FrameRange{at, at + 1}));
    open("anims/grid.qfa");
    EXPECT_EQ(shownRange(), (FrameRange{-1, -1}));
    // A frame command that ends the range ("At end") clears it too.
    key(Qt::Key_Period, Qt::ShiftModifier);
    main().mniAddToEndClick();
    EXPECT_EQ(shownRange(), (FrameRange{-1, -1}));
}

TEST_F(FramesWindow, EachCommandIsOneStepThatUndoesToTheExactPoints) {
    struct Case {
        const char* name;
        FrameOp op;
        FrameRange range; // none: {-1, -1}, the current frame 2 alone
        int count;
        std::vector<int> tags; // frame numbers after it; empty where blended
        FrameRange after;      // the range afterwards
    } cases[] = {
        {"delete", FrameOp::Delete, {2, 4}, 0, {0, 1, 5, 6, 7}, {-1, -1}},
        {"delete one", FrameOp::Delete, {-1, -1}, 0, {0, 1, 3, 4, 5, 6, 7}, {-1, -1}},
        {"duplicate", FrameOp::Duplicate, {2, 4}, 0, {0, 1, 2, 3, 4, 2, 3, 4, 5, 6, 7}, {5, 7}},
        {"reverse", FrameOp::Reverse, {1, 6}, 0, {0, 6, 5, 4, 3, 2, 1, 7}, {1, 6}},
        {"hold", FrameOp::Hold, {6, 7}, 3, {0, 1, 2, 3, 4, 5, 6, 6, 6, 7, 7, 7}, {6, 11}},
        {"hold one", FrameOp::Hold, {-1, -1}, 2, {0, 1, 2, 2, 3, 4, 5, 6, 7}, {2, 3}},
        {"retime", FrameOp::Retime, {0, 3}, 7, {}, {0, 6}},
        {"loop", FrameOp::Loop, {0, 7}, 4, {}, {0, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFrames(8);
        main().history->clear();
        main().trcFrame->setValue(2);
        if (c.range.first >= 0) {
            main().trcFrame->setValue(c.range.first);
            main().ExtendFrameRange(c.range.last);
        }
        const Document before = state.document;
        const Points beforePoints = PointsOf(before);
        FrameOpOptions options;
        options.count = c.count;
        const FrameRange range = c.range.first >= 0 ? c.range : FrameRange{2, 2};
        Document expected = before;
        ApplySplice(expected, PlanFrameOp(before, range, c.op, options));

        answerCount(c.count);
        prompts.answers = {Answer::OK};
        prompts.log.clear();
        switch (c.op) {
        case FrameOp::Delete:
            // In the frame box Shift+Delete cuts its text, as in any text field.
            main().imgMain->setFocus();
            key(Qt::Key_Delete, Qt::ShiftModifier);
            ASSERT_EQ(prompts.texts(Kind::Question).size(), 1u);
            EXPECT_EQ(prompts.texts(Kind::Question)[0],
                      c.range.first < 0 ? QString("Delete 1 frame (frame 3)?")
                                        : QString("Delete 3 frames (frames 3 to 5)?"));
            break;
        case FrameOp::Duplicate:
            key(Qt::Key_D, Qt::ControlModifier);
            break;
        default:
            main().FrameCommandClick(c.op);
        }
        prompts.answers.clear();
        EXPECT_EQ(PointsOf(state.document), PointsOf(expected));
        if (!c.tags.empty()) {
            EXPECT_EQ(tags(), c.tags);
        }
        EXPECT_EQ(shownRange(), c.after);
        EXPECT_EQ(main().lblOutof->text(), "/" + QString::number(expected.frames.size()));
        EXPECT_EQ(main().trcFrame->maximum() + 1, static_cast<int>(expected.frames.size()));
        EXPECT_EQ(main().history->count(), 1);
        EXPECT_TRUE(main().HasUnsavedChanges());
        main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), beforePoints);
        EXPECT_EQ(main().trcFrame->maximum() + 1, static_cast<int>(before.frames.size()));
        main().btnRedoClick();
        EXPECT_EQ(PointsOf(state.document), PointsOf(expected));
        main().btnUndoClick(); // the next case opens the file without a question
    }
}

TEST_F(FramesWindow, RefusalsAndCancelsChangeNothing) {
    openFrames(4);
    const Points before = PointsOf(state.document);
    main().trcFrame->setValue(0);
    main().ExtendFrameRange(3);
    // The last frame of an animation is never deleted.
    main().imgMain->setFocus();
    key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(prompts.texts(Kind::Message),
              std::vector<QString>{"Cannot delete all 4 frames: an animation keeps at least one "
                                   "frame."});
    // A delete answered Cancel, a box cancelled.
    main().ExtendFrameRange(1);
    prompts.answers = {Answer::Cancel};
    key(Qt::Key_Delete, Qt::ShiftModifier);
    prompts.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    for (const FrameOp op : {FrameOp::Hold, FrameOp::Retime, FrameOp::Loop})
        main().FrameCommandClick(op);
    // What would change nothing is no step.
    answerCount(1);
    main().FrameCommandClick(FrameOp::Hold);
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().history->count(), 0);
    EXPECT_FALSE(main().HasUnsavedChanges());
}

TEST_F(FramesWindow, FramesCopyAsTheFilesTextAndPasteAfterTheCurrentFrame) {
    openFrames(5);
    main().trcFrame->setValue(1);
    main().ExtendFrameRange(2);
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    std::vector<Frame> copied(state.document.frames.begin() + 1, state.document.frames.begin() + 3);
    EXPECT_EQ(mime->text().toStdString(), FramesText(copied));
    EXPECT_TRUE(mime->hasFormat(kFramesMimeType));
    EXPECT_EQ(main().history->count(), 0) << "a copy is no step";

    // Ctrl+Shift+V puts them in after the current frame, as one step.
    main().trcFrame->setValue(4);
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(shownRange(), (FrameRange{5, 6}));
    EXPECT_EQ(main().history->count(), 1);
    main().btnUndoClick();
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Frames as text from a text editor: the file's layout, LF line ends.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(GridAnimation(2).substr(0, GridAnimation(2).find("ENDFILE"))));
    main().trcFrame->setValue(0);
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tags(), (std::vector<int>{0, 0, 1, 1, 2, 3, 4}));
    EXPECT_TRUE(prompts.texts(Kind::Message).empty());

    // Text that is neither a pose nor frames is refused with the reason.
    const Points before = PointsOf(state.document);
    const int steps = main().history->count();
    struct Case {
        const char* text;
        QString message;
    } cases[] = {
        {"1 0 0 0\nNEXTFRAME\n1 0 x 0",
         "The clipboard text is not frames: line 3: 'x' is not a valid floating point value. "
         "Nothing was pasted."},
        {"1 0 0 0\nNEXTFRAME\n1 0 0 0",
         "Frame 1 on the clipboard has 1 point, but this frame has 20 points. Nothing was pasted."},
        {"hello", "The clipboard text is not a pose: line 1: 'hello' is not a point number (they "
                  "count from 1). Nothing was pasted."},
    };
    for (const Case& c : cases) {
        prompts.log.clear();
        QGuiApplication::clipboard()->setText(c.text);
        key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(prompts.texts(Kind::Message), std::vector<QString>{c.message}) << c.text;
    }
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().history->count(), steps);
}

TEST_F(FramesWindow, EveryCommandIsRecoveredAfterACrash) {
    openFrames(6);
    const std::string grid = gamePath("anims/grid.qfa");
    main().trcFrame->setValue(1);
    main().ExtendFrameRange(3);
    main().FrameCommandClick(FrameOp::Reverse);
    answerCount(2);
    main().FrameCommandClick(FrameOp::Hold);
    answerCount(9, true, true);
    main().FrameCommandClick(FrameOp::Retime);
    answerCount(3);
    main().FrameCommandClick(FrameOp::Loop);
    main().FrameCommandClick(FrameOp::Duplicate);
    main().CopyFramesClick();
    main().PastePoseClick(true);
    prompts.answers = {Answer::OK};
    main().FrameCommandClick(FrameOp::Delete);
    main().btnUndoClick(); // the delete taken back is a step of the journal too
    EXPECT_EQ(main().history->count(), 7);
    const Points expected = PointsOf(state.document);
    EXPECT_EQ(journals().size(), 1);

    forms = Forms{}; // the editor dies: its window goes without closing
    prompts.log.clear();
    prompts.answers = {Answer::Recover};
    state = MainState{};
    state.recoveryDir = dir.path("recovery");
    start();
    EXPECT_EQ(PointsOf(state.document), expected);
    while (main().history->canUndo())
        main().btnUndoClick();
    Document file;
    ASSERT_TRUE(ReadObjectFile(file, grid, LoadMode::Document));
    EXPECT_EQ(PointsOf(state.document), PointsOf(file));
}

// A kick slowed to twice its frames, reversed and made into a loop, as a user
// does it in the window, saves to the bytes qfatool writes for the same steps.
TEST_F(FramesWindow, TheEditorAndQfatoolMakeTheSameFile) {
    openFrames(8);
    main().trcFrame->setValue(2);
    shiftClick(5); // frames 3 to 6
    answerCount(8, true);
    main().FrameCommandClick(FrameOp::Retime); // frames 3 to 10
    EXPECT_EQ(shownRange(), (FrameRange{2, 9}));
    main().FrameCommandClick(FrameOp::Reverse);
    answerCount(3);
    main().FrameCommandClick(FrameOp::Loop);
    const std::string editor = ObjectText(state.document, true);

    const std::string skeleton = gamePath("objects/trovak.qf");
    const std::string a = dir.path("a.qfa"), b = dir.path("b.qfa"), c = dir.path("c.qfa");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frames", gamePath("anims/grid.qfa"), a, "retime", "--from", "3",
                                   "--to", "6", "--frames", "8", "--keep-lengths", "--skeleton",
                                   skeleton},
          std::vector<std::string>{"frames", a, b, "reverse", "--from", "3", "--to", "10"},
          std::vector<std::string>{"frames", b, c, "loop", "--from", "3", "--to", "10", "--frames",
                                   "3", "--skeleton", skeleton}}) {
        const ToolRun run = Qfatool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(ReadFile(c), editor);
}

} // namespace
} // namespace qfa::test
