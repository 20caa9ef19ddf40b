// The animator's tools in the main window: limb mode, flip, swap sides,
// in-betweens, copy and paste of poses, moving a frame, the playback speed and
// the onion skin's options. The work is done by the core (view/Posing,
// view/Timing, document/Tween, document/PoseClipboard); each tool here is one
// step of the edit history.

#include "forms/TfrmMain.h"

#include "document/PoseClipboard.h"
#include "document/Tween.h"
#include "forms/Icons.h"
#include "forms/ImageView.h"
#include "forms/SpeedBox.h"
#include "forms/TfrmInBetween.h"
#include "forms/UserSettings.h"
#include "forms/ViewPanel.h"
#include "platform/Text.h"
#include "view/Gestures.h"
#include "view/Posing.h"
#include "view/Projection.h"
#include "view/Timing.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <bit>
#include <utility>

namespace qfa {

namespace {

// Compares bit patterns, not values: 0.0 and -0.0 count as different, and a NaN counts as equal to
// a NaN of the same bits, so a paste skips a point only when its stored floats would not change at
// all.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// "1 point", "7 points".
QString PointCount(size_t n) {
    return QString("%1 point%2").arg(n).arg(n == 1 ? "" : "s");
}

// Sets each point's origin to its position, so a frame inserted by a paste starts its drags from
// where its points stand.
void OriginsAtPositions(Frame& frame) {
    for (threeval& p : frame) {
        p.originX = p.x;
        p.originY = p.y;
        p.originZ = p.z;
    }
}

} // namespace

// Builds the posing menu, the limb button and the speed box, and reads the user settings once to
// set the onion options and the speed.
void TfrmMain::buildPosingTools() {
    // In the free part of the toolbar, after the onion skin; the five buttons
    // of old keep their places.
    btnPose = new QToolButton(pnlTop);
    btnPose->setGeometry(216, 4, 29, 29);
    btnPose->setToolTip("Posing tools");
    btnPose->setIcon(icons::Pose());
    btnPose->setIconSize(QSize(22, 22));
    btnPose->setPopupMode(QToolButton::InstantPopup);
    auto* poseMenu = new QMenu(btnPose);
    poseMenu->setToolTipsVisible(true);
    btnPose->setMenu(poseMenu);

    btnLimb = new QToolButton(pnlTop);
    btnLimb->setGeometry(248, 4, 29, 29);
    btnLimb->setToolTip("Limb mode: a drag turns the limb and keeps bone lengths");
    btnLimb->setIcon(icons::Limb());
    btnLimb->setIconSize(QSize(22, 22));
    btnLimb->setCheckable(true); // off at start, and not kept

    auto* speed = new SpeedBox(pnlTop);
    spnRate = speed;
    spnRate->setGeometry(280, 8, 38, 22);
    spnRate->setRange(kMinFramesPerSecond, kMaxFramesPerSecond);
    spnRate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spnRate->setAlignment(Qt::AlignRight);
    spnRate->setToolTip("Playback speed, frames a second (1 to 60)");
    // Its words, inside the box: the toolbar has no room beside it for a
    // label, and "60/s" fits where "60 fps" would not.
    spnRate->setSuffix("/s");
    spnRate->setAccessibleName("Playback speed, frames a second");
    // When a typed speed is outside the range, the box takes the nearest allowed value and this
    // shows for five seconds what was typed and what was taken.
    speed->outOfRange = [this](int typed, int taken) {
        sttBottom->showMessage(QString("The playback speed is %1 to %2 frames a second: %3 was "
                                       "taken as %4")
                                   .arg(kMinFramesPerSecond)
                                   .arg(kMaxFramesPerSecond)
                                   .arg(typed)
                                   .arg(taken),
                               5000);
    };

    // Each tool is both a window-wide shortcut and an entry of the posing menu; its tooltip names
    // the key, and its handler runs inside Guarded.
    const auto action = [this, poseMenu](const QString& name, QKeySequence keys,
                                         std::function<void()> handler) {
        auto* act = new QAction(name, this);
        act->setShortcut(keys);
        act->setShortcutContext(Qt::WindowShortcut);
        act->setToolTip(HintWithKey(name, keys));
        addAction(act);
        poseMenu->addAction(act);
        connect(act, &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
        return act;
    };
    actFlip = action("Flip", Qt::Key_H, [this] { FlipClick(); });
    actSwapSides = action("Swap sides", Qt::Key_S, [this] { SwapSidesClick(); });
    poseMenu->addSeparator();
    actCopyPose = action("Copy pose", Qt::CTRL | Qt::Key_C, [this] { CopyPoseClick(); });
    actPastePose = action("Paste pose", Qt::CTRL | Qt::Key_V, [this] { PastePoseClick(false); });
    actPasteAsFrame = action("Paste pose as a new frame", Qt::CTRL | Qt::SHIFT | Qt::Key_V,
                             [this] { PastePoseClick(true); });
    actPasteAtRoot = action("Paste pose where the figure stands", Qt::CTRL | Qt::ALT | Qt::Key_V,
                            [this] { PastePoseClick(false, true); });
    poseMenu->addSeparator();
    actInBetween = action("In-between\u2026", Qt::Key_I, [this] { InBetweenClick(); });
    actFrameEarlier =
        action("Move frame earlier", Qt::ALT | Qt::Key_Comma, [this] { MoveFrameClick(-1); });
    actFrameLater =
        action("Move frame later", Qt::ALT | Qt::Key_Period, [this] { MoveFrameClick(1); });

    // The L key toggles the limb button through an action of its own, outside the menu.
    auto* limbKey = new QAction(this);
    limbKey->setShortcut(Qt::Key_L);
    limbKey->setShortcutContext(Qt::WindowShortcut);
    addAction(limbKey);
    connect(limbKey, &QAction::triggered, btnLimb, &QToolButton::toggle);
    // The core's rings come and go with the mode; so does the hint.
    connect(btnLimb, &QToolButton::toggled, this, [this] {
        Guarded([this] {
            for (const auto& panel : shownViews())
                if (panel->hoverAt)
                    showPressHint(*panel, panel->hoverAt->X, panel->hoverAt->Y,
                                  QGuiApplication::keyboardModifiers());
            if (blankShown_)
                return;
            lstItemsClick(imgMain);
        });
    });
    btnLimb->setToolTip(HintWithKey("Limb mode", limbKey->shortcut()));

    // The onion skin's options, in a submenu of the posing tools (its own
    // button keeps its plain face); kept per user.
    const UserSettings settings = LoadUserSettings();
    poseMenu->addSeparator();
    QMenu* onionMenu = poseMenu->addMenu("Onion skin");
    actOnionNext = onionMenu->addAction("Show the next frames too");
    actOnionNext->setCheckable(true);
    actOnionNext->setChecked(settings.onionNext);
    onionMenu->addSeparator();
    auto* depth = new QActionGroup(onionMenu);
    // The depths form one exclusive group, with actOnionDepth[n - 1] holding depth n; a stored
    // depth outside 1 to kMaxOnionFrames checks none, and onionSkin then takes 1.
    for (int n = 1; n <= kMaxOnionFrames; ++n) {
        QAction* act = onionMenu->addAction(n == 1 ? QString("1 frame each way")
                                                   : QString("%1 frames each way").arg(n));
        act->setCheckable(true);
        act->setChecked(n == settings.onionFrames);
        depth->addAction(act);
        actOnionDepth[static_cast<size_t>(n - 1)] = act;
    }
    // Every entry of the onion submenu, the next-frames check included, saves the settings and
    // redraws when triggered.
    for (QAction* act : onionMenu->actions())
        connect(act, &QAction::triggered, this, [this] {
            Guarded([this] {
                saveUserSettings();
                RedrawScene();
            });
        });

    // The value is set before valueChanged is connected, so loading does not save the settings
    // back; the timer is therefore set here by hand.
    spnRate->setValue(settings.framesPerSecond);
    setPlaybackRate(settings.framesPerSecond);
    connect(spnRate, &QSpinBox::valueChanged, this, [this](int fps) {
        Guarded([this, fps] {
            setPlaybackRate(fps);
            saveUserSettings();
        });
    });
}

// Off gives the default skin. Otherwise the depth is the checked one, 1 if none; the frames after
// equal it only when "next frames" is on, e.g. depth 3 with next on gives {3, 3}, with next off
// {3, 0}.
OnionSkin TfrmMain::onionSkin() const {
    if (!btnOnion->isChecked())
        return {};
    int frames = 1;
    for (size_t i = 0; i < actOnionDepth.size(); ++i)
        if (actOnionDepth[i]->isChecked())
            frames = static_cast<int>(i) + 1;
    return {frames, actOnionNext->isChecked() ? frames : 0};
}

void TfrmMain::setPlaybackRate(int framesPerSecond) {
    tmrPlay->setInterval(PlaybackInterval(framesPerSecond));
}

// onionSkin().before is 0 while the onion button is off, hence the fallback to 1; the loop then
// takes the checked depth, so the saved depth does not depend on the button.
void TfrmMain::saveUserSettings() {
    UserSettings settings;
    settings.framesPerSecond = spnRate->value();
    settings.onionNext = actOnionNext->isChecked();
    settings.onionFrames = onionSkin().before > 0 ? onionSkin().before : 1;
    for (size_t i = 0; i < actOnionDepth.size(); ++i)
        if (actOnionDepth[i]->isChecked())
            settings.onionFrames = static_cast<int>(i) + 1;
    SaveUserSettings(settings);
}

// Compares the frame with its copy from before the tool; when FrameChangeEdit returns null no step
// is recorded, but the frame is drawn either way.
void TfrmMain::recordFrameChange(const Selection& selected, int32_t frame, const Frame& before) {
    std::unique_ptr<RecordedEdit> edit = FrameChangeEdit(
        editContext_, selected, frame, before, state_.document.frames[static_cast<size_t>(frame)]);
    lstItemsClick(nullptr); // draws it and takes the drag origins afresh
    if (edit)
        recordEdit(std::move(edit));
}

// The track bar counts frames from 0, so its top is count - 1, while the label shows the count
// itself.
void TfrmMain::showFrameCount() {
    const int count = static_cast<int>(state_.document.frames.size());
    setFrameRange(count - 1);
    lblOutof->setText("/" + QString::number(count));
}

// Pending moves are closed first so they stay a history step of their own; the copy of the frame
// taken before the flip is what the step undoes to.
void TfrmMain::FlipClick() {
    if (state_.gesture.mouseButtonDown)
        return;
    endMoves();
    Frame* frame = ShownFrame(state_.document);
    if (!frame)
        return;
    const Selection selected = CurrentSelection();
    const Frame before = *frame;
    FlipPoints(*frame, selected);
    recordFrameChange(selected, state_.document.currentFrame, before);
}

void TfrmMain::SwapSidesClick() {
    if (state_.gesture.mouseButtonDown)
        return;
    endMoves();
    Frame* frame = ShownFrame(state_.document);
    if (!frame)
        return;
    // Swapping sides needs the figure's point count; any other frame is refused with its count
    // shown.
    if (!CanSwapSides(*frame)) {
        prompts_.showMessage(QString("Swap sides works on frames of the game's 20-point figure; "
                                     "this frame has %1 points.")
                                 .arg(frame->size()));
        return;
    }
    const Selection selected = CurrentSelection();
    const Frame before = *frame;
    SwapSides(*frame, selected);
    recordFrameChange(selected, state_.document.currentFrame, before);
}

// step is -1 or 1. The current frame's old index is kept before the move, since MoveCurrentFrame
// changes currentFrame; the step records both indexes.
void TfrmMain::MoveFrameClick(int step) {
    if (state_.gesture.mouseButtonDown || trcFrame->isHidden())
        return;
    endMoves();
    const int32_t from = state_.document.currentFrame;
    if (!MoveCurrentFrame(state_.document, step))
        return; // already first, or last
    dragOriginsStale_ = true;
    trcFrame->setValue(state_.document.currentFrame);
    trcFrameChange();
    recordEdit(std::make_unique<MoveFrameEdit>(editContext_, CurrentSelection(), from,
                                               state_.document.currentFrame));
}

// Needs a frame after the current one: with 5 frames and frame index 4 current, from + 1 is 5, not
// below 5, so it is refused.
void TfrmMain::InBetweenClick() {
    if (state_.gesture.mouseButtonDown || trcFrame->isHidden())
        return;
    endMoves();
    Document& document = state_.document;
    const int frames = static_cast<int>(document.frames.size());
    const int32_t from = document.currentFrame;
    if (from + 1 >= frames) {
        prompts_.showMessage("In-betweens go between the current frame and a later one: the "
                             "current frame is the last.");
        return;
    }
    TfrmInBetween box(this, from + 1, frames, LoadInBetweenChoice());
    if (prompts_.execDialog(box) != QDialog::Accepted)
        return;
    SaveInBetweenChoice(box.choice());
    // Playback may have stepped on while the box was open: the answer is
    // about the frame it was asked for.
    const int count = box.count();
    std::vector<Frame> replaced;
    try {
        // A TweenError leaves the document as it was and only shows its text.
        replaced = InsertInBetweens(document, from, box.target() - 1, count, box.options());
    } catch (const TweenError& error) {
        prompts_.showMessage(DecodeText(error.text()));
        return;
    }
    // The count frames just put in follow the current frame; they are copied for the history step
    // before the view moves to the first of them.
    const auto first = document.frames.begin() + from + 1;
    std::vector<Frame> put(first, first + count);
    dragOriginsStale_ = true;
    showFrameCount();
    trcFrame->setValue(from + 1);
    trcFrameChange();
    // To the next frame nothing is replaced: the step of old, as journals
    // already hold it.
    if (replaced.empty())
        recordEdit(std::make_unique<InsertFramesEdit>(editContext_, CurrentSelection(), from + 1,
                                                      std::move(put)));
    else
        recordEdit(std::make_unique<ReplaceFramesEdit>(editContext_, CurrentSelection(), from + 1,
                                                       std::move(replaced), std::move(put)));
}

// The clipboard gets the pose in its own format and as plain text, so it can also be pasted into
// other programs; the clipboard takes the mime data.
void TfrmMain::CopyPoseClick() {
    const Frame& frame = ShownFrame(std::as_const(state_.document));
    const Pose pose = CopyPose(frame, CurrentSelection());
    if (pose.empty())
        return; // a frame without points
    auto* mime = new QMimeData;
    mime->setData(kPoseMimeType, QByteArray::fromStdString(PoseMimeData(pose)));
    mime->setText(QString::fromStdString(PoseText(pose)));
    QGuiApplication::clipboard()->setMimeData(mime);
    sttBottom->showMessage("Copied " + PointCount(pose.size()), 3000);
}

// asNewFrame pastes after the current frame and needs the timeline; atRoot moves the pose to where
// the figure's root stands before it is put in the frame.
void TfrmMain::PastePoseClick(bool asNewFrame, bool atRoot) {
    if (state_.gesture.mouseButtonDown || (asNewFrame && trcFrame->isHidden()))
        return;
    endMoves();
    if (asNewFrame && pasteFramesFromClipboard())
        return; // frames on the clipboard go in after the current frame
    Document& document = state_.document;
    Frame* frame = ShownFrame(document);
    if (!frame)
        return;
    // Both the pose's own format and the plain text are read, when present, and handed to
    // PoseFromClipboard together.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    std::optional<std::string> own;
    std::string text;
    if (mime && mime->hasFormat(kPoseMimeType))
        own = mime->data(kPoseMimeType).toStdString();
    if (mime && mime->hasText())
        text = mime->text().toStdString();
    Pose pose;
    Frame pasted;
    try {
        pose = PoseFromClipboard(own, text);
        if (atRoot)
            pose =
                PoseAtRoot(pose, *frame, MakeBoneGraph(ShownBones(document), frame->size()).root);
        pasted = FrameWithPose(*frame, pose);
    } catch (const PasteError& error) {
        prompts_.showMessage(DecodeText(error.text())); // it ends "Nothing was pasted."
        return;
    }
    const QString points = PointCount(pose.size());
    const Selection selected = CurrentSelection();
    const int32_t current = document.currentFrame;
    // A new frame goes in after the current one with its origins at its positions; the message
    // numbers it from 1, so with frame index 0 current it reads "frame 2".
    if (asNewFrame) {
        OriginsAtPositions(pasted);
        document.frames.insert(document.frames.begin() + current + 1, pasted);
        dragOriginsStale_ = true;
        showFrameCount();
        trcFrame->setValue(current + 1);
        trcFrameChange();
        recordEdit(std::make_unique<InsertFramesEdit>(editContext_, selected, current + 1,
                                                      std::vector<Frame>{std::move(pasted)}));
        sttBottom->showMessage(QString("Pasted %1 as frame %2").arg(points).arg(current + 2),
                               3000); // frames are numbered from 1 for the user
        return;
    }
    // In place, only points whose floats change are written and recorded, each with its old and
    // new position.
    std::vector<PointChange> changes;
    for (const PosePoint& p : pose) {
        threeval& point = (*frame)[static_cast<size_t>(p.index)];
        if (SameBits(point.x, p.x) && SameBits(point.y, p.y) && SameBits(point.z, p.z))
            continue;
        changes.push_back(
            {static_cast<uint32_t>(p.index), {point.x, point.y, point.z}, {p.x, p.y, p.z}});
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
    }
    lstItemsClick(nullptr);
    // With no point changed no history step is recorded, though the message still says what was
    // pasted.
    if (!changes.empty())
        recordEdit(
            std::make_unique<SetPointsEdit>(editContext_, selected, current, std::move(changes)));
    sttBottom->showMessage("Pasted " + points, 3000);
}

// Only one view holds a hover point at a time. In limb mode without Ctrl the hint is about the
// point drawn on top under the cursor, Shift changing its text; it is shown only when it differs
// from the last hint.
void TfrmMain::showPressHint(ViewPanel& panel, int X, int Y, Qt::KeyboardModifiers modifiers) {
    for (const auto& other : shownViews())
        other->hoverAt.reset();
    panel.hoverAt = ScreenPoint{X, Y};
    QString hint;
    // With Ctrl a press toggles the point's selection and drags as usual.
    if (btnLimb->isChecked() && !modifiers.testFlag(Qt::ControlModifier)) {
        const Document& document = state_.document;
        const std::vector<int32_t> order = PointsUnderInOrder(document, panel.view(), X, Y);
        if (!order.empty()) {
            const int32_t point = order.front(); // drawn on top
            const BoneGraph graph =
                MakeBoneGraph(ShownBones(document), ShownFrame(document).size());
            hint = QString::fromStdString(
                LimbPressText(graph, point, modifiers.testFlag(Qt::ShiftModifier)));
        }
    }
    if (hint == pressHint_)
        return;
    if (!hint.isEmpty())
        sttBottom->showMessage(hint);
    else if (sttBottom->currentMessage() == pressHint_)
        sttBottom->clearMessage(); // another message since stays
    pressHint_ = hint;
}

// The status bar is cleared only if it still shows the hint, so a message shown since stays.
void TfrmMain::clearPressHint() {
    for (const auto& panel : shownViews())
        panel->hoverAt.reset();
    if (!pressHint_.isEmpty() && sttBottom->currentMessage() == pressHint_)
        sttBottom->clearMessage();
    pressHint_.clear();
}

} // namespace qfa
