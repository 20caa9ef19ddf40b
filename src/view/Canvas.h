#pragma once
// A small pixel canvas with exactly the primitives the editor draws with.
// Pixels are 32-bit 0xAARRGGBB (alpha always 0xFF), row by row, so the window
// can show the buffer as a QImage without copying it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qfa {

using Color = uint32_t;

inline constexpr Color clBlack = 0xFF000000;
inline constexpr Color clWhite = 0xFFFFFFFF;
inline constexpr Color clRed = 0xFFFF0000;
inline constexpr Color clGreen = 0xFF008000;
inline constexpr Color clYellow = 0xFFFFFF00;
inline constexpr Color clBlue = 0xFF0000FF;
inline constexpr Color clFuchsia = 0xFFFF00FF;
// The onion skin's ghost of the previous frame.
inline constexpr Color clOnion = 0xFFC0C0C0;
inline constexpr Color clOnionNext = 0xFFB4D2F0; // a light blue
// The rubber band of a box selection.
inline constexpr Color clBox = 0xFF0078D7;
// The ring around the squares of the figure's core in limb mode.
inline constexpr Color clCoreRing = 0xFF8000C0; // a violet

struct Canvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Color> pixels; // width * height

    void resize(int32_t w, int32_t h);
    Color pixel(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool contains(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
};

// Outline of one pixel in `pen` on x1..x2-1, y1..y2-1 and the inside filled
// with `fill`: the right and bottom edges are excluded. Clipped to the canvas.
void DrawRectangle(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen,
                   Color fill);

// The same outline with nothing inside changed.
void DrawOutline(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen);

// A one-pixel line from (x1, y1) towards (x2, y2); the end pixel is not drawn.
// Clipped to the canvas.
void DrawLine(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen);

// A 1:1 copy of the whole of `from` onto `to` (same size).
void CopyCanvas(const Canvas& from, Canvas& to);

} // namespace qfa
