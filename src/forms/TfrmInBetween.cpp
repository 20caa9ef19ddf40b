#include "forms/TfrmInBetween.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qfa {

TfrmInBetween::TfrmInBetween(QWidget* parent, int current, int frames) : QDialog(parent) {
    setWindowTitle("In-between");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    spnTarget = new QSpinBox(this);
    spnTarget->setRange(current + 1, frames);
    spnTarget->setValue(current + 1);
    spnTarget->setToolTip("The frame to blend into; the new frames go before it");
    spnCount = new QSpinBox(this);
    spnCount->setRange(1, kMaxInBetweens);
    spnCount->setValue(1);
    form->addRow(QString("From frame %1 to frame:").arg(current), spnTarget);
    form->addRow("Frames to put in:", spnCount);
    layout->addLayout(form);

    auto* blend = new QGroupBox("Blend", this);
    auto* blendLayout = new QVBoxLayout(blend);
    rdoStraight = new QRadioButton("Straight: every point on a straight line", blend);
    rdoKeepLengths = new QRadioButton("Keep lengths: bones turn, keeping their length", blend);
    rdoStraight->setChecked(true);
    blendLayout->addWidget(rdoStraight);
    blendLayout->addWidget(rdoKeepLengths);
    layout->addWidget(blend);

    chkEase = new QCheckBox("Ease in and out", this);
    chkEase->setToolTip("Frames closer together near both ends (3t\u00b2 \u2212 2t\u00b3)");
    layout->addWidget(chkEase);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TfrmInBetween::target() const {
    return spnTarget->value();
}

int TfrmInBetween::count() const {
    return spnCount->value();
}

TweenOptions TfrmInBetween::options() const {
    TweenOptions options;
    options.blend = rdoKeepLengths->isChecked() ? TweenBlend::KeepLengths : TweenBlend::Straight;
    options.ease = chkEase->isChecked();
    return options;
}

} // namespace qfa
