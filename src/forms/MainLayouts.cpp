// The layouts of the views: one view (side), two (side | front) or four panes
// (side | front over top | 3-D preview), chosen from the button above the
// view or with Ctrl+1, Ctrl+2 and Ctrl+3, and kept per user. The views share
// the area the one view takes alone.

#include "forms/TfrmMain.h"

#include "forms/ImageView.h"
#include "forms/PreviewPane.h"
#include "forms/UserSettings.h"
#include "forms/ViewPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

namespace qfa {

namespace {

// Indexed by the integer of a ViewLayout (buildLayoutChoice casts 0, 1 and 2 to it), so the order
// must stay that of the layouts One, Two and Four.
constexpr const char* kLayoutNames[] = {"One view (side)", "Two views (side | front)",
                                        "Four panes (side | front over top | 3-D preview)"};

} // namespace

// Only the side view exists at start, on imgMain; setViewLayout makes the front and top panels the
// first time a layout needs them.
void TfrmMain::buildViews() {
    addPanel(imgMain, Plane::Side);
}

// The first panel shares the window's own view state (state_.view); later ones get nullptr for it.
// Each signal of the image is forwarded to this panel inside Guarded; the captured raw pointer is
// owned by views_ and stays valid as long as views_ keeps the panel.
ViewPanel& TfrmMain::addPanel(ImageView* image, Plane plane) {
    ViewHost& host = *this;
    auto owned =
        std::make_unique<ViewPanel>(host, image, views_.empty() ? &state_.view : nullptr, plane);
    ViewPanel* panel = owned.get();
    views_.push_back(std::move(owned));
    connect(image, &ImageView::mouseDown, this,
            [this, panel](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
                Guarded([=] { panel->mouseDown(b, m, x, y); });
            });
    connect(image, &ImageView::mouseMove, this,
            [this, panel](Qt::KeyboardModifiers m, int x, int y) {
                Guarded([=] { panel->mouseMove(m, x, y); });
            });
    connect(image, &ImageView::wheel, this, [this, panel](int delta, int x, int y) {
        Guarded([=] { panel->wheel(delta, x, y); });
    });
    connect(image, &ImageView::resized, this,
            [this, panel] { Guarded([=, this] { panel->resized(startupDone_); }); });
    connect(image, &ImageView::mouseLost, this,
            [this] { Guarded([this] { gestureInterrupted(); }); });
    connect(image, &ImageView::mouseUp, this,
            [this, panel](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                Guarded([=] { panel->mouseUp(); });
            });
    // A press on a view gives it the keys, for the arrows.
    image->setFocusPolicy(Qt::ClickFocus);
    // actSelectAll may not exist yet when the first panel is added; panels added later get it so
    // its shortcut also works while a view has the focus.
    if (actSelectAll)
        image->addAction(actSelectAll);
    return *panel;
}

// Builds the layout menu, then applies the kept layout and zooms; keptZoom_ must be set before
// setViewLayout, which reads it for each panel it creates.
void TfrmMain::buildLayoutChoice(const WindowPlace& kept) {
    // A small button at the right end of the row above the view, with the
    // layouts in its menu.
    btnViews = new QToolButton(this);
    btnViews->setGeometry(370, 45, 21, 18);
    btnViews->setAutoRaise(true);
    btnViews->setText("\u25eb");
    btnViews->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnViews);
    auto* group = new QActionGroup(this);
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int i = 0; i < 3; ++i) {
        QAction* action = menu->addAction(kLayoutNames[i]);
        action->setCheckable(true);
        action->setShortcut(QKeySequence(Qt::CTRL | keys[i]));
        action->setShortcutContext(Qt::WindowShortcut);
        group->addAction(action);
        addAction(action);
        // 0, 1 and 2 become One, Two and Four, the same order as kLayoutNames and the Ctrl+1 to
        // Ctrl+3 keys.
        const auto layout = static_cast<ViewLayout>(i);
        connect(action, &QAction::triggered, this,
                [this, layout] { Guarded([this, layout] { setViewLayout(layout); }); });
        actLayouts[static_cast<size_t>(i)] = action;
    }
    // One is checked until a kept layout is applied; setViewLayout checks the right one itself.
    actLayouts[0]->setChecked(true);
    btnViews->setMenu(menu);
    btnViews->setToolTip("Views: one (Ctrl+1), two (Ctrl+2) or four panes (Ctrl+3)");
    // keptZoom_ is indexed by plane: side, front, top, matching keepViewPlaces.
    keptZoom_ = {kept.zoomStep, kept.frontZoomStep, kept.topZoomStep};
    // A stored value that names no layout leaves the one view.
    if (const std::optional<ViewLayout> layout = ViewLayoutOf(kept.layout))
        setViewLayout(*layout);
}

void TfrmMain::setViewLayout(ViewLayout layout) {
    if (state_.gesture.mouseButtonDown)
        return; // the mouse has a view
    // Checked even when the layout is unchanged, so a call from code and a click on the menu leave
    // the group showing the same layout.
    actLayouts[static_cast<size_t>(layout)]->setChecked(true);
    if (layout == viewLayout_)
        return;
    endNudgeRun();
    viewLayout_ = layout;
    // The number of drawing views: four panes use three views, the fourth pane being the preview,
    // e.g. Four gives 3.
    const size_t views = layout == ViewLayout::One ? 1 : layout == ViewLayout::Two ? 2 : 3;
    // Views that go are hidden, and keep their zoom and pan for their return.
    for (size_t i = views; i < shownViews_; ++i) {
        ViewPanel* panel = views_[i].get();
        if (activePanel_ == panel)
            activePanel_ = nullptr;
        if (pressedPanel_ == panel)
            pressedPanel_ = nullptr;
        panel->image()->hide();
    }
    // Panels are made in order, so a panel's index in views_ equals its plane: index 1 is the
    // front view, 2 the top; each starts at its kept zoom.
    while (views_.size() < views) {
        auto* image = new ImageView(this);
        // So this window's eventFilter sees the new view's events, such as the arrow keys for
        // nudging.
        image->installEventFilter(this);
        const auto plane = static_cast<Plane>(views_.size());
        addPanel(image, plane).view().zoomStep = keptZoom_[static_cast<size_t>(plane)];
    }
    for (size_t i = shownViews_; i < views; ++i)
        views_[i]->image()->show();
    shownViews_ = views;
    // The preview pane is made the first time four panes are chosen and afterwards only shown or
    // hidden.
    if (layout == ViewLayout::Four && !preview_)
        preview_ = makePreviewPane();
    if (preview_)
        preview_->setVisible(layout == ViewLayout::Four);
    placeViews();
    // The views after the side view get their new size; before startup, or while the scene is
    // blank, they are painted blank instead of drawn.
    for (size_t i = 1; i < views; ++i) {
        ViewPanel& panel = *views_[i];
        panel.resized(false);
        if (!startupDone_ || blankShown_)
            panel.paintBlank();
    }
    // Otherwise the whole scene is drawn once for all views.
    if (startupDone_ && !blankShown_)
        RedrawScene();
    showZoom();
}

// Does nothing until viewsArea_ has a size. Shown views take the first rectangles in order and the
// preview the fourth; geometry is set only when it differs, to spare resize events.
void TfrmMain::placeViews() {
    if (viewsArea_.isEmpty())
        return;
    const PaneRect area{viewsArea_.x(), viewsArea_.y(), viewsArea_.width(), viewsArea_.height()};
    const std::vector<PaneRect> panes = PaneRects(viewLayout_, area);
    const auto shown = shownViews();
    for (size_t i = 0; i < shown.size() && i < panes.size(); ++i) {
        const QRect r(panes[i].x, panes[i].y, panes[i].width, panes[i].height);
        if (shown[i]->image()->geometry() != r)
            shown[i]->image()->setGeometry(r);
    }
    if (preview_ && panes.size() == 4) {
        const QRect r(panes[3].x, panes[3].y, panes[3].width, panes[3].height);
        if (preview_->geometry() != r)
            preview_->setGeometry(r);
    }
}

// Starts from keptZoom_ so a plane whose panel was never made keeps its saved zoom; every made
// panel, hidden or shown, writes its current zoom over it.
void TfrmMain::keepViewPlaces(WindowPlace& place) const {
    place.layout = static_cast<int>(viewLayout_);
    std::array<int, 3> zoom = keptZoom_;
    for (const auto& panel : views_)
        zoom[static_cast<size_t>(panel->plane())] = panel->view().zoomStep;
    place.zoomStep = zoom[0];
    place.frontZoomStep = zoom[1];
    place.topZoomStep = zoom[2];
}

std::vector<ViewPanel*> TfrmMain::viewPanels() const {
    std::vector<ViewPanel*> shown;
    for (const auto& panel : shownViews())
        shown.push_back(panel.get());
    return shown;
}

// The new pane shows the current frame and selection at once.
PreviewPane* TfrmMain::makePreviewPane() {
    auto* pane = new PreviewPane(this);
    pane->showFrame(state_.document, CurrentSelection());
    return pane;
}

void TfrmMain::showPreview(const Selection& selected) {
    // A hidden pane keeps the frame and paints it when shown again.
    if (preview_)
        preview_->showFrame(state_.document, selected);
}

} // namespace qfa
