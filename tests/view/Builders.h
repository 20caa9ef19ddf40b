/*
 * Builds fixtures for the view tests: a point from x and z with y optional, a document holding one
 * given frame, and a view state with a chosen offset and size.
 */
#pragma once
// Small documents and views for the view tests.

#include "document/Document.h"
#include "view/ViewState.h"

#include <utility>

namespace qfa::test {

// The second argument sets z and the third sets y, so At(1, 2) is x 1, z 2, y 0.
inline threeval At(float x, float z, float y = 0) {
    threeval p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

inline Document OneFrame(Frame frame) {
    Document d;
    d.frames = {std::move(frame)};
    return d;
}

inline ViewState View(int32_t offsetX = 0, int32_t offsetY = 0, int32_t w = 257, int32_t h = 241) {
    ViewState view;
    view.viewOffsetX = offsetX;
    view.viewOffsetY = offsetY;
    view.width = w;
    view.height = h;
    return view;
}

} // namespace qfa::test
