#pragma once
// An animation whose every frame is the same 20-point figure, in the editor's
// own layout: for benchmarks that time edits on a long animation.

#include "platform/Conversions.h"

#include <string>

namespace qfa::bench {

inline std::string SameFramesAnimation(int frames) {
    std::string frame;
    for (int i = 0; i < 20; ++i)
        frame += std::to_string(i + 1) + "\r\n" + FloatToStr(0.2f * (i % 5) - 0.4f) +
                 "\r\n0\r\n" + FloatToStr(0.25f * i + 0.013f) + "\r\n";
    std::string text;
    text.reserve(static_cast<size_t>(frames) * (frame.size() + 11));
    for (int f = 0; f < frames; ++f) {
        if (f > 0)
            text += "NEXTFRAME\r\n";
        text += frame;
    }
    return text + "ENDFILE";
}

} // namespace qfa::bench
