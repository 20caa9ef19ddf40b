#include "Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace qfa {

void Canvas::resize(int32_t w, int32_t h) {
    width = std::max<int32_t>(w, 0);
    height = std::max<int32_t>(h, 0);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), clWhite);
}

namespace {

template <bool kFilled>
void DrawBox(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen,
             Color fill) {
    if (x2 <= x1 || y2 <= y1)
        return;
    // 64-bit bounds: x2 - 1 and the clipped edges never overflow.
    const int64_t left = std::max<int64_t>(x1, 0);
    const int64_t right = std::min<int64_t>(x2, canvas.width); // exclusive
    const int64_t top = std::max<int64_t>(y1, 0);
    const int64_t bottom = std::min<int64_t>(y2, canvas.height); // exclusive
    if (left >= right || top >= bottom)
        return;
    const int64_t lastColumn = int64_t{x2} - 1;
    const int64_t lastRow = int64_t{y2} - 1;
    const bool leftEdgeShown = x1 >= 0;
    const bool rightEdgeShown = lastColumn < canvas.width;
    const size_t span = static_cast<size_t>(right - left);
    for (int64_t y = top; y < bottom; ++y) {
        Color* row =
            canvas.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas.width);
        if (y == y1 || y == lastRow) {
            std::fill_n(row + left, span, pen);
            continue;
        }
        if constexpr (kFilled)
            std::fill_n(row + left, span, fill);
        if (leftEdgeShown)
            row[x1] = pen;
        if (rightEdgeShown)
            row[lastColumn] = pen;
    }
}

} // namespace

void DrawRectangle(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen,
                   Color fill) {
    DrawBox<true>(canvas, x1, y1, x2, y2, pen, fill);
}

void DrawOutline(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen) {
    DrawBox<false>(canvas, x1, y1, x2, y2, pen, pen);
}

// The classic integer Bresenham walk (err = dx + dy, e2 = 2 * err, x steps when
// e2 >= dy, y when e2 <= dx) draws, after k steps along the major axis, the
// minor coordinate moved by (k * minor + major / 2) / major. That closed form
// lets a line that runs far outside the canvas start at its first visible step
// instead of walking every pixel, so a point dragged a million pixels away
// costs no more than one on screen. The tests hold it to the plain walk.
void DrawLine(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color pen) {
    const int64_t dx = std::llabs(int64_t{x2} - x1);
    const int64_t dy = std::llabs(int64_t{y2} - y1);
    const int64_t sx = x1 < x2 ? 1 : -1;
    const int64_t sy = y1 < y2 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    if (major == 0)
        return; // the end pixel is the start pixel
    const int64_t majorStart = xMajor ? x1 : y1;
    const int64_t majorStep = xMajor ? sx : sy;
    const int64_t majorSize = xMajor ? canvas.width : canvas.height;

    // Steps k = 0 .. major - 1 are drawn (the end pixel is not); keep those
    // whose major coordinate lies on the canvas.
    int64_t kFirst = majorStep > 0 ? -majorStart : majorStart - (majorSize - 1);
    int64_t kEnd = majorStep > 0 ? majorSize - majorStart : majorStart + 1;
    kFirst = std::max<int64_t>(kFirst, 0);
    kEnd = std::min(kEnd, major);
    if (kFirst >= kEnd)
        return;

    // Unsigned: k * minor + major / 2 < major * major < 2^64.
    const uint64_t t = static_cast<uint64_t>(kFirst) * static_cast<uint64_t>(minor) +
                       static_cast<uint64_t>(major / 2);
    int64_t minorMoved = static_cast<int64_t>(t / static_cast<uint64_t>(major));
    int64_t remainder = static_cast<int64_t>(t % static_cast<uint64_t>(major));

    int64_t x = xMajor ? x1 + sx * kFirst : x1 + sx * minorMoved;
    int64_t y = xMajor ? y1 + sy * minorMoved : y1 + sy * kFirst;
    const int64_t stepX = xMajor ? sx : 0;
    const int64_t stepY = xMajor ? 0 : sy;
    const int64_t carryX = xMajor ? 0 : sx;
    const int64_t carryY = xMajor ? sy : 0;
    for (int64_t k = kFirst; k < kEnd; ++k) {
        if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height)
            canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                          static_cast<size_t>(x)] = pen;
        x += stepX;
        y += stepY;
        remainder += minor;
        if (remainder >= major) {
            remainder -= major;
            x += carryX;
            y += carryY;
        }
    }
}

void CopyCanvas(const Canvas& from, Canvas& to) {
    to.width = from.width;
    to.height = from.height;
    to.pixels = from.pixels; // keeps to's buffer when the sizes match
}

} // namespace qfa
