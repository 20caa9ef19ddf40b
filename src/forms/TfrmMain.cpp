#include "forms/TfrmMain.h"

#include "forms/ColumnMenu.h"
#include "forms/FrameTrackBar.h"
#include "forms/Icons.h"
#include "forms/ImageView.h"
#include "forms/Placement.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace qfa {

namespace {

constexpr int kClientWidth = 394;
constexpr int kClientHeight = 384;

QToolButton* ToolbarButton(QWidget* parent, int x, const QString& hint, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setGeometry(x, 4, 29, 29);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    return button;
}

QPushButton* FrameButton(QWidget* parent, const QString& text, int y) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(7, y, 24, 16);
    QFont font("Arial");
    font.setBold(true);
    font.setPixelSize(24);
    button->setFont(font);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128)); // navy
    button->setPalette(pal);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TfrmMain::TfrmMain(MainState& state, Prompts& prompts)
    // An ordinary top-level window (taskbar, Alt-Tab) that grows from its
    // first size: close, minimise and maximise buttons.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      prompts_(prompts), editContext_{state.document,
                                      [this](const EditShown& shown) { showEdit(shown); }} {
    buildLayout();
    buildViews();
    connectHandlers();
    buildHistory();
    buildEditingKeys();
    buildCoordinateEditing();
    buildPosingTools();
    buildFramesMenu();
    buildZoom(); // takes the controls' first places: after every control exists
    fixCoordinatePanelSizes();
    qApp->installEventFilter(this); // the window sees every key before its controls do
    prompts_.beforeModal = [this] {
        gestureInterrupted();
        holdPlaybackForBox();
    };
    Guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    prompts_.beforeModal = nullptr;
    qApp->removeEventFilter(this);
    // The history goes with the children, after this window's own part.
    history->disconnect(this);
    // So do the views' pictures: nothing they say reaches the views, which go first.
    for (const auto& panel : views_)
        panel->image()->disconnect(this);
}

void TfrmMain::buildLayout() {
    setWindowTitle("QFA editor");
    // The first size is also the smallest.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    setFont(WindowFont());

    const QString filter = "Object files, animation files|*.qfa;*.qf|All files|*.*";
    opnOpen = FileDialogSettings{filter, "qfa", "c:\\brenix\\anims", {}};
    svdSave = FileDialogSettings{filter, "", "", {}};

    pnlTop = new QWidget(this);
    pnlTop->setGeometry(0, 0, kClientWidth, 38);
    btnLoad = ToolbarButton(pnlTop, 8, "Open", icons::Open());
    btnSave = ToolbarButton(pnlTop, 40, "Save", icons::Save());
    btnSaveAs = ToolbarButton(pnlTop, 72, "Save as", icons::SaveAs());
    btnRestore = ToolbarButton(pnlTop, 320, "Restore", icons::Restore());
    btnHelp = ToolbarButton(pnlTop, 356, "Help", icons::Help());
    btnSave->setEnabled(false);
    btnSaveAs->setEnabled(false);

    lblItems = new QLabel("Body parts", this);
    lblItems->setGeometry(8, 46, 121, 16);
    lstItems = new QListWidget(this);
    lstItems->setGeometry(8, 64, 121, 257);
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItems->setUniformItemSizes(true);

    Label4 = new QLabel("Image", this);
    Label4->setGeometry(134, 46, 257, 16);
    imgMain = new ImageView(this);
    imgMain->setGeometry(134, 64, 257, 241);
    Label6 = new QLabel("QFA editor 0.4 for Brenix 1.2 (2003-2004)", this);
    Label6->setGeometry(134, 306, 257, 20);
    Label6->setWordWrap(true);
    imgPreview = new QLabel(this);
    imgPreview->setGeometry(344, 4, 45, 45);
    imgPreview->setScaledContents(true);
    imgPreview->hide();

    btnAdd = FrameButton(this, "+", 329);
    btnSub = FrameButton(this, "-", 345);
    btnAdd->setToolTip("Add a frame (at the end, or after this one)");
    btnSub->setToolTip(HintWithKey("Delete the current frame", Qt::Key_Escape));
    trackBar_ = new FrameTrackBar(this);
    trcFrame = trackBar_;
    trcFrame->setGeometry(34, 327, 190, 34);
    trcFrame->setRange(0, 0);
    trcFrame->setValue(0);
    trcFrame->setTickPosition(QSlider::TicksBelow);
    trcFrame->setTickInterval(1);
    trcFrame->setPageStep(1);
    btnPlay = new QToolButton(this);
    btnPlay->setGeometry(228, 328, 33, 33);
    btnPlay->setCheckable(true);
    btnPlay->setIcon(icons::Play());
    btnPlay->setIconSize(QSize(16, 16));
    btnPlay->setToolTip("Play");
    edtFrame = new QLineEdit(this);
    edtFrame->setGeometry(266, 334, 41, 21);
    lblOutof = new QLabel("/1", this);
    lblOutof->setGeometry(311, 336, 60, 16);

    popAddFrame = new QMenu(this);
    mniAddToEnd = popAddFrame->addAction("At end");
    mniInsert = popAddFrame->addAction("Insert");
    popItems = new ColumnMenu(this);

    sttBottom = new QStatusBar(this);
    sttBottom->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
    sttBottom->setSizeGripEnabled(false);
    int panelIndex = 0;
    for (const char* text : {"x: 0.0", "y: 0.0", "z: 0.0"}) {
        auto* panel = new QLabel(text, sttBottom);
        panel->setFixedWidth(75);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setToolTip(text);
        sttBottom->addWidget(panel);
        sttCoordinates[static_cast<size_t>(panelIndex++)] = panel;
    }

    tmrPlay = new QTimer(this);
    tmrPlay->setInterval(50);
}

void TfrmMain::placeControls() {
    if (anchored_.empty()) {
        // Taken once, at the first size, after every control exists.
        const auto at = [this](QWidget* widget, bool right, bool bottom, bool wide, bool tall) {
            anchored_.push_back({widget, widget->geometry(), right, bottom, wide, tall});
        };
        at(pnlTop, false, false, true, false);
        at(btnRestore, true, false, false, false);
        at(btnHelp, true, false, false, false);
        at(lstItems, false, false, false, true);
        at(Label4, false, false, true, false);
        at(imgMain, false, false, true, true);
        if (btnViews)
            at(btnViews, true, false, false, false);
        at(Label6, false, true, true, false);
        at(btnAdd, false, true, false, false);
        at(btnSub, false, true, false, false);
        at(trcFrame, false, true, true, false);
        at(btnPlay, true, true, false, false);
        at(edtFrame, true, true, false, false);
        at(lblOutof, true, true, false, false);
        at(btnFrames, true, true, false, false);
        at(sttBottom, false, true, true, false);
    }
    const int dw = std::max(0, width() - kClientWidth);
    const int dh = std::max(0, height() - kClientHeight);
    for (const Anchored& a : anchored_) {
        QRect r = a.first;
        r.translate(a.right ? dw : 0, a.bottom ? dh : 0);
        r.setWidth(r.width() + (a.wide ? dw : 0));
        r.setHeight(r.height() + (a.tall ? dh : 0));
        if (a.widget == imgMain)
            viewsArea_ = r; // shared among the views
        else if (a.widget->geometry() != r)
            a.widget->setGeometry(r);
    }
    placeViews();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void TfrmMain::connectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnSave, &QToolButton::clicked, &TfrmMain::btnSaveClick);
    on(btnSaveAs, &QToolButton::clicked, &TfrmMain::btnSaveAsClick);
    on(btnRestore, &QToolButton::clicked, &TfrmMain::btnRestoreClick);
    on(btnHelp, &QToolButton::clicked, &TfrmMain::btnHelpClick);
    on(trcFrame, &QSlider::valueChanged, &TfrmMain::trcFrameChange);
    on(edtFrame, &QLineEdit::textChanged, &TfrmMain::edtFrameChange);
    on(btnPlay, &QToolButton::clicked, &TfrmMain::btnPlayClick);
    on(tmrPlay, &QTimer::timeout, &TfrmMain::tmrPlayTimer);
    on(mniAddToEnd, &QAction::triggered, &TfrmMain::mniAddToEndClick);
    on(mniInsert, &QAction::triggered, &TfrmMain::mniInsertClick);
    on(btnSub, &QPushButton::clicked, &TfrmMain::btnSubClick);

    connect(lstItems, &QListWidget::itemSelectionChanged, this, [this] {
        if (!settingSelection_) // the user's own clicks and keys only
            Guarded([this] { lstItemsClick(lstItems); });
    });
    connect(popItems, &ColumnMenu::triggered, this, [this](const MenuEntry& entry) {
        Guarded([this, entry] {
            if (entry.kind == MenuEntry::Kind::Other)
                bydialogClick();
            else if (entry.kind == MenuEntry::Kind::ImportMotion)
                ImportMotionClick();
            else
                predefdClick(entry.tag);
        });
    });
}

void TfrmMain::Guarded(const std::function<void()>& handler) {
    ++handlersRunning_;
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error);
    } catch (...) {
        prompts_.errorBox(QString());
    }
    // Playback held while a box was open goes on once the handler that asked
    // is done with the answer.
    if (--handlersRunning_ == 0)
        resumePlaybackAfterBox();
}

void TfrmMain::showError(const std::exception& error) {
    const auto* own = dynamic_cast<const Error*>(&error);
    prompts_.errorBox(DecodeText(ShowControlCharactersInLines(own ? own->text() : error.what())));
}

void TfrmMain::showAtStart() {
    const bool first = !startupDone_;
    if (first) {
        startupDone_ = true;
        Guarded([this] { FormShow(); });
    }
    if (first)
        restoreWindowPlace(); // the size and place of the last run, or centred
    else
        CentreOver(*this, nullptr);
    show();
    // Over the window, after the first-start steps.
    if (first)
        Guarded([this] { OfferRecovery(); });
}

namespace {

// The same on every platform: a key event made by a program has no native
// code, and must neither arm the pan nor be typed as a "z".
bool IsPanKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Z;
}

// Z without Ctrl; Ctrl+Z is the undo key.
bool ArmsPan(const QKeyEvent* key) {
    return IsPanKey(key) && !key->modifiers().testFlag(Qt::ControlModifier);
}

// Keys that reach a control's key-press handler: characters, Backspace and Enter.
bool IsCharacterKey(const QKeyEvent* key) {
    return !key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
           key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this) {
            keyEndsNudgeRun(key); // shortcuts never reach the key press
            if (isButtonMenuKey(watched, key)) {
                event->accept(); // the button's menu, not the window's Space
                return true;
            }
            if (TextFieldKeepsKey(watched, key)) {
                event->accept(); // the field's own copy, paste and undo
                return true;
            }
            if (IsWindowKey(key)) {
                // The frame box would take Ctrl+Z for its own undo, and Home,
                // End and O for its text: the window's keys win.
                event->ignore();
                return true;
            }
        }
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            return false;
        // The event passes the application's filters once for each widget it is
        // offered to; act on its first receiver only.
        QWidget* first = QApplication::focusWidget();
        if (widget != (first && first->window() == this ? first : this))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            Guarded([&] { FormKeyUp(key->key(), key->isAutoRepeat()); });
            return false;
        }
        if (nudgeKeyPress(watched, key))
            return true;
        Guarded([&] { FormKeyDown(IsPanKey(key) ? Qt::Key_Z : key->key(), key->modifiers()); });
        if (key->key() == Qt::Key_Escape && !btnSub->isHidden() && btnSub->isEnabled()) {
            btnSub->click(); // the window's cancel button
            return true;
        }
        if (watched == edtFrame && ArmsPan(key))
            return true; // the key that arms the pan is not typed into the frame box
        if (isButtonMenuKey(watched, key)) {
            if (!key->isAutoRepeat())
                Guarded([&] { openButtonMenu(static_cast<QWidget*>(watched)); });
            return true;
        }
        if (watched == edtFrame && IsCharacterKey(key))
            Guarded([this] { edtFrameKeyPress(); });
        return false;
    }
    if (watched == this && type == QEvent::WindowBlocked) {
        Guarded([this] { gestureInterrupted(); }); // a modal box took the mouse
        return false;
    }
    if (watched == this && type == QEvent::WindowUnblocked) {
        // A box closed that no handler of this window opened (one from the
        // application object): playback held for it goes on.
        if (handlersRunning_ == 0)
            resumePlaybackAfterBox();
        return false;
    }
    if (type == QEvent::Leave && panelOf(watched)) {
        Guarded([this] { clearPressHint(); }); // the hint is about the point under the mouse
        return false;
    }
    if (watched == this && type == QEvent::WindowDeactivate) {
        Guarded([this] { FormDeactivate(); });
        return false;
    }
    if (type == QEvent::MouseButtonPress && watched == trcFrame) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (mouse->modifiers().testFlag(Qt::ShiftModifier)) {
            // Shift+click extends the range to the frame under the pointer.
            const int to = trackBar_->valueAt(mouse->position().toPoint());
            Guarded([&] { ExtendFrameRange(to); });
            return true;
        }
        Guarded([this] { ClearFrameRange(); }); // a click without Shift ends the range
        return false;
    }
    if (type == QEvent::MouseButtonPress && (watched == btnLoad || watched == btnAdd)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        if (watched == btnLoad)
            Guarded([&] { btnLoadMouseDown(p.x(), p.y()); });
        else
            Guarded([&] { btnAddMouseDown(p.x(), p.y()); });
        return true; // the buttons have no click of their own
    }
    return false;
}

bool TfrmMain::isButtonMenuKey(QObject* watched, const QKeyEvent* key) const {
    // Space or Enter on the focused "+" or Open button opens its menu.
    if (watched != btnAdd && watched != btnLoad)
        return false;
    const int k = key->key();
    return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
}

void TfrmMain::openButtonMenu(QWidget* button) {
    // Where a press at the button's centre puts it.
    const int x = button->width() / 2;
    const int y = button->height() / 2;
    if (button == btnLoad)
        btnLoadMouseDown(x, y);
    else
        btnAddMouseDown(x, y);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    bool close = sessionSettled_; // the session's end has asked, or could not
    if (!close)
        Guarded([&] { close = ConfirmDroppingChanges(); });
    if (!close) {
        event->ignore(); // Cancel, or a save that failed: the edits stay
        return;
    }
    Guarded([this] { FormClose(); });
    saveWindowPlace();
    if (!sessionSettled_ || dropJournalAtQuit_ || !HasUnsavedChanges())
        journal_.discard(); // a clean close leaves no journal
    event->accept();
    emit closed();
}

Selection TfrmMain::CurrentSelection() const {
    Selection selected(static_cast<size_t>(lstItems->count()), false);
    for (int i = 0; i < lstItems->count(); ++i)
        selected[static_cast<size_t>(i)] = lstItems->item(i)->isSelected();
    return selected;
}

void TfrmMain::setListSelection(const Selection& selected) {
    settingSelection_ = true;
    for (int i = 0; i < lstItems->count(); ++i) {
        const bool on =
            static_cast<size_t>(i) < selected.size() && selected[static_cast<size_t>(i)];
        if (lstItems->item(i)->isSelected() != on)
            lstItems->item(i)->setSelected(on);
    }
    settingSelection_ = false;
}

void TfrmMain::setEditText(const QString& text) {
    // Setting a control to the text it holds changes nothing and raises no event.
    if (edtFrame->text() != text)
        edtFrame->setText(text);
}

} // namespace qfa
