// The range of frames on the timeline and the Frames menu: copy, paste,
// delete, duplicate, reverse, hold, retime and make loop on the range, or on
// the current frame alone when there is none. The work is done by the core
// (document/FrameOps, document/PoseClipboard); each command here is one step
// of the edit history.

#include "forms/TfrmMain.h"

#include "document/PoseClipboard.h"
#include "forms/FrameTrackBar.h"
#include "forms/TfrmFrameCount.h"
#include "platform/Text.h"
#include "view/Projection.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

#include <utility>

namespace qfa {

namespace {

QString Frames(int64_t n) {
    return QString("%1 frame%2").arg(n).arg(n == 1 ? "" : "s");
}

std::string Points(size_t n) {
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

// "frames 4–9" or "frame 4", counted from 1.
QString RangeText(FrameRange range) {
    if (range.first == range.last)
        return QString("frame %1").arg(int64_t{range.first} + 1);
    return QString("frames %1\u2013%2").arg(int64_t{range.first} + 1).arg(int64_t{range.last} + 1);
}

// Three film frames in a row, the middle one marked as chosen.
QIcon FramesIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    for (int k = 0; k < 3; ++k) {
        const QRect r(1 + 5 * k, 4, 4, 8);
        p.fillRect(r, k == 1 ? QColor(0, 90, 200) : QColor(230, 230, 230));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return QIcon(pixmap);
}

} // namespace

void TfrmMain::buildFramesMenu() {
    popFrames = new QMenu("Frames", this);
    popFrames->setToolTipsVisible(true);
    const auto action = [this](const QString& name, QKeySequence keys,
                               std::function<void()> handler) {
        auto* act = new QAction(name, this);
        if (!keys.isEmpty()) {
            act->setShortcut(keys);
            act->setShortcutContext(Qt::WindowShortcut);
            act->setToolTip(HintWithKey(name, keys));
            addAction(act);
        }
        popFrames->addAction(act);
        connect(act, &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
        return act;
    };
    actCopyFrames =
        action("Copy frames", Qt::CTRL | Qt::SHIFT | Qt::Key_C, [this] { CopyFramesClick(); });
    // Ctrl+Shift+V belongs to "Paste pose as a new frame", which takes frames
    // too; here it is only named.
    actPasteFrames =
        action("Paste frames after this one\tCtrl+Shift+V", {}, [this] { PastePoseClick(true); });
    popFrames->addSeparator();
    actDeleteFrames = action("Delete frames\u2026", Qt::SHIFT | Qt::Key_Delete,
                             [this] { FrameCommandClick(FrameOp::Delete); });
    actDuplicateFrames = action("Duplicate", Qt::CTRL | Qt::Key_D,
                                [this] { FrameCommandClick(FrameOp::Duplicate); });
    actReverseFrames = action("Reverse", {}, [this] { FrameCommandClick(FrameOp::Reverse); });
    actHoldFrames = action("Hold\u2026", {}, [this] { FrameCommandClick(FrameOp::Hold); });
    actRetimeFrames = action("Retime\u2026", {}, [this] { FrameCommandClick(FrameOp::Retime); });
    actLoopFrames = action("Make loop\u2026", {}, [this] { FrameCommandClick(FrameOp::Loop); });

    // At the timeline's right end, shown with it.
    btnFrames = new QToolButton(this);
    btnFrames->setGeometry(370, 334, 21, 21);
    btnFrames->setIcon(FramesIcon());
    btnFrames->setIconSize(QSize(16, 16));
    btnFrames->setToolTip("Frames: commands on the range of frames (Shift+click on the track "
                          "bar, Shift+\",\" and Shift+\".\" choose it)");
    btnFrames->setPopupMode(QToolButton::InstantPopup);
    btnFrames->setMenu(popFrames);
    btnFrames->setVisible(!trcFrame->isHidden());
    trcFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(trcFrame, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popFrames->popup(trcFrame->mapToGlobal(at)); });

    // The range's keys: Shift with "," and ".". Where these give "<" and ">",
    // the shortcut map still knows them by the unshifted key; a second
    // shortcut for "<" would make the key ambiguous there.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::SHIFT | Qt::Key_Comma), -1},
                                     std::pair{QKeySequence(Qt::SHIFT | Qt::Key_Period), 1}}) {
        auto* act = new QAction(this);
        act->setShortcut(keys);
        act->setShortcutContext(Qt::WindowShortcut);
        addAction(act);
        connect(act, &QAction::triggered, this, [this, step] {
            Guarded([this, step] {
                const int32_t from = frameRange_ ? frameRange_->end : state_.document.currentFrame;
                ExtendFrameRange(from + step);
            });
        });
    }

    sttRange = new QLabel(sttBottom);
    sttRange->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sttRange->setToolTip("The range of frames the Frames commands act on");
    sttBottom->addPermanentWidget(sttRange); // messages do not hide it
    sttRange->hide();
}

void TfrmMain::ExtendFrameRange(int to) {
    if (trcFrame->isHidden() || state_.gesture.mouseButtonDown)
        return;
    const auto count = static_cast<int32_t>(state_.document.frames.size());
    frameRange_ = ExtendRange(frameRange_, state_.document.currentFrame, to, count);
    showFrameRange();
    trcFrame->setValue(frameRange_->end); // the end moved is the frame shown
}

void TfrmMain::ClearFrameRange() {
    if (!frameRange_)
        return;
    frameRange_.reset();
    showFrameRange();
}

std::optional<FrameRange> TfrmMain::FrameRangeShown() const {
    if (!frameRange_)
        return std::nullopt;
    return frameRange_->frames();
}

void TfrmMain::showFrameRange() {
    const std::optional<FrameRange> range = FrameRangeShown();
    trackBar_->setShadedRange(range);
    if (!range) {
        sttRange->hide();
        return;
    }
    sttRange->setText(RangeText(*range));
    sttRange->show();
}

void TfrmMain::CopyFramesClick() {
    if (trcFrame->isHidden())
        return;
    const FrameRange range = CommandRange(frameRange_, state_.document.currentFrame);
    const std::string text = FramesText(CopyFrames(state_.document, range));
    auto* mime = new QMimeData;
    mime->setData(kFramesMimeType, QByteArray::fromStdString(text));
    mime->setText(QString::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(mime);
    sttBottom->showMessage("Copied " + Frames(range.size()) + " (" + RangeText(range) + ")", 3000);
}

bool TfrmMain::pasteFramesFromClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    std::optional<std::string> own;
    std::string text;
    if (mime && mime->hasFormat(kFramesMimeType))
        own = mime->data(kFramesMimeType).toStdString();
    else if (mime && mime->hasFormat(kPoseMimeType))
        return false; // a pose of our own
    if (mime && mime->hasText())
        text = mime->text().toStdString();
    if (!ClipboardHoldsFrames(own, text))
        return false;
    Document& document = state_.document;
    const int32_t current = document.currentFrame;
    const Frame* frame = ShownFrame(document);
    std::vector<Frame> frames;
    try {
        frames = ParseFramesText(own ? *own : text);
        // Frames of another figure would leave the animation ragged.
        for (size_t k = 0; k < frames.size(); ++k)
            if (frame && frames[k].size() != frame->size())
                throw PasteError("Frame " + std::to_string(k + 1) + " on the clipboard has " +
                                 Points(frames[k].size()) + ", but this frame has " +
                                 Points(frame->size()) + ". Nothing was pasted.");
    } catch (const PasteError& error) {
        prompts_.showMessage(DecodeText(error.text()));
        return true;
    }
    const auto n = static_cast<int32_t>(frames.size());
    document.frames.insert(document.frames.begin() + current + 1, frames.begin(), frames.end());
    dragOriginsStale_ = true;
    showFrameCount();
    frameRange_ = TimelineRange{current + 1, current + n};
    showFrameRange();
    trcFrame->setValue(current + 1);
    trcFrameChange();
    recordEdit(std::make_unique<InsertFramesEdit>(editContext_, CurrentSelection(), current + 1,
                                                  std::move(frames)));
    sttBottom->showMessage(
        QString("Pasted %1 after frame %2").arg(Frames(n)).arg(int64_t{current} + 1), 3000);
    return true;
}

void TfrmMain::FrameCommandClick(FrameOp op) {
    if (state_.gesture.mouseButtonDown || trcFrame->isHidden())
        return;
    endMoves();
    Document& document = state_.document;
    // Asked about the range as it is now; playback cannot change it.
    const FrameRange range = CommandRange(frameRange_, document.currentFrame);
    FrameOpOptions options;
    if (op == FrameOp::Hold || op == FrameOp::Retime || op == FrameOp::Loop) {
        TfrmFrameCount box(this, op, range);
        if (prompts_.execDialog(box) != QDialog::Accepted)
            return;
        options = box.options();
    }
    FrameSplice splice;
    try {
        splice = PlanFrameOp(document, range, op, options);
    } catch (const FrameOpError& error) {
        prompts_.showMessage(DecodeText(error.text()));
        return;
    }
    if (op == FrameOp::Delete) {
        const QString question = QString("Delete %1 (%2)?")
                                     .arg(Frames(range.size()))
                                     .arg(QString::fromStdString(FrameRangeName(range)));
        if (prompts_.ask(question, "Delete?", Question::OkCancel) != Answer::OK)
            return;
    }
    if (SpliceChangesNothing(document, splice)) {
        sttBottom->showMessage("Nothing changed: " + RangeText(range) + " already stand so", 3000);
        return;
    }
    const int32_t first = splice.first;
    const FrameRange result = splice.result;
    std::vector<Frame> inserted = splice.inserted; // the history's own copy
    std::vector<Frame> removed = ApplySplice(document, std::move(splice));
    dragOriginsStale_ = true;
    showFrameCount();
    // A delete ends the range; the others leave it on the frames they made.
    if (op == FrameOp::Delete)
        frameRange_.reset();
    else
        frameRange_ = TimelineRange{result.first, result.last};
    showFrameRange();
    trcFrame->setValue(result.first);
    trcFrameChange();
    recordEdit(std::make_unique<ReplaceFramesEdit>(editContext_, CurrentSelection(), first,
                                                   std::move(removed), std::move(inserted)));
}

} // namespace qfa
