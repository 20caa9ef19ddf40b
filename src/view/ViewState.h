#pragma once
// State of the editing view and of the mouse gesture: plain data, one instance
// each, owned by the main window's module state.

#include "view/Canvas.h"
#include "view/Plane.h"

#include <cstdint>

namespace qfa {

// A view pixel or a screen position: two signed 32-bit integers.
struct ScreenPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

inline constexpr int32_t kMinZoomStep = -8;
inline constexpr int32_t kMaxZoomStep = 16;
inline constexpr int32_t kMaxPixelRatio = 4;

struct ViewState {
    // The two coordinates the view shows: side (x, z) unless set.
    Plane plane = Plane::Side;
    // Pan of the view in pixels: a larger viewOffsetX moves the figure right, a
    // larger viewOffsetY moves it up. Every load sets both to 0.
    int32_t viewOffsetX = 0;
    int32_t viewOffsetY = 0;
    // The current size of the view image (imgMain); the mappings read it on every call.
    int32_t width = 257;
    int32_t height = 241;
    // The zoom step k: 25 * 2^(k/4) view pixels a model unit, from
    // kMinZoomStep (25 %) to kMaxZoomStep (1600 %); 0 is 100 %.
    int32_t zoomStep = 0;
    // Device pixels a view pixel on the screen the view is on (2 on a
    // high-density screen). The picture is drawn at that resolution; the
    // mappings, picking and dragging stay in view pixels.
    int32_t pixelRatio = 1;
    // Off-screen picture of the scene, the size of the view.
    Canvas sceneBitmap;
};

struct GestureState {
    bool mouseButtonDown = false; // a button went down on the view and is not yet released
    bool rotateMode = false;      // the last press on the view was made with the right button
    bool panKeyDown = false;      // Z went down and no key has been released since
    ScreenPoint pressPoint;       // view pixel of the last press; follows the mouse while panning
    ScreenPoint pressCursorPos;   // screen position of the cursor at the last press
};

} // namespace qfa
