#include "forms/TfrmFrameCount.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qfa {

TfrmFrameCount::TfrmFrameCount(QWidget* parent, FrameOp op, FrameRange range) : QDialog(parent) {
    const QString frames = QString::fromStdString(FrameRangeName(range));
    const auto n = static_cast<int>(range.size());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    spnCount = new QSpinBox(this);
    switch (op) {
    case FrameOp::Hold:
        setWindowTitle("Hold");
        spnCount->setRange(1, kMaxHoldTimes);
        spnCount->setValue(2);
        form->addRow(QString("Each of %1 stands, times in all:").arg(frames), spnCount);
        break;
    case FrameOp::Retime:
        setWindowTitle("Retime");
        spnCount->setRange(kMinRetimeFrames, kMaxRetimeFrames);
        // Twice as slow is the usual first wish.
        spnCount->setValue(std::clamp(2 * n, kMinRetimeFrames, kMaxRetimeFrames));
        form->addRow(QString("%1 (%2 in all) become, frames:").arg(frames).arg(n), spnCount);
        break;
    default:
        setWindowTitle("Make loop");
        spnCount->setRange(1, kMaxLoopFrames);
        spnCount->setValue(std::clamp(n / 2, 1, kMaxLoopFrames));
        form->addRow(QString("In-betweens from frame %1 back to frame %2:")
                         .arg(int64_t{range.last} + 1)
                         .arg(int64_t{range.first} + 1),
                     spnCount);
        break;
    }
    layout->addLayout(form);
    if (op == FrameOp::Retime) {
        auto* note = new QLabel("The first and last frames stay as they are; the new frames "
                                "between are blended from the two old frames around them.",
                                this);
        // Wrapped, so that the box keeps a width that fits beside the window.
        note->setWordWrap(true);
        layout->addWidget(note);
        auto* blend = new QGroupBox("Blend", this);
        auto* blendLayout = new QVBoxLayout(blend);
        rdoStraight = new QRadioButton("Straight: every point on a straight line", blend);
        rdoKeepLengths = new QRadioButton("Keep lengths: bones turn, keeping their length", blend);
        rdoStraight->setChecked(true);
        blendLayout->addWidget(rdoStraight);
        blendLayout->addWidget(rdoKeepLengths);
        layout->addWidget(blend);
        chkEase = new QCheckBox("Ease in and out between frames", this);
        chkEase->setToolTip("Between two old frames, new frames closer together near both "
                            "(3t\u00b2 \u2212 2t\u00b3)");
        layout->addWidget(chkEase);
    } else if (op == FrameOp::Loop) {
        layout->addWidget(new QLabel("They keep the bones' lengths, so the range plays round "
                                     "without a jump.",
                                     this));
    }
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

FrameOpOptions TfrmFrameCount::options() const {
    FrameOpOptions options;
    options.count = spnCount->value();
    if (rdoKeepLengths && rdoKeepLengths->isChecked())
        options.tween.blend = TweenBlend::KeepLengths;
    if (chkEase)
        options.tween.ease = chkEase->isChecked();
    return options;
}

} // namespace qfa
