#pragma once
// An animation of the 20-point figure for the window benchmarks.

#include "platform/Conversions.h"

#include <random>
#include <string>

namespace qfa::bench {

// An animation of the 20-point figure, its coordinates written in the
// editor's own 15-digit form, as a real saved animation is.
inline std::string FigureAnimation(int frames) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    std::string text;
    text.reserve(static_cast<size_t>(frames) * 1300);
    for (int f = 0; f < frames; ++f) {
        if (f > 0)
            text += "NEXTFRAME\r\n";
        for (int i = 0; i < 20; ++i) {
            qfa::AppendInt(text, i + 1);
            text += "\r\n";
            qfa::AppendFloat(text, 0.2f * (i % 5) - 0.4f + jitter(random));
            text += "\r\n";
            qfa::AppendFloat(text, jitter(random));
            text += "\r\n";
            qfa::AppendFloat(text, 0.25f * i + jitter(random));
            text += "\r\n";
        }
    }
    return text + "ENDFILE";
}

} // namespace qfa::bench
