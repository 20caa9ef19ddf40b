#pragma once
// The box that asks how many frames a command on a range makes: how many
// times each frame stands (Hold), how many frames the range becomes (Retime,
// with the in-between rule), how many in-betweens close a loop (Make loop).

#include "document/FrameOps.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QRadioButton;
class QSpinBox;

namespace qfa {

class TfrmFrameCount : public QDialog {
public:
    // `op` is Hold, Retime or Loop; `range` the frames it works on.
    TfrmFrameCount(QWidget* parent, FrameOp op, FrameRange range);

    FrameOpOptions options() const;

    QSpinBox* spnCount = nullptr;
    // Retime only: the in-between rule.
    QRadioButton* rdoStraight = nullptr;
    QRadioButton* rdoKeepLengths = nullptr;
    QCheckBox* chkEase = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

} // namespace qfa
