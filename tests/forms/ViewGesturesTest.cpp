// The editing view through the real widgets: the picture, picking with the
// mouse, dragging, turning and panning.

#include "EditorFixture.h"

#include "forms/ImageView.h"
#include "platform/Conversions.h"
#include "view/Canvas.h"
#include "view/Projection.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qfa::test {
namespace {

using Kind = ScriptedPrompts::Shown::Kind;

struct P {
    float x, y, z;
};
using Points = std::vector<P>;

std::string AnimationText(const std::vector<Points>& frames) {
    std::string text;
    for (size_t k = 0; k < frames.size(); ++k) {
        if (k > 0)
            text += "NEXTFRAME\r\n";
        for (size_t i = 0; i < frames[k].size(); ++i) {
            const P& p = frames[k][i];
            text += std::to_string(i + 1) + "\r\n" + FloatToStr(p.x) + "\r\n" + FloatToStr(p.y) +
                    "\r\n" + FloatToStr(p.z) + "\r\n";
        }
    }
    return text + "ENDFILE";
}

// 20 points 25 pixels apart: point i at x = 2 - i % 5, z = 1 + i / 5, y = i + 0.5.
// Point 6 (x = 1, z = 2) is drawn at (112, 151); no point is near the ground.
Points Grid() {
    Points points;
    for (int i = 0; i < 20; ++i)
        points.push_back({2.0f - static_cast<float>(i % 5), static_cast<float>(i) + 0.5f,
                          1.0f + static_cast<float>(i / 5)});
    return points;
}

QPoint GridPixel(int i) {
    return QPoint(137 - 25 * (2 - i % 5), 201 - 25 * (1 + i / 5));
}

const QPoint kEmpty(20, 20); // no point anywhere near

long CountOf(const Canvas& canvas, Color colour) {
    return std::count(canvas.pixels.begin(), canvas.pixels.end(), colour);
}

class View : public EditorFixture {
protected:
    void openFrames(const std::vector<Points>& frames) {
        if (!forms.frmMain) {
            writeStandardGame();
            start();
        }
        writeGameFile("anims/test.qfa", AnimationText(frames));
        open("anims/test.qfa");
        ASSERT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();
    }

    ImageView* view() { return main().imgMain; }
    const Canvas& picture() { return main().imgMain->picture; }
    Frame& frame() {
        return state.document.frames[static_cast<size_t>(state.document.currentFrame)];
    }
    threeval& point(size_t i) { return frame()[i]; }
    QPoint pixelOf(size_t i) {
        const ScreenPoint p = PointToScreen(point(i), state.view);
        return QPoint(p.X, p.Y);
    }

    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view(), button, modifiers, at);
    }
    void move(QPoint to) { QTest::mouseMove(view(), to); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(view(), button, {}, at);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        press(at, Qt::LeftButton, modifiers);
        release(at);
    }

    // Keys go where the platform would send them: the focused control of the
    // window, or the window itself.
    QWidget* keyTarget() {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == &main() ? focus : &main();
    }
    void keyDown(Qt::Key key) { QTest::keyPress(keyTarget(), key); }
    void keyUp(Qt::Key key) { QTest::keyRelease(keyTarget(), key); }

    // A click on the entry in the points list, as the user makes it.
    void clickListEntry(int row) {
        QListWidget* list = main().lstItems;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(View, AFigureDrawsSixteenRedAndFourGreenSquaresAndTheListShowsItsSelection) {
    openFrames({Grid()});
    const Canvas before = picture();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(before.pixel(GridPixel(i).x(), GridPixel(i).y()), i < 16 ? clRed : clGreen) << i;
    // Every square shows its 4 x 4 inside; nothing is yellow.
    EXPECT_EQ(CountOf(before, clRed), 16 * 16);
    EXPECT_EQ(CountOf(before, clGreen), 4 * 16);
    EXPECT_EQ(CountOf(before, clYellow), 0);

    clickListEntry(3);
    EXPECT_EQ(selected(), std::vector<int>{3});
    const Canvas& after = picture();
    const QPoint p3 = GridPixel(3);
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const bool inside =
                x > p3.x() - 3 && x < p3.x() + 2 && y > p3.y() - 3 && y < p3.y() + 2;
            ASSERT_EQ(after.pixel(x, y), inside ? clYellow : before.pixel(x, y)) << x << "," << y;
        }
}

TEST_F(View, APressSelectsByTheRulesOfPlainAndCtrlClicks) {
    struct Click {
        int point; // -1: empty space
        bool ctrl;
    };
    const struct {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int> expected;
    } cases[] = {
        {"empty space clears", {{0, false}, {1, true}, {-1, false}}, {}},
        {"an unselected point becomes the only one", {{0, false}, {1, true}, {2, false}}, {2}},
        {"a selected point keeps the selection",
         {{0, false}, {1, true}, {2, true}, {1, false}},
         {0, 1, 2}},
        {"ctrl on a selected point unselects it", {{0, false}, {1, true}, {0, true}}, {1}},
        {"ctrl on an unselected point adds it", {{0, false}, {5, true}}, {0, 5}},
        {"ctrl on empty space changes nothing", {{0, false}, {5, true}, {-1, true}}, {0, 5}},
    };
    openFrames({Grid()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(kEmpty);
        for (const Click& k : c.clicks)
            click(k.point < 0 ? kEmpty : GridPixel(k.point),
                  k.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(selected(), c.expected);
        EXPECT_EQ(CountOf(picture(), clYellow), 16 * static_cast<long>(c.expected.size()));
    }
    // A plain click that picks anew leaves no current entry.
    click(GridPixel(7));
    EXPECT_EQ(main().lstItems->currentRow(), -1);
    // The middle button picks like the left one.
    press(GridPixel(8), Qt::MiddleButton);
    release(GridPixel(8), Qt::MiddleButton);
    EXPECT_EQ(selected(), std::vector<int>{8});
}

TEST_F(View, APointIsHitExactlyOnItsDrawnSquare) {
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {112, 151, true},  {109, 151, true}, {114, 151, true}, {108, 151, false},
        {115, 151, false}, {112, 148, true}, {112, 153, true}, {112, 147, false},
        {112, 154, false}, {109, 148, true}, {114, 153, true}, {115, 154, false},
    };
    openFrames({Grid()});
    for (const auto& c : cases) {
        click(QPoint(c.x, c.y));
        EXPECT_EQ(selected(), c.hit ? std::vector<int>{6} : std::vector<int>{})
            << c.x << "," << c.y;
    }
}

TEST_F(View, OverlappingPointsArePickedAndToggledTogether) {
    // Drawn at (112, 151) and (110, 151): columns 109 to 112 lie in both squares.
    openFrames({{{1.0f, 0, 2.0f}, {1.08f, 0, 2.0f}, {-2.0f, 0, 3.0f}}});
    click(QPoint(111, 151));
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    click(QPoint(114, 151)); // only point 0, which is selected: the selection stays
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    click(kEmpty);
    click(QPoint(114, 151));
    EXPECT_EQ(selected(), std::vector<int>{0});
    click(QPoint(111, 151), Qt::ControlModifier);
    EXPECT_EQ(selected(), std::vector<int>{1});
}

TEST_F(View, ADragFollowsTheMouseOnThePixelGridAndLeavesYAlone) {
    openFrames({Grid()});
    const Frame untouched = frame();
    press(QPoint(112, 151));
    ASSERT_EQ(selected(), std::vector<int>{6});
    move(QPoint(122, 141));
    EXPECT_EQ(point(6).x, 0.6f);
    EXPECT_EQ(point(6).z, 2.4f);
    EXPECT_EQ(point(6).y, 6.5f);
    EXPECT_EQ(pixelOf(6), QPoint(122, 141));
    EXPECT_EQ(picture().pixel(122, 141), clYellow);
    move(QPoint(112, 151)); // back within the same drag
    EXPECT_EQ(point(6).x, 1.0f);
    EXPECT_EQ(point(6).z, 2.0f);
    move(QPoint(117, 131));
    release(QPoint(117, 131));
    EXPECT_EQ(point(6).originX, point(6).x);
    EXPECT_EQ(point(6).originZ, point(6).z);
    for (size_t i = 0; i < 20; ++i) {
        if (i == 6)
            continue;
        EXPECT_EQ(point(i).x, untouched[i].x) << i;
        EXPECT_EQ(point(i).z, untouched[i].z) << i;
    }
}

TEST_F(View, AClickOnOneOfSeveralSelectedPointsDragsThemAll) {
    Points points = Grid();
    points[12].x = 0.03f; // off the pixel grid, still drawn in column 137: it stays off it
    openFrames({points});
    click(GridPixel(0));
    click(GridPixel(6), Qt::ControlModifier);
    click(GridPixel(12), Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::vector<int>{0, 6, 12}));
    const Frame before = frame();
    press(GridPixel(6));
    EXPECT_EQ(selected(), (std::vector<int>{0, 6, 12}));
    move(GridPixel(6) + QPoint(7, -4));
    for (size_t i : {0u, 6u, 12u}) {
        EXPECT_EQ(point(i).x, DraggedX(before[i].x, 7)) << i;
        EXPECT_EQ(point(i).z, DraggedZ(before[i].z, -4)) << i;
        EXPECT_EQ(point(i).y, before[i].y) << i;
    }
    move(GridPixel(6));
    release(GridPixel(6));
    EXPECT_EQ(point(12).x, 0.03f); // back at the press pixel: where it was, bit for bit
    EXPECT_EQ(point(1).x, before[1].x);
}

TEST_F(View, TheRightButtonTurnsTheSelectionAboutThePressPointAndLeavesTheCross) {
    openFrames({{{1.0f, 0.5f, 0.0f}, {-3.0f, 0, 3.0f}}, {{-3.0f, 0, 3.0f}, {-4.0f, 0, 3.0f}}});
    click(QPoint(112, 201));
    ASSERT_EQ(selected(), std::vector<int>{0});
    press(QPoint(137, 201), Qt::RightButton); // the model origin
    EXPECT_EQ(view()->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(selected(), std::vector<int>{0});
    move(QPoint(227, 201)); // 90 pixels to the right: a quarter turn, clockwise on screen
    EXPECT_NEAR(point(0).x, 0.0f, 1e-6);
    EXPECT_NEAR(point(0).z, 1.0f, 1e-6);
    EXPECT_EQ(point(0).y, 0.5f);
    const threeval turned = point(0);
    move(QPoint(227, 111)); // straight up: no turn
    EXPECT_EQ(point(0).x, turned.x);
    EXPECT_EQ(point(0).z, turned.z);
    release(QPoint(227, 111), Qt::RightButton);
    EXPECT_FALSE(view()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(point(1).x, -3.0f); // not selected, not turned

    // The cross stays at the press point through a frame change.
    main().trcFrame->setValue(1);
    EXPECT_EQ(picture().pixel(137, 197), clFuchsia);
    EXPECT_EQ(picture().pixel(133, 201), clFuchsia);
    main().trcFrame->setValue(0);
    EXPECT_EQ(picture().pixel(137, 197), clFuchsia);

    // A left press on the turned point keeps the selection, clears the cross,
    // and the drag starts from the turned position.
    const QPoint at = pixelOf(0);
    press(at);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(picture().pixel(137, 197), clWhite);
    EXPECT_EQ(picture().pixel(133, 201), clBlue);
    move(at + QPoint(5, 0));
    EXPECT_EQ(point(0).x, DraggedX(turned.x, 5));
    EXPECT_EQ(point(0).z, DraggedZ(turned.z, 0));
    release(at + QPoint(5, 0));
}

TEST_F(View, ATurnAddsUpTheHorizontalTravelOfEveryMove) {
    openFrames({{{1.0f, 0, 0.0f}, {-3.0f, 0, 3.0f}}});
    click(QPoint(112, 201));
    press(QPoint(137, 201), Qt::RightButton);
    move(QPoint(182, 201));
    move(QPoint(227, 190)); // 45 more degrees, whatever the height
    EXPECT_NEAR(point(0).x, 0.0f, 1e-5);
    EXPECT_NEAR(point(0).z, 1.0f, 1e-5);
    move(QPoint(137, 190)); // 90 back
    EXPECT_NEAR(point(0).x, 1.0f, 1e-5);
    EXPECT_NEAR(point(0).z, 0.0f, 1e-5);
    release(QPoint(137, 190), Qt::RightButton);
}

TEST_F(View, ARightPressWithNothingSelectedOnlyHidesTheCursor) {
    openFrames({Grid()});
    const Frame before = frame();
    const Canvas shown = picture();
    press(GridPixel(6), Qt::RightButton);
    EXPECT_EQ(view()->cursor().shape(), Qt::BlankCursor);
    move(GridPixel(6) + QPoint(40, 0));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(picture().pixels, shown.pixels);
    release(GridPixel(6) + QPoint(40, 0), Qt::RightButton);
    EXPECT_FALSE(view()->testAttribute(Qt::WA_SetCursor));
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(point(i).x, before[i].x) << i;
}

TEST_F(View, WhileZIsHeldADragPansTheViewAndSelectsNothing) {
    openFrames({Grid()});
    keyDown(Qt::Key_Z);
    EXPECT_TRUE(state.gesture.panKeyDown);
    press(GridPixel(6)); // on a point, yet nothing is picked
    EXPECT_TRUE(selected().empty());
    move(GridPixel(6) + QPoint(18, -11));
    EXPECT_EQ(state.view.viewOffsetX, 18);
    EXPECT_EQ(state.view.viewOffsetY, 11);
    // The figure follows the mouse pixel for pixel; the document does not move.
    EXPECT_EQ(picture().pixel(112 + 18, 151 - 11), clRed);
    EXPECT_EQ(point(6).x, 1.0f);
    move(GridPixel(6) + QPoint(-12, 9));
    EXPECT_EQ(state.view.viewOffsetX, -12);
    EXPECT_EQ(state.view.viewOffsetY, -9);
    release(GridPixel(6) + QPoint(-12, 9));
    keyUp(Qt::Key_Z);
    EXPECT_FALSE(state.gesture.panKeyDown);
    EXPECT_TRUE(selected().empty());
    // Without Z a press picks again, in the panned view.
    click(GridPixel(6) + QPoint(-12, 9));
    EXPECT_EQ(selected(), std::vector<int>{6});
}

TEST_F(View, ReleasingAnyKeyEndsPanningButAnAutoRepeatedReleaseDoesNot) {
    openFrames({Grid()});
    keyDown(Qt::Key_Z);
    // A held key repeats as release and press pairs marked auto-repeat.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z", true);
    QApplication::sendEvent(keyTarget(), &repeatUp);
    EXPECT_TRUE(state.gesture.panKeyDown);
    keyDown(Qt::Key_Shift);
    keyUp(Qt::Key_Shift);
    EXPECT_FALSE(state.gesture.panKeyDown);
    // A press now picks; Z pressed again during the drag pans the next moves.
    press(GridPixel(6));
    EXPECT_EQ(selected(), std::vector<int>{6});
    keyDown(Qt::Key_Z);
    move(GridPixel(6) + QPoint(5, 0));
    EXPECT_EQ(state.view.viewOffsetX, 5);
    EXPECT_EQ(point(6).x, 1.0f);
    release(GridPixel(6) + QPoint(5, 0));
    keyUp(Qt::Key_Z);
}

TEST_F(View, ADragThatBeganAsAPanPressStartsFromWhereThePointsStand) {
    openFrames({Grid()});
    click(GridPixel(6));
    keyDown(Qt::Key_Z);
    press(kEmpty);
    move(kEmpty + QPoint(10, 0));
    EXPECT_EQ(state.view.viewOffsetX, 10);
    keyUp(Qt::Key_Z);
    // The first move of the drag takes the points as they stand: no jump.
    move(kEmpty + QPoint(20, 0));
    EXPECT_EQ(point(6).x, 1.0f);
    EXPECT_EQ(point(6).z, 2.0f);
    move(kEmpty + QPoint(25, 5));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 5));
    EXPECT_EQ(point(6).z, DraggedZ(2.0f, 5));
    release(kEmpty + QPoint(25, 5));
    EXPECT_EQ(state.view.viewOffsetX, 10);
}

TEST_F(View, ADragPannedMidwayStartsAgainFromItsOriginsAtTheLastPanPosition) {
    openFrames({Grid()});
    press(GridPixel(6));
    move(GridPixel(6) + QPoint(5, 0));
    ASSERT_EQ(point(6).x, DraggedX(1.0f, 5));
    keyDown(Qt::Key_Z);
    move(GridPixel(6) + QPoint(15, 0)); // pans from the press point: the whole travel
    EXPECT_EQ(state.view.viewOffsetX, 15);
    keyUp(Qt::Key_Z);
    // The press point moved with the pan; the drag origins are those of the press.
    move(GridPixel(6) + QPoint(17, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 2));
    move(GridPixel(6) + QPoint(20, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 5));
    release(GridPixel(6) + QPoint(20, 0));
}

TEST_F(View, ADragGoesOnInTheNewFrameWhenTheFrameChangesUnderIt) {
    Points second = Grid();
    for (P& p : second)
        p.z += 0.4f; // 10 pixels higher
    openFrames({Grid(), second});
    press(GridPixel(6));
    move(GridPixel(6) + QPoint(5, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 5));
    main().tmrPlayTimer(); // playback steps on between two moves
    ASSERT_EQ(state.document.currentFrame, 1);
    const float z = point(6).z;
    move(GridPixel(6) + QPoint(8, 0));
    EXPECT_EQ(point(6).x, 1.0f); // taken as it stands, not thrown to frame 0's place
    EXPECT_NEAR(point(6).z, z, 1e-6);
    move(GridPixel(6) + QPoint(11, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 3));
    release(GridPixel(6) + QPoint(11, 0));
    EXPECT_EQ(state.document.frames[0][6].x, DraggedX(1.0f, 5));
}

TEST_F(View, ADragEndsWhenTheDeleteQuestionOpensUnderIt) {
    Points second = Grid();
    for (P& p : second)
        p.z += 0.4f;
    openFrames({Grid(), second, Grid()});
    press(GridPixel(6));
    move(GridPixel(6) + QPoint(5, 0));
    // Escape during the drag deletes frame 1; the question takes the mouse,
    // so the drag ends there and the release goes to the box.
    prompts.answers = {Answer::OK};
    keyDown(Qt::Key_Escape);
    keyUp(Qt::Key_Escape);
    ASSERT_EQ(state.document.frames.size(), 2u);
    ASSERT_EQ(state.document.currentFrame, 0);
    EXPECT_FALSE(state.gesture.mouseButtonDown);
    // The same index now holds the old second frame; later moves leave it be.
    move(GridPixel(6) + QPoint(8, 0));
    EXPECT_EQ(point(6).x, 1.0f);
    EXPECT_NEAR(point(6).z, 2.4f, 1e-6);
    release(GridPixel(6) + QPoint(8, 0));
    // A new drag takes the points as they stand.
    press(pixelOf(6));
    move(pixelOf(6) + QPoint(2, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 2));
    release(pixelOf(6));
}

TEST_F(View, AGestureEndsAsAReleaseWouldWhenSomethingTakesTheMouse) {
    const auto sendPlainMove = [this](QPoint at) {
        QMouseEvent plain(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &plain);
    };
    const struct {
        const char* name;
        Qt::MouseButton button;
        std::function<void()> interrupt;
    } cases[] = {
        {"a box opens", Qt::LeftButton,
         [this] {
             prompts.answers = {Answer::Cancel};
             keyDown(Qt::Key_Escape); // "Delete current frame?"
             keyUp(Qt::Key_Escape);
         }},
        {"a box opens during a turn", Qt::RightButton,
         [this] {
             prompts.answers = {Answer::Cancel};
             keyDown(Qt::Key_Escape);
             keyUp(Qt::Key_Escape);
         }},
        {"a modal window blocks the main window", Qt::RightButton,
         [this] {
             QEvent blocked(QEvent::WindowBlocked);
             QApplication::sendEvent(&main(), &blocked);
         }},
        {"the view loses the mouse grab", Qt::LeftButton,
         [this] {
             QEvent ungrab(QEvent::UngrabMouse);
             QApplication::sendEvent(view(), &ungrab);
         }},
        {"a move comes with no button held", Qt::LeftButton,
         [&] { sendPlainMove(GridPixel(6) + QPoint(9, 9)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openFrames({Grid(), Grid()});
        click(GridPixel(6));
        // A drag of point 6, or a turn of it by 4 degrees about point 7.
        const QPoint at = GridPixel(c.button == Qt::LeftButton ? 6 : 7);
        press(at, c.button);
        move(at + QPoint(4, 0));
        const Frame moved = frame();
        ASSERT_NE(moved[6].x, 1.0f);
        c.interrupt();
        EXPECT_FALSE(state.gesture.mouseButtonDown);
        EXPECT_FALSE(view()->testAttribute(Qt::WA_SetCursor)); // the cursor shows again
        // The drag origins are where the points stand, as after a release.
        EXPECT_EQ(point(6).originX, moved[6].x);
        EXPECT_EQ(point(6).originZ, moved[6].z);
        // Plain moves afterwards move nothing.
        sendPlainMove(GridPixel(6) + QPoint(30, 12));
        EXPECT_EQ(point(6).x, moved[6].x);
        EXPECT_EQ(point(6).z, moved[6].z);
        QTest::mouseRelease(view(), c.button, {}, GridPixel(6) + QPoint(30, 12));
        EXPECT_EQ(state.document.frames.size(), 2u);
        prompts.log.clear();
    }
}

TEST_F(View, TheZKeyArmsThePanOnlyWithoutCtrlAndIsNeverTypedIntoTheFrameBox) {
    openFrames({Grid(), Grid(), Grid(), Grid(), Grid()});
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QLineEdit* box = main().edtFrame;
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->setText("5");
    ASSERT_EQ(state.document.currentFrame, 4);

    // Ctrl+Z is another key's: no pan, and no Z in the box.
    QTest::keyPress(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(state.gesture.panKeyDown);
    QTest::keyRelease(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(box->text().contains('z', Qt::CaseInsensitive));
    box->setText("5");

    // Z, also with Shift, arms the pan and leaves the box as it was.
    for (Qt::KeyboardModifiers shift :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::keyPress(box, Qt::Key_Z, shift);
        QTest::keyPress(box, Qt::Key_Z, shift); // again, still held
        EXPECT_TRUE(state.gesture.panKeyDown);
        EXPECT_EQ(box->text(), "5");
        QTest::keyRelease(box, Qt::Key_Z, shift);
        EXPECT_FALSE(state.gesture.panKeyDown);
    }
    EXPECT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();

    // The release of Z goes elsewhere once the window is no longer active.
    QTest::keyPress(box, Qt::Key_Z);
    QEvent deactivated(QEvent::WindowDeactivate);
    QApplication::sendEvent(&main(), &deactivated);
    EXPECT_FALSE(state.gesture.panKeyDown);

    // A press on a point picks and drags it.
    click(GridPixel(6));
    EXPECT_EQ(selected(), std::vector<int>{6});
    press(GridPixel(6));
    move(GridPixel(6) + QPoint(3, 0));
    EXPECT_EQ(point(6).x, DraggedX(1.0f, 3));
    release(GridPixel(6) + QPoint(3, 0));
}

TEST_F(View, TheSelectionLiesAboveTheGroundLineUntilTheNextRedraw) {
    openFrames({{{0.0f, 0, 0.0f}, {-3.0f, 0, 3.0f}}}); // point 0 sits on the ground at (137, 201)
    EXPECT_EQ(picture().pixel(136, 201), clBlue);
    clickListEntry(0);
    EXPECT_EQ(picture().pixel(136, 201), clYellow);
    EXPECT_EQ(picture().pixel(136, 200), clYellow);
    keyDown(Qt::Key_Z);
    press(kEmpty);
    move(kEmpty + QPoint(1, 0));
    release(kEmpty + QPoint(1, 0));
    keyUp(Qt::Key_Z);
    EXPECT_EQ(picture().pixel(137, 201), clBlue);
    EXPECT_EQ(picture().pixel(137, 200), clYellow);
}

TEST_F(View, ARaggedDocumentIsDrawnPickedAndDraggedWithinEachFrame) {
    Points three = {{1.0f, 0, 2.0f}, {-1.0f, 0, 2.0f}, {2.0f, 0, 1.0f}};
    openFrames({Grid(), three, {}});
    ASSERT_EQ(main().lstItems->count(), 20);
    click(GridPixel(2));
    click(GridPixel(10), Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::vector<int>{2, 10}));

    main().trcFrame->setValue(1); // three points; entry 10 has none here
    EXPECT_EQ(CountOf(picture(), clYellow), 16);
    press(QPoint(87, 176)); // point 2 of this frame: selected, so the selection stays
    EXPECT_EQ(selected(), (std::vector<int>{2, 10}));
    move(QPoint(92, 176));
    EXPECT_EQ(point(2).x, DraggedX(2.0f, 5));
    release(QPoint(92, 176));
    press(QPoint(137, 201), Qt::RightButton);
    move(QPoint(147, 201));
    release(QPoint(147, 201), Qt::RightButton);
    EXPECT_EQ(state.document.frames[1].size(), 3u);
    click(QPoint(112, 151), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2, 10}));

    main().trcFrame->setValue(2); // no points at all
    EXPECT_EQ(CountOf(picture(), clYellow), 0);
    press(QPoint(112, 151));
    move(QPoint(120, 151));
    release(QPoint(120, 151));
    EXPECT_TRUE(selected().empty());
    clickListEntry(5);
    EXPECT_TRUE(state.document.frames[2].empty());

    // The other way round: a short first frame gives a short list, and points
    // of a longer frame beyond it cannot be picked.
    openFrames({three, Grid()});
    ASSERT_EQ(main().lstItems->count(), 3);
    main().trcFrame->setValue(1);
    click(GridPixel(10));
    EXPECT_TRUE(selected().empty());
    click(GridPixel(1));
    EXPECT_EQ(selected(), std::vector<int>{1});
    press(GridPixel(1));
    move(GridPixel(1) + QPoint(0, 5));
    release(GridPixel(1) + QPoint(0, 5));
    EXPECT_EQ(point(1).z, DraggedZ(1.0f, 5));
    EXPECT_TRUE(prompts.log.empty());
}

} // namespace
} // namespace qfa::test
