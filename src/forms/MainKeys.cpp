// Keyboard editing in the main window: the window's shortcuts, nudging the
// selected points with the arrow keys, the live coordinates in the status bar
// and the onion-skin toggle.

#include "forms/TfrmMain.h"

#include "forms/Icons.h"
#include "forms/ImageView.h"
#include "platform/Conversions.h"
#include "view/Gestures.h"
#include "view/Projection.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace qfa {

namespace {

struct WindowKey {
    QKeyCombination keys;
    bool winsOverTheFrameBox; // Space, digits, "," and "." go to the box instead
};

const WindowKey kWindowKeys[] = {
    {Qt::CTRL | Qt::Key_O, true},
    {Qt::CTRL | Qt::Key_S, true},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, true},
    {QKeyCombination(Qt::Key_Space), false},
    {QKeyCombination(Qt::Key_Comma), false},
    {QKeyCombination(Qt::Key_Period), false},
    {QKeyCombination(Qt::Key_Home), true},
    {QKeyCombination(Qt::Key_End), true},
    {QKeyCombination(Qt::Key_F1), true},
    {QKeyCombination(Qt::Key_O), true},
    // The animator's tools (MainPosing.cpp). Letters are never typed into the
    // frame box; Ctrl+C and Ctrl+V copy and paste poses wherever the focus is,
    // except in a text field (TextFieldKeepsKey).
    {QKeyCombination(Qt::Key_H), true},
    {QKeyCombination(Qt::Key_S), true},
    {QKeyCombination(Qt::Key_I), true},
    {QKeyCombination(Qt::Key_L), true},
    {Qt::ALT | Qt::Key_Comma, true},
    {Qt::ALT | Qt::Key_Period, true},
    {Qt::CTRL | Qt::Key_C, true},
    {Qt::CTRL | Qt::Key_V, true},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_V, true},
    {Qt::CTRL | Qt::ALT | Qt::Key_V, true},
    // The range of frames and its commands (MainFrames.cpp).
    {Qt::SHIFT | Qt::Key_Comma, true},
    {Qt::SHIFT | Qt::Key_Period, true},
    {Qt::SHIFT | Qt::Key_Less, true},
    {Qt::SHIFT | Qt::Key_Greater, true},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_C, true},
    {Qt::CTRL | Qt::Key_D, true},
    {Qt::SHIFT | Qt::Key_Delete, true},
    // The zoom (MainZoom.cpp).
    {QKeyCombination(Qt::Key_F), true},
    {Qt::CTRL | Qt::Key_Plus, true},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, true},
    {Qt::CTRL | Qt::Key_Equal, true},
    {Qt::CTRL | Qt::Key_Minus, true},
    {Qt::CTRL | Qt::Key_0, true},
};

// The standard editing keys of a text field, in their usual forms and in the
// platform's own (Ctrl+Insert, Shift+Insert, Shift+Delete).
bool IsTextEditingKey(const QKeyEvent* key) {
    for (QKeySequence::StandardKey standard :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
          QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(standard))
            return true;
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key->key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
        return modifiers == Qt::ControlModifier;
    case Qt::Key_Z:
        return modifiers == Qt::ControlModifier ||
               modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    default:
        return false;
    }
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

void TfrmMain::buildEditingKeys() {
    btnOnion = new QToolButton(pnlTop);
    btnOnion->setGeometry(184, 4, 29, 29);
    btnOnion->setToolTip("Onion skin");
    btnOnion->setIcon(icons::Onion());
    btnOnion->setIconSize(QSize(22, 22));
    btnOnion->setCheckable(true); // off at start
    connect(btnOnion, &QToolButton::toggled, this, [this] { Guarded([this] { RedrawScene(); }); });

    // A key that stands for a button is named in the button's tooltip.
    const auto add = [this](QKeySequence keys, QAbstractButton* button,
                            std::function<void()> handler) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
        if (button)
            button->setToolTip(HintWithKey(button->toolTip(), keys));
    };
    add(Qt::CTRL | Qt::Key_O, btnLoad, [this] { openButtonMenu(btnLoad); });
    add(Qt::CTRL | Qt::Key_S, btnSave, [this] {
        if (btnSave->isEnabled())
            btnSaveClick();
    });
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_S, btnSaveAs, [this] {
        if (btnSaveAs->isEnabled())
            btnSaveAsClick();
    });
    add(Qt::Key_Space, btnPlay, [this] {
        if (!btnPlay->isHidden())
            btnPlay->click();
    });
    add(Qt::Key_Comma, nullptr, [this] { stepFrame(trcFrame->value() - 1); });
    add(Qt::Key_Period, nullptr, [this] { stepFrame(trcFrame->value() + 1); });
    add(Qt::Key_Home, nullptr, [this] { stepFrame(trcFrame->minimum()); });
    add(Qt::Key_End, nullptr, [this] { stepFrame(trcFrame->maximum()); });
    add(Qt::Key_F1, btnHelp, [this] { btnHelpClick(); });
    add(Qt::Key_O, btnOnion, [this] { btnOnion->toggle(); });
}

QString HintWithKey(const QString& name, const QKeySequence& keys) {
    return name + " (" + keys.toString(QKeySequence::NativeText) + ")";
}

bool TfrmMain::IsWindowKey(const QKeyEvent* key) {
    if (IsHistoryKey(key))
        return true;
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(key->key()));
    return std::any_of(std::begin(kWindowKeys), std::end(kWindowKeys), [&](const WindowKey& k) {
        return k.keys == pressed && k.winsOverTheFrameBox;
    });
}

bool TfrmMain::TextFieldKeepsKey(const QObject* focus, const QKeyEvent* key) {
    // Any field the user types text into: the frame box, the speed box, and
    // whatever fields come later. Read-only ones still select and copy.
    const bool textField =
        qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus);
    return textField && IsTextEditingKey(key);
}

void TfrmMain::stepFrame(int to) {
    // Frames are stepped only while the timeline shows; the track bar stops
    // at the ends and runs the refresh step when the frame changes.
    if (!trcFrame->isHidden())
        trcFrame->setValue(std::clamp(to, trcFrame->minimum(), trcFrame->maximum()));
}

void TfrmMain::keyEndsNudgeRun(const QKeyEvent* key) {
    const int k = key->key();
    const bool arrow =
        k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    if (!arrow && !IsModifierKey(k))
        Guarded([this] { endNudgeRun(); }); // any other key ends a run
}

bool TfrmMain::nudgeKeyPress(QObject* watched, const QKeyEvent* key) {
    int dx = 0;
    int dy = 0;
    switch (key->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        keyEndsNudgeRun(key);
        return false;
    }
    ViewPanel* panel = panelOf(watched);
    if (!panel)
        return false;
    activePanel_ = panel; // the view with the keys: the nudge is in its plane
    showZoom();
    const int step = key->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    Guarded([&] { NudgeSelected(dx * step, dy * step); });
    return true;
}

void TfrmMain::NudgeSelected(int dx, int dy) {
    if (state_.gesture.mouseButtonDown)
        return; // the mouse has the points
    const Selection selected = CurrentSelection();
    if (std::find(selected.begin(), selected.end(), true) == selected.end())
        return;
    Document& document = state_.document;
    ViewPanel& panel = activePanel_ ? *activePanel_ : *views_.front();
    if (nudge_.active && (nudge_.frame != document.currentFrame || nudge_.selection != selected ||
                          nudgePanel_ != &panel))
        endNudgeRun(); // another frame, selection or view: a new run
    if (!nudge_.active) {
        endMoves();
        RefreshDragOrigins(document, selected, true); // the run starts where the points stand
        nudge_ = NudgeRun{true, document.currentFrame, selected, 0, 0, nextStepId_++};
        nudgePanel_ = &panel;
    }
    // The travel adds up, and every step moves the points from where the run
    // began by the whole of it, exactly and without a snap: x is mirrored on
    // screen (right lowers it), z points up.
    nudge_.dx += dx;
    nudge_.dy += dy;
    noteMovesBeforeStep(selected);
    qfa::NudgeSelected(document, selected, -nudge_.dx, -nudge_.dy, panel.view().zoomStep,
                       panel.plane());
    dragOriginsFrame_ = document.currentFrame;
    dragOriginsStale_ = false;
    // In the journal as it lands: the caption's "*" is recoverable at once,
    // though the run stays one step of the history.
    journalPending(nudge_.journalId, MovesSoFar(pendingMoves_, document));
    lstItemsClick(imgMain);
}

void TfrmMain::endNudgeRun() {
    if (nudge_.active)
        endMoves(); // the run is one step of the history
}

void TfrmMain::fixCoordinatePanelSizes() {
    // A label whose text changes asks its parent's layout to lay out again,
    // unless its size is fixed in both directions; then the status bar would
    // lay out and repaint every panel on every tick. The status bar's height
    // never changes, so its layout's first answer stays right.
    if (QLayout* layout = sttBottom->layout())
        layout->activate();
    for (QLabel* panel : sttCoordinates)
        panel->setFixedSize(panel->width(), panel->height());
}

void TfrmMain::showCoordinates(const Selection& selected) {
    // The first selected point of the current frame; with none, zeros.
    const Frame& frame = ShownFrame(std::as_const(state_.document));
    float x = 0, y = 0, z = 0;
    bool any = false;
    const size_t count = std::min(selected.size(), frame.size());
    for (size_t i = 0; i < count; ++i)
        if (selected[i]) {
            x = frame[i].x;
            y = frame[i].y;
            z = frame[i].z;
            any = true;
            break;
        }
    // Rounded to fit the panel; the exact value in the tooltip.
    const std::pair<const char*, float> shown[] = {{"x: ", x}, {"y: ", y}, {"z: ", z}};
    for (size_t i = 0; i < 3; ++i) {
        const QString label = shown[i].first;
        const QString text = label + QString::fromStdString(FloatToRoundedStr(shown[i].second, 4));
        if (sttCoordinates[i]->text() != text)
            sttCoordinates[i]->setText(text);
        // A value is typed in a panel (a double-click, F2) for selected points.
        const QString exact = label + QString::fromStdString(FloatToShortStr(shown[i].second)) +
                              (any ? "" : "\nSelect a point to type its coordinates");
        if (sttCoordinates[i]->toolTip() != exact)
            sttCoordinates[i]->setToolTip(exact);
    }
}

} // namespace qfa
