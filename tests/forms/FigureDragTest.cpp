// The demo's own walk and figure dragged through the mouse on the real
// widgets: exact drags that come back bit for bit and keep the figure's
// shape, and limb mode's core, rings, hints and two-bone IK.

#include "EditorFixture.h"

#include "document/BoneGraph.h"
#include "document/NameTables.h"
#include "forms/ImageView.h"
#include "view/Gestures.h"
#include "view/Projection.h"
#include "view/TwoBoneIk.h"

#include "support/BoneLengths.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace qfa::test {
namespace {

// Points of the game's figure. The left hip and shoulder lie under the right
// ones in the side view, so the presses take the right ones.
constexpr size_t kRightHip = 5, kLeftShoulder = 9, kRightShoulder = 10, kHead = 11, kLeftArm = 12,
                 kLeftHand = 15, kLeftSpecial = 19;

std::string FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameFrame(const Frame& a, const Frame& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& p, auto& q) {
               return SameBits(p.x, q.x) && SameBits(p.y, q.y) && SameBits(p.z, q.z);
           });
}

class FigureDrag : public EditorFixture {
protected:
    // The standard game with the demo's figure and walk in place of the
    // fixture's own, and the walk open.
    void openDemoWalk() {
        writeStandardGame();
        const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
        walkBytes = FileBytes(demo + "anims/walk.qfa");
        ASSERT_FALSE(walkBytes.empty());
        writeGameFile("objects/trovak.qf", FileBytes(demo + "objects/trovak.qf"));
        writeGameFile("anims/walk.qfa", walkBytes);
        start();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        open("anims/walk.qfa");
        ASSERT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();
        ASSERT_EQ(frame().size(), 20u);
        bones = state.document.skeletonConstraints;
        ASSERT_FALSE(bones.empty());
    }

    ImageView* view() { return main().imgMain; }
    Frame& frame() {
        return state.document.frames[static_cast<size_t>(state.document.currentFrame)];
    }
    // A pixel of point i's square that no square drawn over it covers, so
    // that a press there takes point i.
    QPoint pixelOf(size_t i) {
        const ScreenPoint c = PointToScreen(frame()[i], state.view);
        for (int dy = -3; dy < 3; ++dy)
            for (int dx = -3; dx < 3; ++dx) {
                const std::vector<bool> hits =
                    PointsUnder(state.document, state.view, c.X + dx, c.Y + dy);
                if (std::find(hits.begin() + static_cast<long>(i) + 1, hits.end(), true) ==
                    hits.end())
                    return QPoint(c.X + dx, c.Y + dy);
            }
        ADD_FAILURE() << "point " << i << " is covered";
        return QPoint(c.X, c.Y);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view(), Qt::LeftButton, modifiers, at);
    }
    void move(QPoint to) { QTest::mouseMove(view(), to); }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(view(), Qt::LeftButton, modifiers, at);
    }
    // Keys go where the platform sends them: the focused control, or the window.
    QWidget* keyTarget() {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == &main() ? focus : &main();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(keyTarget(), k, modifiers);
    }
    void limbMode() {
        key(Qt::Key_L);
        ASSERT_TRUE(main().btnLimb->isChecked());
    }
    void expectBoneLengths(const Frame& before, const std::string& what) {
        const Frame& now = frame();
        for (size_t b = 0; b + 1 < bones.size(); b += 2) {
            const size_t i = static_cast<size_t>(bones[b] - 1);
            const size_t j = static_cast<size_t>(bones[b + 1] - 1);
            EXPECT_NEAR(BoneLength(now[i], now[j]), BoneLength(before[i], before[j]),
                        2 * (LengthRounding(before[i], before[j]) + LengthRounding(now[i], now[j])))
                << what << ": bone " << bones[b] << "-" << bones[b + 1];
        }
    }
    bool unsavedMarkShown() { return main().isWindowModified() || main().HasUnsavedChanges(); }

    std::string walkBytes;
    std::vector<int32_t> bones;
};

// The issue's own steps: a 1-pixel move and a move back moved the head from
// (0.08, 5.16) to (0.04, 5.12) and marked the file changed.
TEST_F(FigureDrag, TheHeadDraggedAwayAndBackThenSavedKeepsTheFileByteForByte) {
    openDemoWalk();
    const Frame start = frame();
    EXPECT_EQ(start[kHead].x, 0.08f);
    EXPECT_EQ(start[kHead].z, 5.16f);
    const QPoint at = pixelOf(kHead);
    press(at);
    move(at + QPoint(1, 0));
    EXPECT_EQ(frame()[kHead].x, 0.04f) << "a pixel right: 0.04 less, nothing snapped";
    EXPECT_EQ(frame()[kHead].z, 5.16f);
    move(at + QPoint(9, -4));
    move(at + QPoint(-13, 7));
    move(at);
    release(at);
    EXPECT_TRUE(SameFrame(frame(), start));
    EXPECT_EQ(main().history->count(), 0) << "a drag that ends where it began is no edit";
    EXPECT_FALSE(unsavedMarkShown());

    prompts.answers = {Answer::Yes}; // "Overwrite?"
    main().btnSaveClick();
    EXPECT_EQ(FileBytes(gamePath("anims/walk.qfa")), walkBytes);
}

TEST_F(FigureDrag, EveryPointSelectedAndDraggedKeepsEveryBoneLength) {
    openDemoWalk();
    for (const int32_t k : {0, 5, 17}) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        main().history->clear();
        main().trcFrame->setValue(k);
        view()->setFocus();
        key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(selected().size(), 20u);
        const Frame start = frame();
        const QPoint at = pixelOf(kHead);
        press(at);
        move(at + QPoint(4, 1));
        move(at + QPoint(10, 0));
        release(at + QPoint(10, 0));
        expectBoneLengths(start, "ten pixels right");
        for (size_t i = 0; i < 20; ++i) {
            EXPECT_EQ(frame()[i].x, DraggedX(start[i].x, 10)) << i;
            EXPECT_TRUE(SameBits(frame()[i].z, start[i].z)) << i;
            EXPECT_TRUE(SameBits(frame()[i].y, start[i].y)) << i;
        }
        EXPECT_EQ(main().history->count(), 1);
    }
}

// A press and a release with no travel between them: no step, no mark, in
// every kind of drag.
TEST_F(FigureDrag, APressWithoutTravelIsNoEdit) {
    openDemoWalk();
    struct Case {
        const char* what;
        bool limb;
        size_t point;
        Qt::KeyboardModifiers modifiers;
        bool moveOnThePress; // a move event that reports the press pixel
    } cases[] = {
        {"ordinary drag", false, kHead, {}, false},
        {"ordinary drag, a move to the same pixel", false, kHead, {}, true},
        {"limb turn", true, kLeftArm, {}, true},
        {"the core moves the figure", true, kRightHip, {}, true},
        {"two-bone IK", true, kLeftHand, Qt::ShiftModifier, true},
    };
    const Frame start = frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (main().btnLimb->isChecked() != c.limb)
            main().btnLimb->toggle();
        const QPoint at = pixelOf(c.point);
        press(at, c.modifiers);
        if (c.moveOnThePress)
            move(at);
        EXPECT_FALSE(unsavedMarkShown());
        release(at, c.modifiers);
        EXPECT_TRUE(SameFrame(frame(), start));
        EXPECT_EQ(main().history->count(), 0);
        EXPECT_FALSE(unsavedMarkShown());
    }
}

TEST_F(FigureDrag, InLimbModeTheHipsMoveTheWholeFigureAndTheCoreIsRinged) {
    openDemoWalk();
    const Canvas plain = view()->picture;
    EXPECT_EQ(std::count(plain.pixels.begin(), plain.pixels.end(), clCoreRing), 0);
    limbMode();
    const Canvas ringed = view()->picture;
    // A ring about each core point: the torso, hips, neck and shoulders.
    const BoneGraph graph = MakeBoneGraph(bones, 20);
    int seen = 0;
    for (size_t i = 0; i < 20; ++i) {
        const ScreenPoint c = PointToScreen(frame()[i], state.view);
        const bool core = i >= 4 && i <= kRightShoulder;
        EXPECT_EQ(graph.inCore[i], core) << pointNames[i];
        // The ring's top-left corner, unless another square covers it.
        const bool covered = [&] {
            for (const threeval& p : frame()) {
                const ScreenPoint q = PointToScreen(p, state.view);
                if (std::abs(q.X - (c.X - 5)) <= 3 && std::abs(q.Y - (c.Y - 5)) <= 3)
                    return true;
            }
            return false;
        }();
        if (core && !covered) {
            EXPECT_EQ(ringed.pixel(c.X - 5, c.Y - 5), clCoreRing) << pointNames[i];
            ++seen;
        }
    }
    EXPECT_GE(seen, 3) << "rings seen";
    key(Qt::Key_L);
    EXPECT_EQ(view()->picture.pixels, plain.pixels) << "limb mode off: the picture as before";
    limbMode();

    const Frame start = frame();
    const QPoint at = pixelOf(kRightHip);
    press(at);
    move(at + QPoint(-4, 2));
    move(at + QPoint(-10, 5));
    release(at + QPoint(-10, 5));
    expectBoneLengths(start, "the hips dragged");
    for (size_t i = 0; i < 20; ++i) {
        const bool ground = i == 16 || i == 17; // on no bone: not the figure's
        EXPECT_EQ(frame()[i].x, ground ? start[i].x : DraggedX(start[i].x, -10)) << pointNames[i];
        EXPECT_EQ(frame()[i].z, ground ? start[i].z : DraggedZ(start[i].z, 5)) << pointNames[i];
        EXPECT_TRUE(SameBits(frame()[i].y, start[i].y)) << pointNames[i];
    }
    EXPECT_EQ(main().history->count(), 1);
    main().btnUndoClick();
    EXPECT_TRUE(SameFrame(frame(), start));
}

TEST_F(FigureDrag, TheStatusBarSaysWhatAPressWouldDo) {
    openDemoWalk();
    const auto hover = [&](size_t point, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = pixelOf(point);
        QMouseEvent moved(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, modifiers);
        QApplication::sendEvent(view(), &moved);
        return main().sttBottom->currentMessage();
    };
    EXPECT_EQ(hover(kLeftArm), "") << "limb mode off: no hint";
    limbMode();
    EXPECT_EQ(hover(kLeftArm), "turn Left arm about Left shoulder");
    EXPECT_EQ(hover(kRightHip), "move the figure");
    EXPECT_EQ(hover(kRightShoulder), "move the figure");
    EXPECT_EQ(hover(kLeftHand), "turn Left hand about Left arm");
    EXPECT_EQ(hover(kLeftHand, Qt::ShiftModifier), "place Left hand, bending Left arm");
    EXPECT_EQ(hover(kLeftArm, Qt::ShiftModifier), "turn Left arm about Left shoulder")
        << "no two bones to the core: Shift turns it as ever";
    EXPECT_EQ(hover(kLeftHand, Qt::ControlModifier), "") << "Ctrl drags as usual";
    // Shift pressed and released over a resting mouse.
    hover(kLeftHand);
    QTest::keyPress(keyTarget(), Qt::Key_Shift);
    EXPECT_EQ(main().sttBottom->currentMessage(), "place Left hand, bending Left arm");
    QTest::keyRelease(keyTarget(), Qt::Key_Shift);
    EXPECT_EQ(main().sttBottom->currentMessage(), "turn Left hand about Left arm");
    // A press takes the hint away, so that the coordinates show during the drag.
    hover(kLeftArm);
    press(pixelOf(kLeftArm));
    EXPECT_EQ(main().sttBottom->currentMessage(), "");
    release(pixelOf(kLeftArm));
    // Empty space, or limb mode off: the hint goes.
    QMouseEvent away(QEvent::MouseMove, QPoint(10, 10), view()->mapToGlobal(QPoint(10, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &away);
    EXPECT_EQ(main().sttBottom->currentMessage(), "");
    hover(kRightHip);
    key(Qt::Key_L);
    EXPECT_EQ(main().sttBottom->currentMessage(), "");
}

TEST_F(FigureDrag, AHandPlacedWithShiftDragKeepsBothArmBones) {
    openDemoWalk();
    limbMode();
    const Frame start = frame();
    const QPoint at = pixelOf(kLeftHand);
    const int side = BendSide(start, {kLeftShoulder, kLeftArm, kLeftHand, {19}}, Plane::Side);
    ASSERT_NE(side, 0) << "the demo's arm is bent";
    press(at, Qt::ShiftModifier);
    move(at + QPoint(3, -2));
    move(at + QPoint(6, -5)); // within reach
    release(at + QPoint(6, -5), Qt::ShiftModifier);
    const Frame& now = frame();
    // The hand at the pointer, keeping its y; both arm bones their lengths.
    EXPECT_NEAR(now[kLeftHand].x, start[kLeftHand].x - 6 * 0.04, 1e-5);
    EXPECT_NEAR(now[kLeftHand].z, start[kLeftHand].z + 5 * 0.04, 1e-5);
    for (const auto& [a, b] : {std::pair{kLeftShoulder, kLeftArm}, std::pair{kLeftArm, kLeftHand}})
        EXPECT_NEAR(BoneLength(now[a], now[b]), BoneLength(start[a], start[b]), 1e-5)
            << pointNames[a] << " - " << pointNames[b];
    // The special point moves with the hand; the joint bends as it did.
    EXPECT_NEAR(now[kLeftSpecial].x - now[kLeftHand].x, start[kLeftSpecial].x - start[kLeftHand].x,
                1e-5);
    EXPECT_NEAR(now[kLeftSpecial].z - now[kLeftHand].z, start[kLeftSpecial].z - start[kLeftHand].z,
                1e-5);
    EXPECT_EQ(BendSide(now, {kLeftShoulder, kLeftArm, kLeftHand, {19}}, Plane::Side), side);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_TRUE(SameBits(now[i].y, start[i].y)) << pointNames[i];
        if (i != kLeftArm && i != kLeftHand && i != kLeftSpecial) {
            EXPECT_TRUE(SameBits(now[i].x, start[i].x) && SameBits(now[i].z, start[i].z))
                << pointNames[i];
        }
    }
    EXPECT_EQ(main().history->count(), 1) << "one step";
    main().btnUndoClick();
    EXPECT_TRUE(SameFrame(frame(), start));
}

// An arm pulled straight out of reach and then pressed again bends the way
// it was last bent, even where that is not the way down.
TEST_F(FigureDrag, AStraightArmBendsTheWayItWasLastBent) {
    openDemoWalk();
    limbMode();
    const TwoBoneChain arm{static_cast<int32_t>(kLeftShoulder),
                           static_cast<int32_t>(kLeftArm),
                           static_cast<int32_t>(kLeftHand),
                           {19}};
    // Bend the elbow the other way from the one a straight arm takes without
    // a memory: mirror it across the line from the shoulder to the hand.
    Frame straight = frame();
    straight[kLeftArm].x = (straight[kLeftShoulder].x + straight[kLeftHand].x) / 2;
    straight[kLeftArm].z = (straight[kLeftShoulder].z + straight[kLeftHand].z) / 2;
    const int fallback = BeginTwoBoneIk(straight, arm, Plane::Side).side;
    if (BendSide(frame(), arm, Plane::Side) == fallback) {
        threeval& elbow = frame()[kLeftArm];
        const threeval& s = frame()[kLeftShoulder];
        const threeval& h = frame()[kLeftHand];
        const double dx = h.x - s.x, dz = h.z - s.z;
        const double t = ((elbow.x - s.x) * dx + (elbow.z - s.z) * dz) / (dx * dx + dz * dz);
        elbow.x = static_cast<float>(2 * (s.x + t * dx) - elbow.x);
        elbow.z = static_cast<float>(2 * (s.z + t * dz) - elbow.z);
        main().RedrawScene();
    }
    const int side = BendSide(frame(), arm, Plane::Side);
    ASSERT_EQ(side, -fallback);

    // Out of reach: the arm points straight at the pointer.
    QPoint at = pixelOf(kLeftHand);
    press(at, Qt::ShiftModifier);
    move(at + QPoint(0, 150));
    release(at + QPoint(0, 150), Qt::ShiftModifier);
    ASSERT_EQ(BendSide(frame(), arm, Plane::Side), 0) << "straight";
    // Pressed again and brought back toward the shoulder: bent as before.
    at = pixelOf(kLeftHand);
    press(at, Qt::ShiftModifier);
    move(at + QPoint(0, -40));
    release(at + QPoint(0, -40), Qt::ShiftModifier);
    EXPECT_EQ(BendSide(frame(), arm, Plane::Side), side);
    EXPECT_EQ(main().history->count(), 2);
}

} // namespace
} // namespace qfa::test
