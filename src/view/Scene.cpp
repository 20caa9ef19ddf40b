#include "Scene.h"

#include "view/Projection.h"

#include <algorithm>

namespace qfa {

namespace {

// The first sixteen points are the figure's body; the rest (ground and special
// points in the game's skeleton) are drawn green.
constexpr size_t kBodyPointCount = 16;
constexpr int32_t kCrossArm = 5;

bool IsSelected(const Selection& selected, size_t index) {
    return index < selected.size() && selected[index];
}

// Device pixels a view pixel, as the picture is drawn.
int32_t RatioOf(const ViewState& view) {
    return std::clamp(view.pixelRatio, 1, kMaxPixelRatio);
}

// A view pixel's place on the picture: its top-left device pixel. Projected
// pixels stay within +-2^30 and so do their device pixels, so the corners and
// ends drawn from them cannot overflow.
ScreenPoint OnPicture(ScreenPoint at, int32_t ratio) {
    constexpr int64_t kFar = int64_t{1} << 30;
    const auto scaled = [&](int32_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} * ratio, -kFar, kFar));
    };
    return {scaled(at.X), scaled(at.Y)};
}

// The point's 6 x 6 square (in view pixels, so 12 x 12 device pixels at a
// ratio of 2), its outline one device pixel wide.
void DrawPointSquare(Canvas& canvas, ScreenPoint at, int32_t ratio, Color fill,
                     Color pen = clBlack) {
    const ScreenPoint c = OnPicture(at, ratio);
    const int32_t half = 3 * ratio;
    DrawRectangle(canvas, c.X - half, c.Y - half, c.X + half, c.Y + half, pen, fill);
}

// A one-device-pixel ring 10 x 10 view pixels across about the point's
// square, one view pixel clear of it on every side.
void DrawCoreRing(Canvas& canvas, ScreenPoint at, int32_t ratio) {
    const ScreenPoint c = OnPicture(at, ratio);
    const int32_t half = 5 * ratio;
    DrawOutline(canvas, c.X - half, c.Y - half, c.X + half, c.Y + half, clCoreRing);
}

int32_t Shifted(int32_t value, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
}

void DrawBones(Canvas& canvas, const Document& document, const ViewState& view, const Frame& frame,
               Color pen = clBlack) {
    const std::vector<int32_t>& bones =
        document.fileConstraints.empty() ? document.skeletonConstraints : document.fileConstraints;
    const int64_t pointCount = static_cast<int64_t>(frame.size());
    const int32_t ratio = RatioOf(view);
    auto names = [&](int32_t number) { return number >= 1 && number <= pointCount; };
    // An odd last number has no partner and forms no bone.
    for (size_t k = 0; k + 1 < bones.size(); k += 2) {
        const int32_t from = bones[k];
        const int32_t to = bones[k + 1];
        if (!names(from) || !names(to))
            continue;
        const ScreenPoint a =
            OnPicture(PointToScreen(frame[static_cast<size_t>(from - 1)], view), ratio);
        const ScreenPoint b =
            OnPicture(PointToScreen(frame[static_cast<size_t>(to - 1)], view), ratio);
        DrawLine(canvas, a.X, a.Y, b.X, b.Y, pen);
    }
}

} // namespace

void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, bool onion) {
    PaintScene(view, document, gesture, selected, onion ? OnionSkin{1, 0} : OnionSkin{});
}

void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, const OnionSkin& onion, const Selection& ringed) {
    Canvas& canvas = view.sceneBitmap;
    const int32_t ratio = RatioOf(view);
    const int32_t width = PictureWidth(view);
    const int32_t height = PictureHeight(view);
    if (canvas.width != width || canvas.height != height)
        canvas.resize(width, height);
    DrawRectangle(canvas, 0, 0, width, height, clBlack, clWhite);

    const int32_t current = document.currentFrame;
    const int before = std::clamp(onion.before, 0, kMaxOnionFrames);
    const int after = std::clamp(onion.after, 0, kMaxOnionFrames);
    const auto ghost = [&](int64_t index, Color tint) {
        if (index < 0 || static_cast<size_t>(index) >= document.frames.size())
            return;
        const Frame& shown = document.frames[static_cast<size_t>(index)];
        DrawBones(canvas, document, view, shown, tint);
        for (const threeval& point : shown)
            DrawPointSquare(canvas, PointToScreen(point, view), ratio, tint, tint);
    };
    for (int distance = std::max(before, after); distance > 0; --distance) {
        if (distance <= before)
            ghost(int64_t{current} - distance, clOnion);
        if (distance <= after)
            ghost(int64_t{current} + distance, clOnionNext);
    }

    const Frame& frame = ShownFrame(document);
    DrawBones(canvas, document, view, frame);

    // Under the squares, so that a ring never hides a neighbour's square.
    for (size_t i = 0; i < frame.size(); ++i)
        if (IsSelected(ringed, i))
            DrawCoreRing(canvas, PointToScreen(frame[i], view), ratio);

    for (size_t i = 0; i < frame.size(); ++i) {
        const Color fill = IsSelected(selected, i) ? clYellow
                           : i < kBodyPointCount   ? clRed
                                                   : clGreen;
        DrawPointSquare(canvas, PointToScreen(frame[i], view), ratio, fill);
    }

    // The ground (model height 0), over the points, in the views that show
    // height; seen from above it would cover the whole view.
    if (UpAxis(view.plane) == 2) {
        const int32_t groundY = OnPicture(PlaneToScreen(0, 0, view), ratio).Y;
        DrawLine(canvas, 0, groundY, canvas.width, groundY, clBlue);
    }

    // The turning centre stays marked until a press with another button.
    if (gesture.rotateMode) {
        const ScreenPoint c = OnPicture(gesture.pressPoint, ratio);
        const int32_t arm = kCrossArm * ratio;
        DrawLine(canvas, c.X, Shifted(c.Y, -arm), c.X, Shifted(c.Y, arm), clFuchsia);
        DrawLine(canvas, Shifted(c.X, -arm), c.Y, Shifted(c.X, arm), c.Y, clFuchsia);
    }
}

void PaintSelectionOverlay(Canvas& picture, const Document& document, const ViewState& view,
                           const Selection& selected) {
    const Frame& frame = ShownFrame(document);
    // Entries without a point in this frame (ragged documents) are skipped.
    const size_t count = std::min(selected.size(), frame.size());
    for (size_t i = 0; i < count; ++i)
        if (selected[i])
            DrawPointSquare(picture, PointToScreen(frame[i], view), RatioOf(view), clYellow);
}

void PaintBox(Canvas& picture, const ViewState& view, ScreenPoint a, ScreenPoint b) {
    const int32_t ratio = RatioOf(view);
    const ScreenPoint low = OnPicture({std::min(a.X, b.X), std::min(a.Y, b.Y)}, ratio);
    const ScreenPoint high = OnPicture({std::max(a.X, b.X), std::max(a.Y, b.Y)}, ratio);
    // Around the view pixels from `low` to `high`, both included.
    DrawOutline(picture, low.X, low.Y, Shifted(high.X, ratio), Shifted(high.Y, ratio), clBox);
}

int32_t PictureWidth(const ViewState& view) {
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{std::max(view.width, 0)} * RatioOf(view), INT32_MAX));
}

int32_t PictureHeight(const ViewState& view) {
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{std::max(view.height, 0)} * RatioOf(view), INT32_MAX));
}

void PaintBlank(Canvas& picture) {
    DrawRectangle(picture, 0, 0, picture.width, picture.height, clBlack, clWhite);
}

} // namespace qfa
