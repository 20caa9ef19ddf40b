// The animator's tools in the window: each through its key, as one step of
// the history that undo takes back exactly, marking the document unsaved.

#include "EditScript.h"
#include "EditorFixture.h"

#include "document/BoneGraph.h"
#include "document/NameTables.h"
#include "document/PoseClipboard.h"
#include "document/Tween.h"
#include "forms/ImageView.h"
#include "forms/TfrmInBetween.h"
#include "forms/UserSettings.h"
#include "view/Posing.h"
#include "view/Projection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <cmath>
#include <string>
#include <tuple>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

class PosingTools : public EditorFixture {
protected:
    void openGrid(int frames) {
        EditorFixture::openGrid(frames);
        // The keys go to the frame box, which must not take the letters.
        main().edtFrame->setFocus();
    }
    // Ctrl+C and Ctrl+V are the frame box's own: the pose keys go to the view.
    void focusView() {
        main().imgMain->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), main().imgMain);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    Frame& frame(int k) { return state.document.frames[static_cast<size_t>(k)]; }
    void select(std::initializer_list<int> rows) {
        main().lstItems->clearSelection();
        for (int row : rows)
            main().lstItems->item(row)->setSelected(true);
    }
    // An edit through its key: one step, the file unsaved, undo gives back
    // every point exactly, redo the edit.
    void expectOneStep(const Points& before) {
        EXPECT_EQ(main().history->count(), 1);
        EXPECT_TRUE(main().HasUnsavedChanges());
        const Points after = PointsOf(state.document);
        EXPECT_NE(after, before);
        main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), before);
        main().btnRedoClick();
        EXPECT_EQ(PointsOf(state.document), after);
    }
};

TEST_F(PosingTools, FlipMirrorsTheSelectionOrTheWholeFrameAboutTheMiddleOfItsXRange) {
    openGrid(2);
    main().trcFrame->setValue(1);
    for (bool some : {false, true}) {
        SCOPED_TRACE(some ? "two selected" : "none selected");
        openGrid(2);
        main().trcFrame->setValue(1);
        if (some)
            select({0, 3}); // x 2 and -1: mirrored about 0.5
        const Points before = PointsOf(state.document);
        key(Qt::Key_H);
        EXPECT_EQ(main().edtFrame->text(), "2") << "H is not typed into the frame box";
        for (int i = 0; i < 20; ++i) {
            const auto& was = before[1][static_cast<size_t>(i)];
            const threeval& p = frame(1)[static_cast<size_t>(i)];
            const bool flipped = !some || i == 0 || i == 3;
            const float middle = some ? 0.5f : 0.0f; // x runs from -2 to 2
            EXPECT_EQ(p.x, flipped ? 2 * middle - was[0] : was[0]) << i;
            EXPECT_EQ(p.y, was[1]);
            EXPECT_EQ(p.z, was[2]);
        }
        EXPECT_EQ(PointsOf(state.document)[0], before[0]) << "other frames stay";
        expectOneStep(before);
    }
}

TEST_F(PosingTools, SwapSidesExchangesXAndZOfEveryLeftRightPairAndOnlyFor20Points) {
    openGrid(2);
    const Points before = PointsOf(state.document);
    key(Qt::Key_S);
    // Each point's partner by the name pairs (tested against the names in
    // the core); a point in no pair is its own.
    std::vector<size_t> partner(pointNames.size());
    for (size_t i = 0; i < partner.size(); ++i)
        partner[i] = i;
    for (const auto& [a, b] : SidePairs()) {
        partner[static_cast<size_t>(a)] = static_cast<size_t>(b);
        partner[static_cast<size_t>(b)] = static_cast<size_t>(a);
    }
    int pairs = 0;
    for (size_t i = 0; i < pointNames.size(); ++i) {
        const size_t j = partner[i];
        pairs += j != i;
        const threeval& p = frame(0)[i];
        EXPECT_EQ(p.x, before[0][j][0]) << pointNames[i];
        EXPECT_EQ(p.y, before[0][i][1]) << "y stays";
        EXPECT_EQ(p.z, before[0][j][2]) << pointNames[i];
    }
    EXPECT_GE(pairs, 12);
    expectOneStep(before);

    // An object of other than 20 points is not offered the swap.
    open("objects/crate.qf");
    const Points object = PointsOf(state.document);
    ASSERT_NE(object[0].size(), 20u);
    prompts.log.clear();
    key(Qt::Key_S);
    EXPECT_EQ(PointsOf(state.document), object);
    ASSERT_EQ(prompts.texts(Kind::Message).size(), 1u);
    EXPECT_TRUE(prompts.texts(Kind::Message)[0].contains("20-point"));
    EXPECT_EQ(main().history->count(), 0);
}

TEST_F(PosingTools, AltCommaAndAltPeriodMoveTheCurrentFrameOnePlaceEachAStep) {
    openGrid(4);
    const Points start = PointsOf(state.document);
    main().trcFrame->setValue(1);
    key(Qt::Key_Period, Qt::AltModifier);
    EXPECT_EQ(state.document.currentFrame, 2);
    EXPECT_EQ(main().edtFrame->text(), "3");
    key(Qt::Key_Period, Qt::AltModifier);
    key(Qt::Key_Period, Qt::AltModifier); // the last already: nothing
    EXPECT_EQ(state.document.currentFrame, 3);
    EXPECT_EQ(main().history->count(), 2);
    const Points moved = PointsOf(state.document);
    EXPECT_EQ(moved, (Points{start[0], start[2], start[3], start[1]}));
    EXPECT_TRUE(main().HasUnsavedChanges());
    key(Qt::Key_Comma, Qt::AltModifier);
    EXPECT_EQ(state.document.currentFrame, 2);
    EXPECT_EQ(PointsOf(state.document), (Points{start[0], start[2], start[1], start[3]}));
    for (int n = 0; n < 3; ++n)
        main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), start);
    EXPECT_EQ(state.document.currentFrame, 1) << "the moved frame is shown where it went back";
    EXPECT_FALSE(main().HasUnsavedChanges());
    main().trcFrame->setValue(0);
    key(Qt::Key_Comma, Qt::AltModifier); // the first already
    EXPECT_EQ(main().history->index(), 0);
}

TEST_F(PosingTools, CopyCarriesBothFormsAndPasteGivesBackEveryBit) {
    openGrid(3);
    frame(0)[4].y = 0.1f + 1e-7f; // not a short decimal
    select({4, 7});
    focusView();
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    ASSERT_TRUE(mime->hasFormat(kPoseMimeType));
    const Pose copied = ParsePoseMimeData(mime->data(kPoseMimeType).toStdString());
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], (PosePoint{4, frame(0)[4].x, frame(0)[4].y, frame(0)[4].z}));
    EXPECT_EQ(ParsePoseText(mime->text().toStdString()), copied);
    EXPECT_EQ(main().history->count(), 0) << "a copy changes nothing";
    EXPECT_EQ(main().sttBottom->currentMessage(), "Copied 2 points");

    // Onto frame 3: the two points take the copied places, y too.
    main().trcFrame->setValue(2);
    Points before = PointsOf(state.document);
    key(Qt::Key_V, Qt::ControlModifier);
    for (int i : {4, 7}) {
        EXPECT_EQ(frame(2)[static_cast<size_t>(i)].x, frame(0)[static_cast<size_t>(i)].x);
        EXPECT_EQ(frame(2)[static_cast<size_t>(i)].y, frame(0)[static_cast<size_t>(i)].y);
        EXPECT_EQ(frame(2)[static_cast<size_t>(i)].z, frame(0)[static_cast<size_t>(i)].z);
    }
    EXPECT_EQ(frame(2)[5].y, before[2][5][1]);
    EXPECT_EQ(main().sttBottom->currentMessage(), "Pasted 2 points");
    expectOneStep(before);

    // As a new frame after frame 2: frame 2 with the pose, the rest moved on.
    main().trcFrame->setValue(1);
    before = PointsOf(state.document);
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(state.document.frames.size(), 4u);
    EXPECT_EQ(state.document.currentFrame, 2);
    EXPECT_EQ(main().lblOutof->text(), "/4");
    EXPECT_EQ(main().sttBottom->currentMessage(), "Pasted 2 points as frame 3");
    Points expected = before;
    expected.insert(expected.begin() + 2, before[1]);
    for (size_t i : {4u, 7u})
        expected[2][i] = before[0][i];
    EXPECT_EQ(PointsOf(state.document), expected);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), before);
    EXPECT_EQ(main().lblOutof->text(), "/3");
}

TEST_F(PosingTools, PlainTextPastesWhenItReadsAsPointsAndAnythingElseIsRefused) {
    openGrid(2);
    focusView();
    struct Case {
        const char* text;
        bool pastes;
        QString said; // in the status bar after a paste, in a box after a refusal
    };
    const Case cases[] = {
        {"3 1.5 -2 0.25\n20 0 7 1", true, "Pasted 2 points"},          // point numbers from 1
        {"3\r\n1.5\r\n-2\r\n0.25\r\nENDFILE", true, "Pasted 1 point"}, // the file's own layout
        {"hello world", false,
         "The clipboard text is not a pose: line 1: 'hello' is not a point number (they count "
         "from 1). Nothing was pasted."},
        {"3 1.5 -2", false, {}}, // cut short
        {"21 0 0 0", false,
         "The pose has point 21, but this frame has 20 points. Nothing was pasted."},
        {"", false, {}},
        // Lines ended by CR alone, as old Mac programs write them.
        {"1 0 0 0\r2 0 0 0\r3 1.5 -2 0.25\r4 0 0 0\r5 0 x 0\r", false,
         "The clipboard text is not a pose: line 5: 'x' is not a valid floating point value. "
         "Nothing was pasted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        main().history->clear();
        main().sttBottom->clearMessage();
        QGuiApplication::clipboard()->setText(c.text);
        const Points before = PointsOf(state.document);
        prompts.log.clear();
        key(Qt::Key_V, Qt::ControlModifier);
        if (c.pastes) {
            EXPECT_TRUE(prompts.log.empty());
            EXPECT_EQ(main().sttBottom->currentMessage(), c.said);
            EXPECT_EQ(frame(0)[2].x, 1.5f);
            EXPECT_EQ(frame(0)[2].y, -2.0f);
            EXPECT_EQ(frame(0)[2].z, 0.25f);
            main().btnUndoClick();
            EXPECT_EQ(PointsOf(state.document), before);
        } else {
            EXPECT_EQ(PointsOf(state.document), before);
            EXPECT_EQ(main().history->count(), 0);
            EXPECT_EQ(main().sttBottom->currentMessage(), "");
            ASSERT_EQ(prompts.texts(Kind::Message).size(), 1u);
            const QString refusal = prompts.texts(Kind::Message)[0];
            EXPECT_EQ(refusal.count("Nothing was pasted"), 1) << refusal.toStdString();
            EXPECT_TRUE(refusal.endsWith("Nothing was pasted.")) << refusal.toStdString();
            if (!c.said.isEmpty()) {
                EXPECT_EQ(refusal, c.said);
            }
        }
    }
}

// Bones 1-2, 2-3, 3-4, 4-5 and 3-6 over the grid: a chain with a branch.
// The root is point 3 (index 2).
TEST_F(PosingTools, ALimbDragKeepsEveryBoneLengthAndYAndIsOneStep) {
    openGrid(1);
    state.document.fileConstraints = {1, 2, 2, 3, 3, 4, 4, 5, 3, 6};
    main().RedrawScene();
    EXPECT_FALSE(main().btnLimb->isChecked()) << "off at start";
    key(Qt::Key_L);
    ASSERT_TRUE(main().btnLimb->isChecked());
    EXPECT_EQ(main().edtFrame->text(), "1");

    const auto lengths = [&] {
        std::vector<double> out;
        const std::vector<int32_t>& bones = state.document.fileConstraints;
        for (size_t b = 0; b + 1 < bones.size(); b += 2) {
            const threeval& p = frame(0)[static_cast<size_t>(bones[b] - 1)];
            const threeval& q = frame(0)[static_cast<size_t>(bones[b + 1] - 1)];
            out.push_back(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
        }
        return out;
    };
    const std::vector<double> before = lengths();
    const Points start = PointsOf(state.document);
    // Drag point 4 (index 3): it and point 5 turn about point 3.
    const QPoint from = GridPixel(3);
    main().imgMainMouseDown(Qt::LeftButton, {}, from.x(), from.y());
    main().imgMainMouseMove({}, from.x() + 9, from.y() - 23);
    main().imgMainMouseMove({}, from.x() - 17, from.y() + 31);
    main().imgMainMouseUp();
    const std::vector<double> after = lengths();
    for (size_t b = 0; b < before.size(); ++b)
        EXPECT_NEAR(after[b], before[b], 1e-5 * before[b]) << "bone " << b;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(frame(0)[static_cast<size_t>(i)].y, start[0][static_cast<size_t>(i)][1]);
        if (i != 3 && i != 4) {
            EXPECT_EQ(frame(0)[static_cast<size_t>(i)].x, start[0][static_cast<size_t>(i)][0]);
            EXPECT_EQ(frame(0)[static_cast<size_t>(i)].z, start[0][static_cast<size_t>(i)][2]);
        }
    }
    EXPECT_NE(frame(0)[3].x, start[0][3][0]);
    expectOneStep(start);

    // A point on no bone drags as ever; the root moves its whole figure.
    main().btnUndoClick();
    const QPoint loose = GridPixel(10);
    main().imgMainMouseDown(Qt::LeftButton, {}, loose.x(), loose.y());
    main().imgMainMouseMove({}, loose.x() + 5, loose.y());
    main().imgMainMouseUp();
    EXPECT_FLOAT_EQ(frame(0)[10].x, DraggedX(start[0][10][0], 5));
    main().btnUndoClick();
    const QPoint root = GridPixel(2);
    main().imgMainMouseDown(Qt::LeftButton, {}, root.x(), root.y());
    main().imgMainMouseMove({}, root.x() - 10, root.y() + 5);
    main().imgMainMouseUp();
    for (int i : {0, 1, 2, 3, 4, 5}) {
        EXPECT_NEAR(frame(0)[static_cast<size_t>(i)].x, start[0][static_cast<size_t>(i)][0] + 0.4f,
                    1e-5);
        EXPECT_NEAR(frame(0)[static_cast<size_t>(i)].z, start[0][static_cast<size_t>(i)][2] - 0.2f,
                    1e-5);
    }
    EXPECT_EQ(frame(0)[10].x, start[0][10][0]);

    key(Qt::Key_L);
    EXPECT_FALSE(main().btnLimb->isChecked());
}

// In limb mode the core carries the figure: a drag on a hip moves every point
// of the figure by the mouse's travel, its shape kept, and a move back to the
// press gives every point back.
TEST_F(PosingTools, InLimbModeADragOnTheCoreMovesTheWholeFigure) {
    openGrid(1);
    // The game's bones: the core is the hips, the torso, the neck and the
    // shoulders (points 5 to 11); the ground points 17 and 18 are on no bone.
    state.document.fileConstraints = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                      7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                      10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};
    main().RedrawScene();
    key(Qt::Key_L);
    ASSERT_TRUE(main().btnLimb->isChecked());
    const Points start = PointsOf(state.document);
    for (const int grabbed : {4, 6, 9}) { // a hip, the root, a shoulder
        SCOPED_TRACE(grabbed);
        const QPoint at = GridPixel(grabbed);
        main().imgMainMouseDown(Qt::LeftButton, {}, at.x(), at.y());
        main().imgMainMouseMove({}, at.x() + 3, at.y() - 1);
        main().imgMainMouseMove({}, at.x(), at.y()); // back: nothing moved
        EXPECT_EQ(PointsOf(state.document), start);
        main().imgMainMouseMove({}, at.x() - 10, at.y() + 5);
        main().imgMainMouseUp();
        const Points after = PointsOf(state.document);
        for (size_t i = 0; i < 20; ++i) {
            const bool ground = i == 16 || i == 17;
            // 10 pixels left raise x by 0.4, 5 down lower z by 0.2; the grid's
            // values are short decimals, so the sums are too.
            const double x = start[0][i][0] + (ground ? 0 : 0.4);
            const double z = start[0][i][2] - (ground ? 0 : 0.2);
            EXPECT_EQ(after[0][i][0], static_cast<float>(x)) << i;
            EXPECT_EQ(after[0][i][1], start[0][i][1]) << i;
            EXPECT_EQ(after[0][i][2], static_cast<float>(z)) << i;
        }
        EXPECT_EQ(main().history->count(), 1);
        main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), start);
        main().history->clear();
    }
}

TEST_F(PosingTools, InBetweensAskForTargetAndCountAndMatchAnIndependentBlend) {
    openGrid(3);
    const Points start = PointsOf(state.document);
    // Frame 1 to frame 3, four frames, straight, eased: frame 2 gives way.
    int asked = 0;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        EXPECT_EQ(box.spnTarget->value(), 2) << "the next frame by default";
        EXPECT_EQ(box.spnTarget->maximum(), 3);
        EXPECT_EQ(box.spnCount->maximum(), 999);
        EXPECT_EQ(box.spnCount->value(), 1);
        EXPECT_FALSE(box.chkEase->isChecked());
        EXPECT_TRUE(box.rdoStraight->isChecked());
        EXPECT_EQ(box.lblReplaced->text(),
                  "No frame is replaced: the new frames go between frames 1 and 2.");
        box.spnTarget->setValue(3);
        EXPECT_EQ(box.lblReplaced->text(), "1 frame (2) will be replaced by the new frames.");
        box.spnCount->setValue(4);
        box.chkEase->setChecked(true);
        ++asked;
        return int(QDialog::Accepted);
    };
    key(Qt::Key_I);
    ASSERT_EQ(asked, 1);
    ASSERT_EQ(state.document.frames.size(), 6u);
    EXPECT_EQ(main().lblOutof->text(), "/6");
    EXPECT_EQ(main().trcFrame->maximum(), 5);
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 5.0;
        const double s = t * t * (3 - 2 * t);
        for (size_t i = 0; i < 20; ++i)
            for (size_t c = 0; c < 3; ++c) {
                const double a = start[0][i][c], b = start[2][i][c];
                EXPECT_NEAR(PointsOf(state.document)[static_cast<size_t>(k)][i][c], a + (b - a) * s,
                            1e-4)
                    << k << " " << i << " " << c;
            }
    }
    EXPECT_EQ(PointsOf(state.document)[5], start[2]);
    EXPECT_EQ(main().history->count(), 1);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), start);
    EXPECT_EQ(main().lblOutof->text(), "/3");

    // Keeping lengths over the skeleton's bones: the frames that qfatool tween
    // writes, which come from the same core function. The box offers the
    // blend and count chosen last.
    Document expectedDoc = state.document;
    InsertInBetweens(expectedDoc, 0, 1, 2, {TweenBlend::KeepLengths, false});
    prompts.onDialog = [&](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        EXPECT_EQ(box.spnCount->value(), 4);
        EXPECT_TRUE(box.chkEase->isChecked());
        EXPECT_EQ(box.spnTarget->value(), 2) << "the target is not remembered";
        box.spnCount->setValue(2);
        box.rdoKeepLengths->setChecked(true);
        box.chkEase->setChecked(false);
        return int(QDialog::Accepted);
    };
    ASSERT_FALSE(ShownBones(state.document).empty());
    main().trcFrame->setValue(0); // undo showed the frame given back
    key(Qt::Key_I);
    EXPECT_EQ(PointsOf(state.document), PointsOf(expectedDoc));
    EXPECT_NE(PointsOf(state.document)[1], start[0]); // a real blend
    EXPECT_NE(PointsOf(state.document)[1], start[1]);
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), start);

    // Cancelled: nothing. From the last frame: refused before the box.
    prompts.onDialog = [&](QDialog&) { return int(QDialog::Rejected); };
    key(Qt::Key_I);
    EXPECT_EQ(PointsOf(state.document), start);
    asked = 0;
    prompts.onDialog = [&](QDialog&) { return ++asked, int(QDialog::Accepted); };
    main().trcFrame->setValue(2);
    prompts.log.clear();
    key(Qt::Key_I);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(prompts.texts(Kind::Message).size(), 1u);

    // Frames of different point counts are refused with the core's reason.
    main().trcFrame->setValue(0);
    frame(1).pop_back();
    prompts.log.clear();
    key(Qt::Key_I);
    ASSERT_EQ(prompts.texts(Kind::Message).size(), 1u);
    EXPECT_EQ(state.document.frames.size(), 3u);
}

// Typed into the speed box, a number beyond 1 to 60 is taken as the nearest
// speed, and the status bar says so: a plain spin box dropped the key that
// went too far, so that 99 silently became 9.
TEST_F(PosingTools, ASpeedTypedOutsideItsRangeIsTakenAsTheNearestAndSaidSo) {
    openGrid(2);
    QSpinBox* box = main().spnRate;
    EXPECT_EQ(box->text(), "20/s");
    const auto said = [](int typed, int taken) {
        return QString("The playback speed is 1 to 60 frames a second: %1 was taken as %2")
            .arg(typed)
            .arg(taken);
    };
    struct Case {
        const char* typed;
        int taken;
        QString message;
        bool byEnter = true; // else by leaving the box
    };
    const Case cases[] = {
        {"99", 60, said(99, 60)},        {"0", 1, said(0, 1)},
        {"600", 60, said(600, 60)},      {"25", 25, ""},
        {"75", 60, said(75, 60), false}, {"9x", 9, ""}, // a letter is refused, as ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        main().sttBottom->clearMessage();
        box->setValue(20);
        box->setFocus();
        box->selectAll();
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(main().windowHandle(), *k);
        if (c.byEnter)
            QTest::keyClick(main().windowHandle(), Qt::Key_Return);
        else
            main().lstItems->setFocus();
        EXPECT_EQ(box->value(), c.taken);
        EXPECT_EQ(box->text(), QString::number(c.taken) + "/s");
        EXPECT_EQ(main().tmrPlay->interval(), PlaybackInterval(c.taken));
        EXPECT_EQ(main().sttBottom->currentMessage(), c.message);
    }
    EXPECT_TRUE(prompts.log.empty());
    EXPECT_EQ(state.document.frames.size(), 2u) << "no key reached the window's commands";
}

// "From frame 3 to frame 6 with 2 frames" once gave 3, new, new, 4, 5, 6: now
// the two new frames take the place of frames 4 and 5, in one step.
TEST_F(PosingTools, InBetweensOverARangeReplaceTheFramesBetweenInOneStep) {
    openGrid(7);
    const Points start = PointsOf(state.document);
    main().trcFrame->setValue(2);
    QString said;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        box.spnTarget->setValue(6);
        box.spnCount->setValue(2);
        said = box.lblReplaced->text();
        return int(QDialog::Accepted);
    };
    key(Qt::Key_I);
    EXPECT_EQ(said, "2 frames (4 to 5) will be replaced by the new frames.");
    const Points after = PointsOf(state.document);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(main().lblOutof->text(), "/7");
    EXPECT_EQ(state.document.currentFrame, 3) << "the first new frame";
    for (size_t k : {0u, 1u, 2u, 5u, 6u})
        EXPECT_EQ(after[k], start[k]) << "frame " << k + 1;
    // A third and two thirds of the way from frame 3 to frame 6.
    for (size_t k : {3u, 4u})
        for (size_t i = 0; i < 20; ++i)
            for (size_t c = 0; c < 3; ++c) {
                const double a = start[2][i][c], b = start[5][i][c];
                EXPECT_NEAR(after[k][i][c], a + (b - a) * (k - 2) / 3.0, 1e-4)
                    << "frame " << k + 1 << " point " << i;
            }
    EXPECT_EQ(main().history->count(), 1);
    EXPECT_TRUE(main().HasUnsavedChanges());
    main().btnUndoClick();
    EXPECT_EQ(PointsOf(state.document), start);
    EXPECT_EQ(main().lblOutof->text(), "/7");
    EXPECT_FALSE(main().HasUnsavedChanges());
    main().btnRedoClick();
    EXPECT_EQ(PointsOf(state.document), after);

    // More new frames than old, and fewer: the frame count follows.
    for (const auto& [target, count, frames] : {std::tuple{4, 5, 10}, std::tuple{7, 1, 3}}) {
        main().trcFrame->setValue(0);
        prompts.onDialog = [&, target = target, count = count](QDialog& dialog) {
            auto& box = dynamic_cast<TfrmInBetween&>(dialog);
            box.spnTarget->setValue(target);
            box.spnCount->setValue(count);
            return int(QDialog::Accepted);
        };
        const Points before = PointsOf(state.document);
        key(Qt::Key_I);
        EXPECT_EQ(state.document.frames.size(), static_cast<size_t>(frames)) << target;
        EXPECT_EQ(main().lblOutof->text(), "/" + QString::number(frames));
        EXPECT_EQ(PointsOf(state.document).back(), before.back());
        main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), before);
        EXPECT_EQ(main().trcFrame->maximum(), static_cast<int>(before.size()) - 1);
    }
}

TEST_F(PosingTools, TheInBetweenBoxOffersTheLastChoiceAfterARestart) {
    openGrid(3);
    prompts.onDialog = [&](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        box.spnCount->setValue(7);
        box.rdoKeepLengths->setChecked(true);
        box.chkEase->setChecked(true);
        return int(QDialog::Accepted);
    };
    key(Qt::Key_I);
    EXPECT_EQ(LoadInBetweenChoice(), (InBetweenChoice{true, true, 7}));
    // A cancelled box keeps nothing.
    prompts.onDialog = [&](QDialog& dialog) {
        dynamic_cast<TfrmInBetween&>(dialog).spnCount->setValue(3);
        return int(QDialog::Rejected);
    };
    key(Qt::Key_I);
    EXPECT_EQ(LoadInBetweenChoice().count, 7);

    forms = Forms{};
    start();
    openGrid(3);
    InBetweenChoice offered;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& box = dynamic_cast<TfrmInBetween&>(dialog);
        offered = box.choice();
        return int(QDialog::Rejected);
    };
    main().InBetweenClick();
    EXPECT_EQ(offered, (InBetweenChoice{true, true, 7}));
    EXPECT_FALSE(QFile(UserSettingsFile()).fileName().contains("options.ini"));
}

// Ctrl+Alt+V: the copied pose where the figure stands, its root on the
// frame's root in x and y, z as copied; Ctrl+V still pastes where it was.
TEST_F(PosingTools, CtrlAltVPastesThePoseWhereTheFigureStands) {
    openGrid(3);
    // The skeleton's bones 1-2 and 2-3: the root is point 2 (index 1).
    ASSERT_EQ(MakeBoneGraph(ShownBones(state.document), 20).root, 1);
    select({1, 4});
    focusView();
    key(Qt::Key_C, Qt::ControlModifier);
    const Points start = PointsOf(state.document);
    struct Case {
        const char* name;
        QWidget* focus;
    } cases[] = {
        {"from the frame box", main().edtFrame},
        {"from the view", main().imgMain},
        {"from the points list", main().lstItems},
    };
    for (const Case& c : cases) {
        main().trcFrame->setValue(2);
        c.focus->setFocus();
        prompts.log.clear();
        key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(prompts.log.empty()) << c.name;
        // The grid's frame k lies 100k further along y; x matches.
        const Points after = PointsOf(state.document);
        EXPECT_EQ(after[2][1][0], start[2][1][0]) << c.name;
        EXPECT_EQ(after[2][1][1], start[2][1][1]) << c.name << ": the root on the root";
        EXPECT_EQ(after[2][1][2], start[0][1][2]) << c.name << ": z as copied";
        EXPECT_EQ(after[2][4][0], start[0][4][0]) << c.name;
        EXPECT_EQ(after[2][4][1], start[0][4][1] + 200) << c.name;
        EXPECT_EQ(after[2][4][2], start[0][4][2]) << c.name;
        for (size_t i = 0; i < 20; ++i) {
            if (i != 1 && i != 4) {
                EXPECT_EQ(after[2][i], start[2][i]) << c.name << " point " << i;
            }
        }
        EXPECT_EQ(main().history->count(), 1) << c.name;
        EXPECT_TRUE(main().HasUnsavedChanges());
        main().btnUndoClick();
        EXPECT_EQ(PointsOf(state.document), start) << c.name;
        main().history->clear();
    }

    // Ctrl+V keeps the copied places.
    focusView();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(PointsOf(state.document)[2][4], start[0][4]);
    main().btnUndoClick();

    // A pose without the root cannot be put where the figure stands.
    select({4});
    main().trcFrame->setValue(0);
    key(Qt::Key_C, Qt::ControlModifier);
    main().trcFrame->setValue(2);
    main().history->clear();
    prompts.log.clear();
    key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(PointsOf(state.document), start);
    EXPECT_EQ(main().history->count(), 0);
    ASSERT_EQ(prompts.texts(Kind::Message).size(), 1u);
    EXPECT_TRUE(prompts.texts(Kind::Message)[0].contains("point 2 (Right foot), the figure's root"))
        << prompts.texts(Kind::Message)[0].toStdString();
}

TEST_F(PosingTools, ThePlaybackSpeedAndTheOnionOptionsAreKeptPerUser) {
    openGrid(5);
    EXPECT_EQ(main().spnRate->value(), 20);
    EXPECT_EQ(main().tmrPlay->interval(), 50) << "the speed of old";
    for (auto [fps, interval] :
         {std::pair{10, 100}, std::pair{30, 33}, std::pair{60, 17}, std::pair{1, 1000}}) {
        main().spnRate->setValue(fps);
        EXPECT_EQ(main().tmrPlay->interval(), interval) << fps;
    }
    main().spnRate->setValue(30);
    EXPECT_EQ(main().spnRate->minimum(), 1);
    EXPECT_EQ(main().spnRate->maximum(), 60);

    // Two frames each way, the next ones too: the scene painter's picture.
    main().trcFrame->setValue(2);
    main().btnOnion->click();
    main().actOnionDepth[1]->trigger();
    main().actOnionNext->trigger();
    ViewState view = state.view;
    PaintScene(view, state.document, state.gesture, Selection(20, false), OnionSkin{2, 2});
    EXPECT_EQ(main().imgMain->picture.pixels, view.sceneBitmap.pixels);

    const UserSettings kept = LoadUserSettings();
    EXPECT_EQ(kept, (UserSettings{30, true, 2}));
    EXPECT_TRUE(QFile::exists(UserSettingsFile()));
    EXPECT_FALSE(QFile(UserSettingsFile()).fileName().contains("options.ini"));

    // A new editor starts with them; the onion skin itself starts off.
    forms = Forms{};
    start();
    EXPECT_EQ(main().spnRate->value(), 30);
    EXPECT_EQ(main().tmrPlay->interval(), 33);
    EXPECT_TRUE(main().actOnionNext->isChecked());
    EXPECT_TRUE(main().actOnionDepth[1]->isChecked());
    EXPECT_FALSE(main().btnOnion->isChecked());
    EXPECT_FALSE(main().btnLimb->isChecked());
}

} // namespace
} // namespace qfa::test
