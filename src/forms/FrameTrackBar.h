#pragma once
// The timeline's track bar: a slider that also shades the range of frames
// chosen on it.

#include "document/FrameOps.h"

#include <QSlider>

#include <optional>

namespace qfa {

class FrameTrackBar : public QSlider {
public:
    explicit FrameTrackBar(QWidget* parent);

    // The shaded range; none shades nothing, and the bar looks as a plain slider.
    void setShadedRange(std::optional<FrameRange> range);
    const std::optional<FrameRange>& shadedRange() const { return shaded_; }
    // The frame under a point of the bar, as a click there would choose it.
    int valueAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<FrameRange> shaded_;
};

} // namespace qfa
