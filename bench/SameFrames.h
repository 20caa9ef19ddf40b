#pragma once
// An animation whose every frame is the same 20-point figure, in the editor's
// own layout, and the drag of the whole figure that benchmarks of edits on a
// long animation time.

#include "forms/Forms.h"
#include "platform/Conversions.h"
#include "view/Projection.h"

#include <QSlider>

#include <string>

namespace qfa::bench {

inline std::string SameFramesAnimation(int frames) {
    std::string frame;
    for (int i = 0; i < 20; ++i)
        frame += std::to_string(i + 1) + "\r\n" + FloatToStr(0.2f * (i % 5) - 0.4f) + "\r\n0\r\n" +
                 FloatToStr(0.25f * i + 0.013f) + "\r\n";
    std::string text;
    text.reserve(static_cast<size_t>(frames) * (frame.size() + 11));
    for (int f = 0; f < frames; ++f) {
        if (f > 0)
            text += "NEXTFRAME\r\n";
        text += frame;
    }
    return text + "ENDFILE";
}

// One drag of the whole (selected) figure on frame `frame`, press to release,
// on the real window.
inline void DragWholeFigure(TfrmMain& w, const MainState& state, int frame, int travel) {
    w.trcFrame->setValue(frame);
    const ScreenPoint p =
        PointToScreen(state.document.frames[static_cast<size_t>(frame)][0], state.view);
    w.imgMainMouseDown(Qt::LeftButton, {}, p.X, p.Y);
    w.imgMainMouseMove({}, p.X + travel / 2, p.Y);
    w.imgMainMouseMove({}, p.X + travel, p.Y - 1);
    w.imgMainMouseUp();
}

} // namespace qfa::bench
