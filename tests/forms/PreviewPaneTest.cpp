// The 3-D preview pane on the real widgets: a drag turns the camera, a
// double-click brings back the first picture, the wheel moves in by notches.

#include "forms/PreviewPane.h"
#include "forms/ImageView.h"

#include "document/TextFormat.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qfa {
namespace {

Document Walk() {
    const std::string demo = std::string(QFA_SOURCE_DIR) + "/demo/";
    Document skeleton, d;
    EXPECT_TRUE(ReadObjectFile(skeleton, demo + "objects/trovak.qf", LoadMode::Skeleton));
    EXPECT_TRUE(ReadObjectFile(d, demo + "anims/walk.qfa", LoadMode::Document));
    d.skeletonConstraints = skeleton.skeletonConstraints;
    d.currentFrame = 5;
    return d;
}

struct Pane {
    PreviewPane pane;
    Pane() {
        pane.resize(480, 270);
        pane.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    QWidget* view() { return pane.image(); }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view(), (from + to) / 2);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    }
    void turnWheel(int angleDelta) {
        const QPointF at(100, 100);
        QWheelEvent event(at, pane.mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &event);
    }
    std::vector<Color> pixels() const { return pane.picture().pixels; }
};

TEST(PreviewPane, ShowsTheFrameAndSaysWhatTheMouseDoes) {
    Pane p;
    const Canvas blank = p.pane.picture(); // the grid alone
    EXPECT_EQ(blank.width, p.view()->width() * p.pane.image()->pixelRatio());
    const Document d = Walk();
    p.pane.showFrame(d, Selection(20, false));
    EXPECT_TRUE(p.pixels() != blank.pixels);
    // Another frame, another picture; the same frame, the same one.
    const std::vector<Color> frame6 = p.pixels();
    Document next = d;
    next.currentFrame = 12;
    p.pane.showFrame(next, Selection(20, false));
    EXPECT_TRUE(p.pixels() != frame6);
    p.pane.showFrame(d, Selection(20, false));
    EXPECT_TRUE(p.pixels() == frame6);
    // The selection as the other views show it.
    Selection head(20, false);
    head[11] = true;
    EXPECT_EQ(std::count(frame6.begin(), frame6.end(), clYellow), 0);
    p.pane.showFrame(d, head);
    const std::vector<Color> selected = p.pixels();
    EXPECT_GT(std::count(selected.begin(), selected.end(), clYellow), 0);
    EXPECT_EQ(p.pane.toolTip().toStdString(),
              "3-D preview: drag to turn, wheel to zoom, double-click to reset");
}

TEST(PreviewPane, ADragTurnsTheFigureAndADoubleClickBringsBackTheFirstPicture) {
    Pane p;
    const Document d = Walk();
    p.pane.showFrame(d, Selection(20, false));
    const std::vector<Color> first = p.pixels();
    const OrbitCamera start = p.pane.camera();

    p.drag({200, 100}, {260, 130});
    EXPECT_EQ(p.pane.camera(), OrbitedBy(start, 60, 30));
    EXPECT_TRUE(p.pixels() != first);
    // The pane keeps the camera through later frames.
    p.pane.showFrame(d, Selection(20, false));
    EXPECT_EQ(p.pane.camera(), OrbitedBy(start, 60, 30));

    // Back at the press within one drag: back to the camera of the press.
    QTest::mousePress(p.view(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(p.view(), {300, 10});
    QTest::mouseMove(p.view(), {100, 100});
    QTest::mouseRelease(p.view(), Qt::LeftButton, {}, {100, 100});
    EXPECT_EQ(p.pane.camera(), OrbitedBy(start, 60, 30));

    // A move with no button does nothing; nor does the right button.
    QTest::mouseMove(p.view(), {10, 10});
    QTest::mousePress(p.view(), Qt::RightButton, {}, {100, 100});
    QTest::mouseMove(p.view(), {200, 200});
    QTest::mouseRelease(p.view(), Qt::RightButton, {}, {200, 200});
    EXPECT_EQ(p.pane.camera(), OrbitedBy(start, 60, 30));

    p.turnWheel(240);
    QTest::mouseDClick(p.view(), Qt::LeftButton, {}, {150, 150});
    EXPECT_EQ(p.pane.camera(), OrbitCamera{});
    EXPECT_TRUE(p.pixels() == first); // pixel for pixel
}

TEST(PreviewPane, TheWheelMovesInAndOutByWholeNotches) {
    Pane p;
    p.pane.showFrame(Walk(), Selection(20, false));
    const std::vector<Color> first = p.pixels();
    const float distance = p.pane.camera().distance;

    p.turnWheel(60); // half a notch (a touchpad): nothing yet
    EXPECT_EQ(p.pane.camera().distance, distance);
    EXPECT_TRUE(p.pixels() == first);
    p.turnWheel(60);
    EXPECT_EQ(p.pane.camera(), ZoomedBy(OrbitCamera{}, 1));
    EXPECT_TRUE(p.pixels() != first);
    p.turnWheel(-240);
    EXPECT_EQ(p.pane.camera().distance, ZoomedBy(ZoomedBy(OrbitCamera{}, 1), -2).distance);
    EXPECT_GT(p.pane.camera().distance, distance);
}

// A frame that came while the pane was hidden shows when it is shown again.
TEST(PreviewPane, AHiddenPaneShowsTheLatestFrameWhenShown) {
    Pane p;
    Document d = Walk();
    p.pane.showFrame(d, Selection(20, false));
    const std::vector<Color> frame6 = p.pixels();
    p.pane.hide();
    d.currentFrame = 12;
    p.pane.showFrame(d, Selection(20, false));
    EXPECT_TRUE(p.pixels() == frame6);
    p.pane.show();
    EXPECT_TRUE(p.pixels() != frame6);

    Canvas expected;
    PaintPreview(expected, p.view()->width(), p.view()->height(), p.pane.image()->pixelRatio(), d,
                 Selection(20, false), OrbitCamera{});
    EXPECT_TRUE(p.pixels() == expected.pixels);
}

} // namespace
} // namespace qfa
