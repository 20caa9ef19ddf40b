#include "forms/FrameTrackBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace qfa {

FrameTrackBar::FrameTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void FrameTrackBar::setShadedRange(std::optional<FrameRange> range) {
    if (range == shaded_)
        return;
    shaded_ = range;
    update();
}

int FrameTrackBar::valueAt(const QPoint& point) const {
    // The frame whose handle would stand nearest the point, found by halving:
    // the handle moves right as the value grows, whatever the style.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto middle = [&](int value) {
        option.sliderPosition = option.sliderValue = value;
        return style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
            .center()
            .x();
    };
    int low = minimum(), high = maximum();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (middle(mid) < point.x())
            low = mid + 1;
        else
            high = mid;
    }
    if (low > minimum() && point.x() - middle(low - 1) < middle(low) - point.x())
        --low;
    return low;
}

void FrameTrackBar::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (!shaded_)
        return;
    // From the handle's left edge at the first frame to its right edge at the
    // last, wherever the style puts the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto handleAt = [&](int value) {
        option.sliderPosition = option.sliderValue = value;
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    };
    const QRect first = handleAt(shaded_->first);
    const QRect last = handleAt(shaded_->last);
    QPainter painter(this);
    QColor shade = palette().color(QPalette::Highlight);
    shade.setAlpha(110);
    painter.fillRect(QRect(QPoint(first.left(), 0), QPoint(last.right(), height() - 1)), shade);
}

} // namespace qfa
