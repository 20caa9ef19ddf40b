#pragma once
// The 3-D preview: the current frame in perspective, z up, seen by a camera
// that orbits the figure's centre, over a ground grid on z = 0. Nothing is
// edited here; the preview only looks.

#include "document/Document.h"
#include "view/Canvas.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <cstdint>
#include <optional>

namespace qfa {

// The figure's left side (points named "Left ...", and the bones between
// two of them) and its right side; the head, the neck and the spine keep the
// side view's colours.
inline constexpr Color clLeftSide = 0xFF1E6EFF;  // a blue
inline constexpr Color clRightSide = 0xFFFF8C00; // an orange
// The ground grid under the figure.
inline constexpr Color clPreviewGrid = 0xFFD2D2D2; // a light grey

// The camera, always looking at the figure's centre (the middle of the box
// of the current frame's points). Angles in degrees:
// - yaw: the camera's direction from the centre, about z: 0 in front of the
//   figure (on the side of larger x, the way the game's figure faces), 90 on
//   its left (larger y, where the side view looks from); kept in [0, 360);
// - pitch: its height, 0 level with the centre, up to kMaxPitch above and
//   down to -kMaxPitch below, so the camera never flips over the pole;
// - distance: from the centre, in model units, kMinDistance..kMaxDistance.
// The default shows the whole standing figure from its front left, a little
// from above.
struct OrbitCamera {
    float yaw = 45;
    float pitch = 20;
    float distance = 11;
    bool operator==(const OrbitCamera&) const = default;
};

inline constexpr float kMaxPitch = 89;
inline constexpr float kMinDistance = 2;
inline constexpr float kMaxDistance = 200;
// Degrees the camera turns for a drag of one view pixel.
inline constexpr float kOrbitDegreesPerPixel = 0.5f;

// The camera after a drag of (dx, dy) view pixels, as if the figure were
// taken by the hand: a drag to the right turns its near side to the right
// (the camera goes round to the figure's left), a drag down tips its near
// side down (the camera rises). The pitch stops at +-kMaxPitch.
OrbitCamera OrbitedBy(const OrbitCamera& camera, int dx, int dy);

// The camera after whole wheel notches (positive away from the user: closer),
// each a factor of 2^(1/4) in distance, as the view's zoom steps are, held to
// kMinDistance..kMaxDistance.
OrbitCamera ZoomedBy(const OrbitCamera& camera, int wheelNotches);

// Paints the preview of the current frame (document.currentFrame; when it
// names no frame, only the background and the grid) into `picture`, sized
// here to width x height view pixels at pixelRatio (1 to kMaxPixelRatio)
// device pixels each: white with a black border; the ground grid, one line a
// model unit; the bones of fileConstraints (or, when that is empty,
// skeletonConstraints): a bone between two left points in clLeftSide, between
// two right points in clRightSide, any other in black; then the points as the
// side view's 6 x 6 squares, the far ones first: a left point filled with
// clLeftSide, a right one with clRightSide, the rest red (index below 16) or
// green, and a selected point yellow. Sides are known for frames of the
// game's 20 points (the pairs of its names that differ only in "Left" and
// "Right"); another figure keeps the side view's colours throughout.
//
// A point that is not finite, or lies behind the camera, is not drawn, nor
// are its bones when it is not finite; a bone that runs behind the camera is
// drawn up to where it leaves the camera's sight.
void PaintPreview(Canvas& picture, int32_t width, int32_t height, int32_t pixelRatio,
                  const Document& document, const Selection& selected, const OrbitCamera& camera);

// The device pixel at whose middle PaintPreview draws `point` (of the current
// frame) with the same arguments; nothing when the point is not drawn (not
// finite, behind the camera, or far outside the picture).
std::optional<ScreenPoint> PreviewPixel(int32_t width, int32_t height, int32_t pixelRatio,
                                        const Document& document, const OrbitCamera& camera,
                                        const threeval& point);

} // namespace qfa
