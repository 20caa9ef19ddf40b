// The timeline: the track bar, the frame box, playback and the frame commands.

#include "forms/TfrmMain.h"

#include "platform/Conversions.h"
#include "platform/Text.h"
#include "view/Timeline.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

namespace qfa {

int GrooveWidth(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (slider.tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider)
        .width();
}

void TfrmMain::setFrameRange(int maximum) {
    // A load or a frame command that changes the frame count ends the range
    // of frames; the range commands choose theirs again afterwards.
    if (sttRange)
        ClearFrameRange();
    trcFrame->setMaximum(maximum);
    // The style draws every tick on each repaint, and playback repaints the
    // track bar at every step: no more ticks than the groove has columns.
    trcFrame->setTickInterval(
        TrackBarTickInterval(trcFrame->maximum() - trcFrame->minimum(), GrooveWidth(*trcFrame)));
}

void TfrmMain::trcFrameChange() {
    if (trcFrame->value() != state_.document.currentFrame)
        endNudgeRun(); // a change of frame ends a run of key nudges
    state_.document.currentFrame = trcFrame->value();
    setEditText(QString::number(state_.document.currentFrame + 1)); // numbered from 1
    RedrawScene();
}

void TfrmMain::edtFrameChange() {
    const QString text = edtFrame->text();
    if (text.isEmpty())
        return;
    const long long n = StrToInt(EncodeText(text));
    // The track bar clamps the position and reports only a real change.
    trcFrame->setValue(
        static_cast<int>(std::clamp<long long>(n - 1, trcFrame->minimum(), trcFrame->maximum())));
}

void TfrmMain::edtFrameKeyPress() {
    trcFrameChange();
}

void TfrmMain::btnPlayClick() {
    const bool playing = tmrPlay->isActive() || playbackHeld_;
    playbackHeld_ = false;
    if (playing)
        tmrPlay->stop();
    else
        tmrPlay->start();
    trcFrame->setValue(state_.document.currentFrame);
    trcFrameChange();
}

void TfrmMain::tmrPlayTimer() {
    const int32_t last = static_cast<int32_t>(state_.document.frames.size()) - 1;
    state_.document.currentFrame =
        state_.document.currentFrame >= last ? 0 : state_.document.currentFrame + 1;
    trcFrame->setValue(state_.document.currentFrame);
}

void TfrmMain::holdPlaybackForBox() {
    // No tick while a question is open: the frame asked about stays in view.
    if (tmrPlay->isActive()) {
        tmrPlay->stop();
        playbackHeld_ = true;
    }
}

void TfrmMain::resumePlaybackAfterBox() {
    if (playbackHeld_ && !QApplication::activeModalWidget()) {
        playbackHeld_ = false;
        tmrPlay->start();
    }
}

void TfrmMain::btnAddMouseDown(int x, int y) {
    const QRect outer = frameGeometry();
    popAddFrame->popup(QPoint(outer.left() + btnAdd->x() + x, outer.top() + btnAdd->y() + y + 10));
}

void TfrmMain::mniAddToEndClick() {
    endMoves();
    const int32_t previous = state_.document.currentFrame;
    const int n = static_cast<int>(state_.document.frames.size());
    AppendCopyOfLastFrame(state_.document);
    setFrameRange(trcFrame->maximum() + 1);
    lblOutof->setText("/" + QString::number(n + 1));
    trcFrame->setValue(n);
    trcFrameChange();
    recordEdit(std::make_unique<AddFrameEdit>(editContext_, CurrentSelection(), previous));
}

void TfrmMain::mniInsertClick() {
    endMoves();
    const int n = static_cast<int>(state_.document.frames.size());
    const int32_t at = state_.document.currentFrame;
    InsertCopyOfFrame(state_.document, at);
    setFrameRange(trcFrame->maximum() + 1);
    trcFrame->setValue(trcFrame->value() + 1);
    lblOutof->setText("/" + QString::number(n + 1));
    trcFrameChange();
    recordEdit(std::make_unique<InsertFrameEdit>(editContext_, CurrentSelection(), at));
}

void TfrmMain::btnSubClick() {
    if (state_.document.frames.size() == 1) {
        prompts_.showMessage("Cannot delete the only frame in an animation");
        return;
    }
    // The frame deleted is the one in view when the question was asked.
    // Playback stands still while it is open; should a frame change come all
    // the same, the answer goes back to the frame it was about.
    const int32_t asked = state_.document.currentFrame;
    if (prompts_.ask("Delete current frame?", "Delete?", Question::OkCancel) != Answer::OK)
        return;
    if (state_.document.currentFrame != asked &&
        static_cast<size_t>(asked) < state_.document.frames.size()) {
        trcFrame->setValue(asked);
        trcFrameChange();
    }
    endMoves();
    const int n = static_cast<int>(state_.document.frames.size());
    const int32_t at = state_.document.currentFrame;
    // Kept for undo; DeleteFrame itself reports a frame that is not there.
    Frame deleted = static_cast<size_t>(at) < state_.document.frames.size()
                        ? state_.document.frames[static_cast<size_t>(at)]
                        : Frame{};
    DeleteFrame(state_.document, at);
    // Unless it was the last, the current index now holds the next frame, whose
    // drag origins were not taken: a drag under way must take them afresh.
    dragOriginsStale_ = true;
    if (trcFrame->value() == n - 1)
        trcFrame->setValue(trcFrame->value() - 1);
    setFrameRange(trcFrame->maximum() - 1);
    lblOutof->setText("/" + QString::number(n - 1));
    trcFrameChange();
    recordEdit(std::make_unique<DeleteFrameEdit>(editContext_, CurrentSelection(), at,
                                                 std::move(deleted)));
}

} // namespace qfa
