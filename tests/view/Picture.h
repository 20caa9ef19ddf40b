#pragma once
// Pixel expectations written like the picture: one character a pixel, one
// string a row, so a failing test prints the two pictures side by side.

#include "view/Canvas.h"

#include <string>

namespace qfa::test {

// K black, . white, R red, G green, Y yellow, B blue, F fuchsia, O the onion
// skin's grey, V the violet ring of limb mode's core, ? anything
// else, and a blank for a pixel outside the canvas.
inline char PixelChar(const Canvas& canvas, int32_t x, int32_t y) {
    if (!canvas.contains(x, y))
        return ' ';
    switch (canvas.pixel(x, y)) {
    case clBlack:
        return 'K';
    case clWhite:
        return '.';
    case clRed:
        return 'R';
    case clGreen:
        return 'G';
    case clYellow:
        return 'Y';
    case clBlue:
        return 'B';
    case clFuchsia:
        return 'F';
    case clOnion:
        return 'O';
    case clCoreRing:
        return 'V';
    default:
        return '?';
    }
}

// The w x h pixels from (left, top), each row ending in a newline.
inline std::string Picture(const Canvas& canvas, int32_t left, int32_t top, int32_t w, int32_t h) {
    std::string rows;
    for (int32_t y = top; y < top + h; ++y) {
        for (int32_t x = left; x < left + w; ++x)
            rows += PixelChar(canvas, x, y);
        rows += '\n';
    }
    return rows;
}

inline std::string Picture(const Canvas& canvas) {
    return Picture(canvas, 0, 0, canvas.width, canvas.height);
}

// A canvas of the given size, all white.
inline Canvas WhiteCanvas(int32_t w, int32_t h) {
    Canvas canvas;
    canvas.resize(w, h);
    canvas.pixels.assign(canvas.pixels.size(), clWhite);
    return canvas;
}

} // namespace qfa::test
