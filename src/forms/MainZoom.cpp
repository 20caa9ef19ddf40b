// The growing view in the main window: zoom by wheel and keys, fit, select
// all, the view's size and pixel ratio, and the window's place kept per user.
// The arithmetic is the core's (view/Zoom); the window only connects events
// to it.

#include "forms/TfrmMain.h"

#include "forms/ImageView.h"
#include "forms/Placement.h"
#include "forms/UserSettings.h"
#include "view/Projection.h"
#include "view/Zoom.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <algorithm>

namespace qfa {

void TfrmMain::buildZoom() {
    sttZoom = new QLabel(sttBottom);
    sttZoom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sttZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sttZoom->setToolTip("Zoom: the wheel over the view, Ctrl+\"+\", Ctrl+\"-\", Ctrl+0 for 100 %, "
                        "F to fit the animation");
    sttBottom->addPermanentWidget(sttZoom);

    const auto add = [this](QList<QKeySequence> keys, void (TfrmMain::*handler)(),
                            Qt::ShortcutContext context = Qt::WindowShortcut) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(context);
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
        return action;
    };
    // "+" is a shifted key on many keyboards. There the platform offers the
    // press of Ctrl, Shift and the key as Ctrl+"+" and as Ctrl+Shift+"=" at
    // once: only the first may be a shortcut, or Qt finds two and runs
    // neither. Where the press comes as it is (key "+" with Ctrl and Shift),
    // Ctrl+Shift+"+" takes it. Ctrl with the unshifted key ("=") works too,
    // as do the keypad's "+" and "-".
    actZoomIn = add({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                     QKeySequence(Qt::CTRL | Qt::Key_Equal),
                     QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
                    &TfrmMain::ZoomInClick);
    actZoomOut = add({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                      QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
                     &TfrmMain::ZoomOutClick);
    actZoomReset = add({QKeySequence(Qt::CTRL | Qt::Key_0)}, &TfrmMain::ZoomResetClick);
    actFit = add({QKeySequence(Qt::Key_F)}, &TfrmMain::FitClick);
    for (QAction* action : {actZoomIn, actZoomOut, actZoomReset, actFit})
        addAction(action);
    // Only while the view has the focus: the list and the frame box keep
    // their own Ctrl+A.
    actSelectAll =
        add({QKeySequence(Qt::CTRL | Qt::Key_A)}, &TfrmMain::SelectAllPoints, Qt::WidgetShortcut);
    for (const auto& panel : shownViews())
        panel->image()->addAction(actSelectAll);

    const WindowPlace kept = LoadWindowPlace();
    state_.view.zoomStep = kept.zoomStep;
    buildLayoutChoice(kept);
    showZoom();
    placeControls(); // takes the controls' first places
}

void TfrmMain::showZoom() {
    const QString text = QString::fromStdString(ZoomText(activePanel().view().zoomStep));
    if (sttZoom->text() != text)
        sttZoom->setText(text);
}

void TfrmMain::ZoomTo(int step, ScreenPoint about) {
    activePanel().zoomTo(step, about);
}

void TfrmMain::ZoomInClick() {
    activePanel().zoomIn();
}

void TfrmMain::ZoomOutClick() {
    activePanel().zoomOut();
}

void TfrmMain::ZoomResetClick() {
    activePanel().resetZoom();
}

void TfrmMain::FitClick() {
    activePanel().fit();
}

void TfrmMain::SelectAllPoints() {
    if (state_.gesture.mouseButtonDown)
        return;
    const Frame& frame = ShownFrame(std::as_const(state_.document));
    Selection all(static_cast<size_t>(lstItems->count()), false);
    std::fill_n(all.begin(), std::min(all.size(), frame.size()), true);
    if (all == CurrentSelection())
        return;
    endNudgeRun();
    setListSelection(all);
    lstItemsClick(nullptr); // shown, and the drag origins taken, as a press does
}

void TfrmMain::imgMainResize() {
    for (const auto& panel : shownViews())
        panel->resized(startupDone_);
}

void TfrmMain::restoreWindowPlace() {
    const WindowPlace kept = LoadWindowPlace();
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.push_back(screen->availableGeometry());
    const QRect placed = PlaceOnScreens(kept.geometry, minimumSize(), screens);
    if (placed.isValid())
        setGeometry(placed);
    else
        CentreOver(*this, nullptr);
    if (kept.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::saveWindowPlace() {
    WindowPlace place;
    place.maximized = isMaximized();
    place.geometry = place.maximized ? normalGeometry() : geometry();
    place.zoomStep = state_.view.zoomStep;
    keepViewPlaces(place);
    SaveWindowPlace(place);
}

} // namespace qfa
