// The views on the real main window: the three layouts, a drag and a nudge
// in the front and top views, each view's own zoom, and a second click that
// picks the next of several points on one pixel.

#include "EditorFixture.h"

#include "forms/ImageView.h"
#include "forms/PreviewPane.h"
#include "forms/UserSettings.h"
#include "forms/ViewPanel.h"
#include "platform/Conversions.h"
#include "view/Layouts.h"
#include "view/Projection.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <bit>
#include <string>

namespace qfa::test {
namespace {

// 20 points: point i at x = 2 - i % 5, y = 0.4 (i % 5) - 0.8 + 0.1 (i / 5),
// z = 1 + i / 5. Points 0 and 1 share x and z (they lie on one pixel of the
// side view) and differ in y, as a figure's left and right hips do.
std::string DepthAnimation() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        const float x = i == 1 ? 2.0f : 2.0f - static_cast<float>(i % 5);
        const float y = 0.4f * static_cast<float>(i % 5) - 0.8f + 0.1f * static_cast<float>(i / 5);
        const float z = 1.0f + static_cast<float>(i / 5);
        text += std::to_string(i + 1) + "\r\n" + FloatToStr(x) + "\r\n" + FloatToStr(y) + "\r\n" +
                FloatToStr(z) + "\r\n";
    }
    return text + "ENDFILE";
}

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// x, y and z of every point of the first frame.
std::vector<float> Coordinates(const Document& document) {
    std::vector<float> all;
    for (const threeval& p : document.frames.at(0))
        all.insert(all.end(), {p.x, p.y, p.z});
    return all;
}

class ViewLayouts : public EditorFixture {
protected:
    void openDepth() {
        writeStandardGame();
        state.recoveryDir = dir.path("recovery");
        start();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        writeGameFile("anims/depth.qfa", DepthAnimation());
        open("anims/depth.qfa");
        ASSERT_TRUE(prompts.log.empty()) << prompts.log.front().text.toStdString();
    }
    ViewPanel& panel(size_t i) { return *main().viewPanels().at(i); }
    ImageView* image(size_t i) { return panel(i).image(); }
    threeval& point(size_t i) {
        return state.document.frames[static_cast<size_t>(state.document.currentFrame)][i];
    }
    // Where view `v` draws point i now.
    QPoint pixelIn(size_t v, size_t i) {
        const ScreenPoint p = PointToScreen(point(i), panel(v).view());
        return QPoint(p.X, p.Y);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &main() ? focus : &main(), k, modifiers);
    }
    void drag(size_t v, QPoint from, QPoint to) {
        QTest::mousePress(image(v), Qt::LeftButton, {}, from);
        QTest::mouseMove(image(v), to);
        QTest::mouseRelease(image(v), Qt::LeftButton, {}, to);
    }
    void click(size_t v, QPoint at) {
        QTest::mousePress(image(v), Qt::LeftButton, {}, at);
        QTest::mouseRelease(image(v), Qt::LeftButton, {}, at);
    }
};

TEST_F(ViewLayouts, TheKeysSplitTheViewAreaAndOneViewComesBackAsItWas) {
    openDepth();
    const QRect area = main().imgMain->geometry();
    const Canvas one = main().imgMain->picture;
    EXPECT_EQ(main().viewPanels().size(), 1u);
    EXPECT_EQ(main().previewPane(), nullptr);

    struct Case {
        Qt::Key key;
        ViewLayout layout;
        std::vector<Plane> planes;
    };
    const Case cases[] = {
        {Qt::Key_2, ViewLayout::Two, {Plane::Side, Plane::Front}},
        {Qt::Key_3, ViewLayout::Four, {Plane::Side, Plane::Front, Plane::Top}},
        {Qt::Key_1, ViewLayout::One, {Plane::Side}},
        {Qt::Key_3, ViewLayout::Four, {Plane::Side, Plane::Front, Plane::Top}},
        {Qt::Key_2, ViewLayout::Two, {Plane::Side, Plane::Front}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        key(c.key, Qt::ControlModifier);
        EXPECT_EQ(main().viewLayout(), c.layout);
        EXPECT_TRUE(main().actLayouts[static_cast<size_t>(c.layout)]->isChecked());
        ASSERT_EQ(main().viewPanels().size(), c.planes.size());
        const std::vector<PaneRect> panes =
            PaneRects(c.layout, {area.x(), area.y(), area.width(), area.height()});
        for (size_t i = 0; i < c.planes.size(); ++i) {
            EXPECT_EQ(panel(i).plane(), c.planes[i]);
            EXPECT_EQ(image(i)->geometry(),
                      QRect(panes[i].x, panes[i].y, panes[i].width, panes[i].height));
            EXPECT_TRUE(image(i)->isVisible());
            // Every view shows the scene at its own size, not the blank.
            EXPECT_EQ(image(i)->picture.width, panes[i].width);
        }
        const bool four = c.layout == ViewLayout::Four;
        EXPECT_EQ(main().previewPane() && main().previewPane()->isVisible(), four);
        if (four) {
            EXPECT_EQ(main().previewPane()->geometry(),
                      QRect(panes[3].x, panes[3].y, panes[3].width, panes[3].height));
        }
    }
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(main().imgMain->geometry(), area);
    const Canvas& again = main().imgMain->picture;
    EXPECT_EQ(again.width, one.width);
    EXPECT_TRUE(again.pixels == one.pixels) << "one view is drawn as before";
}

TEST_F(ViewLayouts, ADragChangesExactlyThePlanesTwoCoordinatesAndIsOneStep) {
    openDepth();
    key(Qt::Key_3, Qt::ControlModifier);
    const threeval start = point(7);
    struct Case {
        size_t view;
        bool x, y, z; // which coordinates the drag may change
    };
    const Case cases[] = {{1, false, true, true}, {2, true, true, false}, {0, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const threeval before = point(7);
        const int steps = main().history->index();
        const QPoint from = pixelIn(c.view, 7);
        drag(c.view, from, from + QPoint(10, -5));
        EXPECT_EQ(selected(), std::vector<int>{7});
        // The point follows the pointer, within the pixel the truncation of
        // the mapping may cost.
        EXPECT_LE((pixelIn(c.view, 7) - (from + QPoint(10, -5))).manhattanLength(), 1);
        EXPECT_EQ(!SameBits(point(7).x, before.x), c.x);
        EXPECT_EQ(!SameBits(point(7).y, before.y), c.y);
        EXPECT_EQ(!SameBits(point(7).z, before.z), c.z);
        EXPECT_EQ(main().history->index(), steps + 1);
    }
    for (int i = 0; i < 3; ++i)
        main().btnUndoClick();
    EXPECT_TRUE(SameBits(point(7).x, start.x));
    EXPECT_TRUE(SameBits(point(7).y, start.y));
    EXPECT_TRUE(SameBits(point(7).z, start.z));
    main().btnRedoClick();
    EXPECT_FALSE(SameBits(point(7).y, start.y)) << "the front view's drag again";
    EXPECT_TRUE(SameBits(point(7).x, start.x));
}

TEST_F(ViewLayouts, ArrowKeysNudgeInThePlaneOfTheViewThatHasTheKeys) {
    openDepth();
    key(Qt::Key_2, Qt::ControlModifier);
    click(1, pixelIn(1, 7));
    ASSERT_EQ(selected(), std::vector<int>{7});
    const threeval before = point(7);
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    // Left raises the across coordinate (y here), up raises z.
    EXPECT_GT(point(7).y, before.y);
    EXPECT_GT(point(7).z, before.z);
    EXPECT_TRUE(SameBits(point(7).x, before.x));
}

TEST_F(ViewLayouts, EachViewHasItsOwnZoomKeptPerUser) {
    openDepth();
    key(Qt::Key_2, Qt::ControlModifier);
    click(1, QPoint(3, 3)); // the front view, on empty space
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(panel(1).view().zoomStep, 2);
    EXPECT_EQ(panel(0).view().zoomStep, 0);
    EXPECT_EQ(main().sttZoom->text(), "141 %");
    click(0, QPoint(3, 3));
    EXPECT_EQ(main().sttZoom->text(), "100 %");
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(panel(0).view().zoomStep, -1);
    EXPECT_EQ(panel(1).view().zoomStep, 2);
    // A layout that hides the front view keeps its zoom for its return.
    key(Qt::Key_1, Qt::ControlModifier);
    key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(panel(1).view().zoomStep, 2);
    key(Qt::Key_3, Qt::ControlModifier);
    main().close();
    const WindowPlace kept = LoadWindowPlace();
    EXPECT_EQ(kept.layout, static_cast<int>(ViewLayout::Four));
    EXPECT_EQ(kept.zoomStep, -1);
    EXPECT_EQ(kept.frontZoomStep, 2);
    EXPECT_EQ(kept.topZoomStep, 0);
}

TEST_F(ViewLayouts, ASecondClickOnOnePixelPicksTheNextPointDownCycling) {
    openDepth();
    const QPoint both = pixelIn(0, 0);
    ASSERT_EQ(pixelIn(0, 1), both);
    click(0, both);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1})) << "a first click takes all, as before";
    click(0, both);
    EXPECT_EQ(selected(), std::vector<int>{1}) << "the one drawn on top";
    EXPECT_TRUE(main().sttBottom->currentMessage().contains(main().lstItems->item(1)->text()));
    click(0, both);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_TRUE(main().sttBottom->currentMessage().contains(main().lstItems->item(0)->text()));
    click(0, both);
    EXPECT_EQ(selected(), std::vector<int>{1});
    // A move in between starts afresh.
    QTest::mousePress(image(0), Qt::LeftButton, {}, both);
    QTest::mouseMove(image(0), both + QPoint(1, 0));
    QTest::mouseMove(image(0), both);
    QTest::mouseRelease(image(0), Qt::LeftButton, {}, both);
    click(0, QPoint(3, 3));
    click(0, both);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    // In the front view the two lie apart: one click, one point.
    key(Qt::Key_2, Qt::ControlModifier);
    click(1, QPoint(3, 3));
    click(1, pixelIn(1, 0));
    EXPECT_EQ(selected(), std::vector<int>{0});
}

// A drag in the front view and a run of nudges in the top view, still going
// when the editor dies: both come back after the crash, y bit for bit, as the
// steps they were.
TEST_F(ViewLayouts, DepthEditsOfTheFrontAndTopViewsAreRecoveredAfterACrash) {
    openDepth();
    const std::vector<float> opened = Coordinates(state.document);
    key(Qt::Key_3, Qt::ControlModifier);
    drag(1, pixelIn(1, 12), pixelIn(1, 12) + QPoint(-7, 3));
    click(2, pixelIn(2, 12));
    ASSERT_EQ(selected(), std::vector<int>{12});
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier); // the run goes on: no step ends it
    const std::vector<float> edited = Coordinates(state.document);
    ASSERT_NE(edited, opened);

    forms = Forms{}; // the window goes without closing, as in a crash
    prompts.log.clear();
    prompts.answers = {Answer::Recover};
    state = MainState{};
    state.recoveryDir = dir.path("recovery");
    start();
    ASSERT_TRUE(prompts.answers.empty()) << "recovery offered";
    const std::vector<float> recovered = Coordinates(state.document);
    ASSERT_EQ(recovered.size(), edited.size());
    for (size_t i = 0; i < edited.size(); ++i)
        EXPECT_TRUE(SameBits(recovered[i], edited[i])) << i;
    EXPECT_EQ(main().history->count(), 2);
    main().btnUndoClick();
    main().btnUndoClick();
    const std::vector<float> undone = Coordinates(state.document);
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_TRUE(SameBits(undone[i], opened[i])) << i;
}

} // namespace
} // namespace qfa::test
