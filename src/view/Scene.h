#pragma once
// Painting the current frame: background, bones, points, ground line and the
// rotation cross.

#include "document/Document.h"
#include "view/ViewState.h"

#include <vector>

namespace qfa {

// Which list entries are selected: entry i stands for point i of whatever frame
// is current. Entries without a point in the current frame are skipped.
using Selection = std::vector<bool>;

// The onion skin: how many frames before and after the current one show as
// ghosts. The frames before are light grey, the frames after a light blue.
struct OnionSkin {
    int before = 0;
    int after = 0;
    bool operator==(const OnionSkin&) const = default;
};

inline constexpr int kMaxOnionFrames = 3;

// Paints the whole scene into view.sceneBitmap (sized here to the view's size
// in device pixels, PictureWidth x PictureHeight): white with a black border, the bone lines of
// fileConstraints (or, when that is empty, skeletonConstraints), the 6 x 6 point squares (red below
// index 16, green from 16, yellow when selected), the blue ground line over them and, while
// gesture.rotateMode, the magenta cross at gesture.pressPoint.
//
// Everything is drawn in the view's plane (view.plane). The ground line lies
// at z = 0 in the side and front views; the top view has none.
//
// With `onion`, the previous frame's bones and squares are drawn first, in
// light grey outlines and all, right after the background: a ghost to pose the
// current frame against. Frame 1 has no previous frame and shows none.
void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, bool onion = false);

// The same with the onion skin's frames given: up to kMaxOnionFrames each way
// (more are taken as that many), the farthest drawn first so that the nearest
// lies on top; at the same distance the frame after lies over the frame
// before. Frames past either end are skipped. {1, 0} is the picture of
// `onion` above.
//
// The points flagged in `ringed` (limb mode's core: the points a press on
// which moves the whole figure) get a one-pixel ring in clCoreRing around
// their squares, one view pixel clear of them (10 x 10 view pixels across),
// drawn under every square. No flags, no rings: the picture is the one
// without.
void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, const OnionSkin& onion, const Selection& ringed = {});

// Every size is kept in view pixels at any zoom (a square is 6 x 6, the
// cross's arms 5), and at a view.pixelRatio above 1 the picture is drawn at
// device resolution: a view pixel is ratio x ratio device pixels, a square
// 6 * ratio across with an outline one device pixel wide, and every line one
// device pixel wide.

// The selection overlay drawn on the shown picture after the copy: a yellow
// square with a black outline for every selected point of the current frame.
void PaintSelectionOverlay(Canvas& picture, const Document& document, const ViewState& view,
                           const Selection& selected);

// The rubber band of a box selection on the shown picture: a one-pixel
// outline around the view pixels from corner a to corner b, both included.
void PaintBox(Canvas& picture, const ViewState& view, ScreenPoint a, ScreenPoint b);

// The picture's size in device pixels: the view's size times its pixel ratio.
int32_t PictureWidth(const ViewState& view);
int32_t PictureHeight(const ViewState& view);

// The picture the view shows after start-up: white with a thin black border.
void PaintBlank(Canvas& picture);

} // namespace qfa
