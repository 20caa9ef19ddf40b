#pragma once
// The "In-between" box: the target frame, how many frames to put in, how to
// blend, and whether to ease in and out.

#include "document/Tween.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QRadioButton;
class QSpinBox;

namespace qfa {

class TfrmInBetween : public QDialog {
    Q_OBJECT
public:
    // `current` and `frames` as the user counts them, from 1; the current
    // frame is not the last. The target offered is the next frame.
    TfrmInBetween(QWidget* parent, int current, int frames);

    int target() const; // numbered from 1
    int count() const;  // 1 to kMaxInBetweens
    TweenOptions options() const;

    QSpinBox* spnTarget = nullptr;
    QSpinBox* spnCount = nullptr;
    QRadioButton* rdoStraight = nullptr;
    QRadioButton* rdoKeepLengths = nullptr;
    QCheckBox* chkEase = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

} // namespace qfa
