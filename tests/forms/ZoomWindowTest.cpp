// The growing view on the real main window: a resizable window, zoom by wheel
// and keys, fit, box selection, select all, the window's place kept per user,
// and drawing at a device pixel ratio of 2.

#include "EditorFixture.h"

#include "forms/ImageView.h"
#include "forms/Placement.h"
#include "forms/UserSettings.h"
#include "view/Projection.h"
#include "view/Zoom.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace qfa::test {
namespace {

class ZoomWindow : public EditorFixture {
protected:
    ImageView* view() { return main().imgMain; }
    const Frame& frame() {
        return state.document.frames[static_cast<size_t>(state.document.currentFrame)];
    }
    // Where the view draws point i of the current frame now.
    QPoint pixelOf(size_t i) {
        const ScreenPoint p = PointToScreen(frame()[i], state.view);
        return QPoint(p.X, p.Y);
    }
    void wheel(QPoint at, int angleDelta) {
        QWheelEvent event(QPointF(at), QPointF(view()->mapToGlobal(at)), QPoint(),
                          QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view(), &event);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    void resizeTo(int w, int h) {
        main().resize(w, h);
        QApplication::processEvents();
    }
    QString zoomShown() { return main().sttZoom->text(); }
    long boxPixels() {
        const Canvas& p = view()->picture;
        return std::count(p.pixels.begin(), p.pixels.end(), clBox);
    }
};

TEST_F(ZoomWindow, TheViewTakesTheRoomTheWindowGainsAndTheBarsStayAtTheBottom) {
    openGrid();
    TfrmMain& w = main();
    const Canvas first = view()->picture;
    const QRect list = w.lstItems->geometry(), track = w.trcFrame->geometry();
    const QRect play = w.btnPlay->geometry(), help = w.btnHelp->geometry();
    const QRect status = w.sttBottom->geometry();

    resizeTo(1000, 700);
    const int dw = 1000 - 394, dh = 700 - 384;
    EXPECT_EQ(w.imgMain->geometry(), QRect(134, 64, 257 + dw, 241 + dh));
    EXPECT_EQ(w.lstItems->geometry(), list.adjusted(0, 0, 0, dh));
    EXPECT_EQ(w.trcFrame->geometry(), track.translated(0, dh).adjusted(0, 0, dw, 0));
    EXPECT_EQ(w.btnPlay->geometry(), play.translated(dw, dh));
    EXPECT_EQ(w.btnHelp->geometry(), help.translated(dw, 0)); // the toolbar stays on top
    EXPECT_EQ(w.sttBottom->geometry(), QRect(0, 700 - status.height(), 1000, status.height()));
    EXPECT_EQ(state.view.width, 257 + dw);
    EXPECT_EQ(state.view.height, 241 + dh);

    // The origin 120 pixels left of the right edge and 40 above the bottom.
    const Canvas& grown = view()->picture;
    ASSERT_EQ(grown.width, 257 + dw);
    ASSERT_EQ(grown.height, 241 + dh);
    EXPECT_EQ(grown.pixel(0, 241 + dh - 40), clBlue);
    for (int i = 0; i < 20; ++i) {
        const QPoint at = GridPixel(i) + QPoint(dw, dh);
        EXPECT_EQ(pixelOf(static_cast<size_t>(i)), at) << i;
        EXPECT_EQ(grown.pixel(at.x(), at.y()), i < 16 ? clRed : clGreen) << i;
    }

    // A drag lands on the pixel under the cursor.
    const QPoint from = pixelOf(6), to = from + QPoint(-230, -170);
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view(), to);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    EXPECT_LE((pixelOf(6) - to).manhattanLength(), 1);
    w.history->undo();

    // Back at the first size, the picture is the first one, pixel for pixel.
    resizeTo(394, 384);
    w.lstItems->clearSelection();
    EXPECT_EQ(view()->picture.pixels, first.pixels);
    // The first size is also the smallest, and the window can be maximised.
    resizeTo(200, 100);
    EXPECT_EQ(w.size(), QSize(394, 384));
    w.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_GT(w.width(), 700);
    EXPECT_GT(w.height(), 700);
    EXPECT_EQ(state.view.width, w.imgMain->width());
    EXPECT_EQ(view()->picture.height, w.imgMain->height());
}

TEST_F(ZoomWindow, TheWheelZoomsAboutTheCursorAStepANotch) {
    openGrid();
    resizeTo(900, 700);
    EXPECT_EQ(zoomShown(), "100 %");
    const QPoint at = pixelOf(7);
    const std::pair<float, float> under = ScreenToPlane(at.x(), at.y(), state.view);
    const auto stillUnder = [&] {
        const ScreenPoint p = PlaneToScreen(under.first, under.second, state.view);
        return std::abs(p.X - at.x()) <= 1 && std::abs(p.Y - at.y()) <= 1;
    };
    wheel(at, 120);
    EXPECT_EQ(state.view.zoomStep, 1);
    EXPECT_EQ(zoomShown(), "119 %");
    EXPECT_TRUE(stillUnder());
    // A high-resolution wheel: three parts of a notch make one step.
    wheel(at, 40);
    wheel(at, 40);
    EXPECT_EQ(state.view.zoomStep, 1);
    wheel(at, 40);
    EXPECT_EQ(state.view.zoomStep, 2);
    for (int i = 0; i < 30; ++i)
        wheel(at, 120);
    EXPECT_EQ(zoomShown(), "1600 %");
    EXPECT_TRUE(stillUnder());
    // Point 7's square is still under the cursor, 6 x 6 as ever, and a press
    // there picks it.
    EXPECT_LE((pixelOf(7) - at).manhattanLength(), 2);
    QTest::mouseClick(view(), Qt::LeftButton, {}, at);
    EXPECT_EQ(selected(), std::vector<int>{7});
    wheel(at, -120 * 40);
    EXPECT_EQ(zoomShown(), "25 %");
    EXPECT_TRUE(stillUnder());

    // Not while the mouse holds points: its pixels are those of the zoom of
    // its press. Nothing is owed afterwards either.
    const QPoint seven = pixelOf(7);
    QTest::mousePress(view(), Qt::LeftButton, {}, seven);
    wheel(seven, 60);
    wheel(seven, 120);
    key(Qt::Key_F);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoomShown(), "25 %");
    QTest::mouseRelease(view(), Qt::LeftButton, {}, seven);
    wheel(seven, 60);
    EXPECT_EQ(zoomShown(), "25 %");
}

TEST_F(ZoomWindow, TheKeysZoomAboutTheMiddleResetAndFitWhereverTheFocusIs) {
    openGrid(3);
    TfrmMain& w = main();
    w.edtFrame->setFocus();
    const QString frameText = w.edtFrame->text();
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(zoomShown(), "141 %");
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomShown(), "119 %");
    key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(zoomShown(), "141 %");
    key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(zoomShown(), "119 %");
    w.lstItems->setFocus();
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoomShown(), "100 %");
    EXPECT_EQ(state.view.viewOffsetX, 0);
    EXPECT_EQ(state.view.viewOffsetY, 0);

    // F: the largest step at which every point of every frame fits, centred.
    w.edtFrame->setFocus();
    key(Qt::Key_F);
    EXPECT_EQ(w.edtFrame->text(), frameText); // not typed into the frame box
    EXPECT_NE(state.view.zoomStep, 0);
    EXPECT_EQ(zoomShown(), QString::fromStdString(ZoomText(state.view.zoomStep)));
    const auto inside = [&](const ViewState& v) {
        for (const Frame& f : state.document.frames)
            for (const threeval& p : f) {
                const ScreenPoint s = PointToScreen(p, v);
                if (s.X - 3 < kFitMargin || s.Y - 3 < kFitMargin ||
                    s.X + 2 >= v.width - kFitMargin || s.Y + 2 >= v.height - kFitMargin)
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(inside(state.view));
    // At the next step no pan could fit them: the step F chose is the largest.
    ViewState larger = state.view;
    larger.zoomStep += 1;
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (const Frame& f : state.document.frames)
        for (const threeval& p : f) {
            const ScreenPoint s = PointToScreen(p, larger);
            left = std::min<int64_t>(left, s.X);
            right = std::max<int64_t>(right, s.X);
            top = std::min<int64_t>(top, s.Y);
            bottom = std::max<int64_t>(bottom, s.Y);
        }
    EXPECT_TRUE(right - left + 6 > larger.width - 2 * kFitMargin ||
                bottom - top + 6 > larger.height - 2 * kFitMargin);
    // In a grown window F fits again, larger.
    const int32_t small = state.view.zoomStep;
    resizeTo(1200, 900);
    key(Qt::Key_F);
    EXPECT_GT(state.view.zoomStep, small);
    EXPECT_TRUE(inside(state.view));
}

std::vector<QString> gMessages; // what Qt said while a test listened

void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    gMessages.push_back(text);
}

// "+" is a shifted key on a US keyboard: Ctrl+Shift+"=" comes as the key "+"
// with Ctrl and Shift. Each zoom key zooms once wherever the focus is, and Qt
// never finds two shortcuts for one press.
TEST_F(ZoomWindow, CtrlPlusZoomsInAlsoAsAShiftedKeyAndNoZoomKeyIsAmbiguous) {
    openGrid(3);
    TfrmMain& w = main();
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* zoom;
    };
    const Press presses[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "119 %"},
        {Qt::Key_Equal, Qt::ControlModifier, "141 %"},
        {Qt::Key_Plus, Qt::ControlModifier, "168 %"},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "200 %"},
        {Qt::Key_Minus, Qt::ControlModifier, "168 %"},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "141 %"},
        {Qt::Key_0, Qt::ControlModifier, "100 %"},
    };
    gMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    for (QWidget* focus : std::initializer_list<QWidget*>{view(), w.edtFrame, w.lstItems}) {
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        const QString frameText = w.edtFrame->text();
        for (const Press& p : presses) {
            key(p.key, p.modifiers);
            EXPECT_EQ(zoomShown(), p.zoom) << focus->metaObject()->className() << ", key " << p.key
                                           << " with " << p.modifiers.toInt();
        }
        EXPECT_EQ(w.edtFrame->text(), frameText) << "nothing typed into the frame box";
    }
    qInstallMessageHandler(previous);
    for (const QString& message : gMessages)
        EXPECT_FALSE(message.contains("Ambiguous")) << message.toStdString();
}

// A load keeps the zoom and sets the pan to 0. Where the first frame would
// then stand beside the view, the pan centres it; where it lies inside, or at
// 100 %, the pan stays at 0.
TEST_F(ZoomWindow, ALoadAtAnotherZoomCentresAFirstFrameThatWouldLeaveTheView) {
    openGrid(3);
    // A small figure far to the right of the origin: 20 points within a unit.
    std::string far;
    for (int i = 0; i < 20; ++i)
        far += std::to_string(i + 1) + "\r\n" + std::to_string(-30 - (i % 5) * 0.2) + "\r\n0\r\n" +
               std::to_string(0.2 * (i / 5)) + "\r\n";
    writeGameFile("anims/far.qfa", far + "ENDFILE");
    struct Case {
        const char* what;
        int step;
        const char* file;
        bool centred;
    } cases[] = {
        {"the grid at 400 % reaches beyond the view", 8, "anims/grid.qfa", true},
        {"the grid at 25 % lies inside", -8, "anims/grid.qfa", false},
        {"a figure far to the right at 25 %", -8, "anims/far.qfa", true},
        {"a figure far to the right at 400 %", 8, "anims/far.qfa", true},
        {"at 100 % the pan stays at 0", 0, "anims/far.qfa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main().ZoomTo(c.step, ViewCentre(state.view));
        ASSERT_EQ(state.view.zoomStep, c.step);
        open(c.file);
        EXPECT_EQ(state.view.zoomStep, c.step) << "the zoom stays";
        EXPECT_EQ(zoomShown(), QString::fromStdString(ZoomText(c.step)));
        if (!c.centred) {
            EXPECT_EQ(state.view.viewOffsetX, 0);
            EXPECT_EQ(state.view.viewOffsetY, 0);
            continue;
        }
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (size_t i = 0; i < frame().size(); ++i) {
            const QPoint p = pixelOf(i);
            left = std::min(left, p.x() - 3);
            top = std::min(top, p.y() - 3);
            right = std::max(right, p.x() + 2);
            bottom = std::max(bottom, p.y() + 2);
        }
        EXPECT_LE(std::abs(left - (view()->width() - 1 - right)), 1);
        EXPECT_LE(std::abs(top - (view()->height() - 1 - bottom)), 1);
        if (right - left < view()->width() && bottom - top < view()->height()) {
            EXPECT_GE(left, 0);
            EXPECT_GE(top, 0);
        }
    }
}

TEST_F(ZoomWindow, DragsAndNudgesMoveByThePixelsOfTheZoom) {
    openGrid();
    TfrmMain& w = main();
    w.ZoomTo(4, ViewCentre(state.view)); // 200 %: 0.02 of a unit a pixel
    const threeval before = frame()[6];
    const QPoint from = pixelOf(6);
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view(), from + QPoint(-10, 5));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(-10, 5));
    EXPECT_FLOAT_EQ(frame()[6].x, before.x + 0.2f);
    EXPECT_FLOAT_EQ(frame()[6].z, before.z - 0.1f);
    EXPECT_LE((pixelOf(6) - (from + QPoint(-10, 5))).manhattanLength(), 1);
    const float x = frame()[6].x;
    key(Qt::Key_Left);
    EXPECT_FLOAT_EQ(frame()[6].x, x + 0.02f);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(frame()[6].x, x + 0.22f);
}

TEST_F(ZoomWindow, ABoxSelectsThePointsInsideAndCtrlAddsThem) {
    openGrid();
    TfrmMain& w = main();
    const int steps = w.history->count();
    const std::vector<Frame> frames = state.document.frames;
    QTest::mouseClick(view(), Qt::LeftButton, {}, GridPixel(19));
    ASSERT_EQ(selected(), std::vector<int>{19});

    // Empty space beside point 6; within 3 pixels no band shows.
    const QPoint start = GridPixel(6) + QPoint(-12, 12);
    QTest::mousePress(view(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(selected().empty()); // a press on empty space clears, as ever
    QTest::mouseMove(view(), start + QPoint(3, -3));
    EXPECT_EQ(boxPixels(), 0);
    // Around points 6, 7, 11 and 12.
    const QPoint end = GridPixel(12) + QPoint(4, -4);
    QTest::mouseMove(view(), end);
    EXPECT_GT(boxPixels(), 0);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, end);
    EXPECT_EQ(selected(), (std::vector<int>{6, 7, 11, 12}));
    EXPECT_EQ(boxPixels(), 0);
    for (int i : {6, 7, 11, 12})
        EXPECT_EQ(view()->picture.pixel(GridPixel(i).x(), GridPixel(i).y()), clYellow) << i;

    // With Ctrl the box adds to the selection, in any direction.
    const QPoint far = GridPixel(3) + QPoint(12, 12);
    QTest::mousePress(view(), Qt::LeftButton, Qt::ControlModifier, far);
    QTest::mouseMove(view(), GridPixel(8) - QPoint(4, 4));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::ControlModifier, GridPixel(8) - QPoint(4, 4));
    EXPECT_EQ(selected(), (std::vector<int>{3, 6, 7, 8, 11, 12}));

    // Not an edit: no step of the history, no "*", no point moved.
    EXPECT_EQ(w.history->count(), steps);
    EXPECT_FALSE(shownTitle().endsWith("*"));
    EXPECT_EQ(state.document.frames.size(), frames.size());
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(state.document.frames[0][i].x, frames[0][i].x) << i;
        EXPECT_EQ(state.document.frames[0][i].z, frames[0][i].z) << i;
    }
    // A box that lost the mouse selects nothing and leaves no band.
    QTest::mousePress(view(), Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseMove(view(), end);
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(view(), &ungrab);
    EXPECT_EQ(selected(), (std::vector<int>{3, 6, 7, 8, 11, 12}));
    EXPECT_EQ(boxPixels(), 0);
}

TEST_F(ZoomWindow, CtrlASelectsEveryPointOnlyWhileTheViewHasTheFocus) {
    openGrid();
    TfrmMain& w = main();
    w.edtFrame->setFocus();
    w.edtFrame->setText("1");
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(selected().empty()); // the frame box's own select-all
    EXPECT_EQ(w.edtFrame->selectedText(), "1");

    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(20, 20)); // gives the view the keys
    ASSERT_EQ(QApplication::focusWidget(), view());
    const int steps = w.history->count();
    key(Qt::Key_A, Qt::ControlModifier);
    std::vector<int> all(20);
    for (int i = 0; i < 20; ++i)
        all[static_cast<size_t>(i)] = i;
    EXPECT_EQ(selected(), all);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(view()->picture.pixel(GridPixel(i).x(), GridPixel(i).y()), clYellow) << i;
    EXPECT_EQ(w.history->count(), steps);
    EXPECT_FALSE(shownTitle().endsWith("*"));
    // The drag origins are taken: a drag of one point moves all twenty alike.
    const QPoint from = GridPixel(0);
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view(), from + QPoint(5, 0));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, from + QPoint(5, 0));
    for (int i = 0; i < 20; ++i)
        EXPECT_LE((pixelOf(static_cast<size_t>(i)) - GridPixel(i) - QPoint(5, 0)).manhattanLength(),
                  1)
            << i;
}

TEST_F(ZoomWindow, TheWindowsPlaceAndZoomComeBackAtTheNextStartAndOptionsIniStaysAsItWas) {
    writeStandardGame();
    const std::string options = ReadFile(dir.path("options.ini"));
    start();
    main().setGeometry(QRect(40, 50, 600, 450));
    main().ZoomTo(3, {100, 100});
    main().close();
    EXPECT_EQ(ReadFile(dir.path("options.ini")), options);
    const WindowPlace kept = LoadWindowPlace();
    EXPECT_EQ(kept.geometry, QRect(40, 50, 600, 450));
    EXPECT_FALSE(kept.maximized);
    EXPECT_EQ(kept.zoomStep, 3);

    forms = Forms{};
    state = MainState{};
    start();
    EXPECT_EQ(main().geometry(), QRect(40, 50, 600, 450));
    EXPECT_EQ(state.view.zoomStep, 3);
    EXPECT_EQ(zoomShown(), "168 %");
    EXPECT_EQ(state.view.width, 257 + 600 - 394);

    // Maximised, then a place on a screen that is gone: back onto this one.
    main().showMaximized();
    QApplication::processEvents();
    main().close();
    EXPECT_TRUE(LoadWindowPlace().maximized);
    EXPECT_EQ(LoadWindowPlace().geometry, QRect(40, 50, 600, 450));
    SaveWindowPlace({QRect(5000, -3000, 700, 500), false, 99});
    forms = Forms{};
    state = MainState{};
    start();
    const QRect screen = main().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main().geometry())) << main().geometry().x();
    EXPECT_EQ(main().size(), QSize(700, 500));
    EXPECT_EQ(state.view.zoomStep, 0); // no such step: 100 %
    EXPECT_EQ(ReadFile(dir.path("options.ini")), options);
}

TEST(PlaceOnScreens, PutsAWindowOnAScreenThatExists) {
    const QList<QRect> one = {QRect(0, 0, 1920, 1040)};
    const QList<QRect> two = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize minimum(394, 384);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        {"where it was", QRect(100, 80, 800, 600), one, QRect(100, 80, 800, 600)},
        {"on the second screen", QRect(2000, 50, 900, 700), two, QRect(2000, 50, 900, 700)},
        {"the second screen is gone: centred on the first", QRect(2000, 50, 900, 700), one,
         QRect(510, 170, 900, 700)},
        {"sticking out: moved in", QRect(1500, 900, 800, 600), one, QRect(1120, 440, 800, 600)},
        {"mostly on the second: moved into it", QRect(1800, 100, 900, 500), two,
         QRect(1920, 100, 900, 500)},
        {"larger than the screen: its size", QRect(-10, -10, 4000, 3000), one,
         QRect(0, 0, 1920, 1040)},
        {"smaller than the first size: the first size", QRect(10, 10, 100, 100), one,
         QRect(10, 10, 394, 384)},
        {"nothing kept", QRect(), one, QRect()},
        {"no screens", QRect(0, 0, 500, 500), {}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.saved, minimum, c.screens), c.placed) << c.what;
}

// At a device pixel ratio of 2 the view shows a picture drawn at that
// resolution, not the picture of ratio 1 scaled up. The ratio comes from
// QT_SCALE_FACTOR, read when the application starts, so the test runs itself
// again in a child with it set.
TEST_F(ZoomWindow, AtAPixelRatioOfTwoTheViewShowsThePictureDrawnAtDeviceResolution) {
    if (!qEnvironmentVariableIsSet("QFA_TEST_AT_RATIO_TWO")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "2");
        env.insert("QFA_TEST_AT_RATIO_TWO", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ZoomWindow.AtAPixelRatioOfTwo*"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    openGrid();
    ASSERT_EQ(view()->devicePixelRatioF(), 2.0);
    // A turn leaves the cross, a click selects point 6.
    QTest::mouseClick(view(), Qt::RightButton, {}, QPoint(60, 60));
    QTest::mouseClick(view(), Qt::LeftButton, {}, GridPixel(6));
    ASSERT_EQ(selected(), std::vector<int>{6});
    // The view grabbed as the screen shows it, against the scene drawn here
    // at that resolution, with the selection over it as a click shows it.
    const auto differing = [&] {
        const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), QSize(2 * state.view.width, 2 * state.view.height));
        ViewState direct = state.view;
        EXPECT_EQ(direct.pixelRatio, 2);
        PaintScene(direct, state.document, state.gesture, main().CurrentSelection(),
                   main().onionSkin());
        const Canvas& expected = direct.sceneBitmap;
        if (expected.width != shown.width() || expected.height != shown.height())
            return -1L;
        long count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) != expected.pixel(x, y);
        return count;
    };
    main().RedrawScene();
    EXPECT_EQ(differing(), 0);
    // Lines one device pixel wide: the ground is one device row, not two.
    const QImage shown = view()->grab().toImage();
    const int ground = 2 * PlaneToScreen(0, 0, state.view).Y;
    EXPECT_EQ(shown.pixel(5, ground), clBlue);
    EXPECT_EQ(shown.pixel(5, ground + 1), clWhite);
    // A zoom that is no power of two, and a larger window.
    main().ZoomTo(5, {150, 150});
    EXPECT_EQ(differing(), 0);
    main().resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(differing(), 0);
    // Picking is in view pixels as ever.
    QTest::mouseClick(view(), Qt::LeftButton, {}, pixelOf(12));
    EXPECT_EQ(selected(), std::vector<int>{12});
}

} // namespace
} // namespace qfa::test
