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

void DrawPointSquare(Canvas& canvas, ScreenPoint at, Color fill, Color pen = clBlack) {
    // Projected pixels stay within +-2^30, so the corners cannot overflow.
    DrawRectangle(canvas, at.X - 3, at.Y - 3, at.X + 3, at.Y + 3, pen, fill);
}

int32_t Shifted(int32_t value, int32_t by) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
}

void DrawBones(Canvas& canvas, const Document& document, const ViewState& view, const Frame& frame,
               Color pen = clBlack) {
    const std::vector<int32_t>& bones =
        document.fileConstraints.empty() ? document.skeletonConstraints : document.fileConstraints;
    const int64_t pointCount = static_cast<int64_t>(frame.size());
    auto names = [&](int32_t number) { return number >= 1 && number <= pointCount; };
    // An odd last number has no partner and forms no bone.
    for (size_t k = 0; k + 1 < bones.size(); k += 2) {
        const int32_t from = bones[k];
        const int32_t to = bones[k + 1];
        if (!names(from) || !names(to))
            continue;
        const ScreenPoint a = PointToScreen(frame[static_cast<size_t>(from - 1)], view);
        const ScreenPoint b = PointToScreen(frame[static_cast<size_t>(to - 1)], view);
        DrawLine(canvas, a.X, a.Y, b.X, b.Y, pen);
    }
}

} // namespace

void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, bool onion) {
    PaintScene(view, document, gesture, selected, onion ? OnionSkin{1, 0} : OnionSkin{});
}

void PaintScene(ViewState& view, const Document& document, const GestureState& gesture,
                const Selection& selected, const OnionSkin& onion) {
    Canvas& canvas = view.sceneBitmap;
    if (canvas.width != view.width || canvas.height != view.height)
        canvas.resize(view.width, view.height);
    DrawRectangle(canvas, 0, 0, view.width, view.height, clBlack, clWhite);

    const int32_t current = document.currentFrame;
    const int before = std::clamp(onion.before, 0, kMaxOnionFrames);
    const int after = std::clamp(onion.after, 0, kMaxOnionFrames);
    const auto ghost = [&](int64_t index, Color tint) {
        if (index < 0 || static_cast<size_t>(index) >= document.frames.size())
            return;
        const Frame& shown = document.frames[static_cast<size_t>(index)];
        DrawBones(canvas, document, view, shown, tint);
        for (const threeval& point : shown)
            DrawPointSquare(canvas, PointToScreen(point, view), tint, tint);
    };
    for (int distance = std::max(before, after); distance > 0; --distance) {
        if (distance <= before)
            ghost(int64_t{current} - distance, clOnion);
        if (distance <= after)
            ghost(int64_t{current} + distance, clOnionNext);
    }

    const Frame& frame = ShownFrame(document);
    DrawBones(canvas, document, view, frame);

    for (size_t i = 0; i < frame.size(); ++i) {
        const Color fill = IsSelected(selected, i) ? clYellow
                           : i < kBodyPointCount   ? clRed
                                                   : clGreen;
        DrawPointSquare(canvas, PointToScreen(frame[i], view), fill);
    }

    // The ground (model height 0), over the points.
    const int32_t groundY = PlaneToScreen(0, 0, view).Y;
    DrawLine(canvas, 0, groundY, canvas.width, groundY, clBlue);

    // The turning centre stays marked until a press with another button.
    if (gesture.rotateMode) {
        const ScreenPoint c = gesture.pressPoint;
        DrawLine(canvas, c.X, Shifted(c.Y, -kCrossArm), c.X, Shifted(c.Y, kCrossArm), clFuchsia);
        DrawLine(canvas, Shifted(c.X, -kCrossArm), c.Y, Shifted(c.X, kCrossArm), c.Y, clFuchsia);
    }
}

void PaintSelectionOverlay(Canvas& picture, const Document& document, const ViewState& view,
                           const Selection& selected) {
    const Frame& frame = ShownFrame(document);
    // Entries without a point in this frame (ragged documents) are skipped.
    const size_t count = std::min(selected.size(), frame.size());
    for (size_t i = 0; i < count; ++i)
        if (selected[i])
            DrawPointSquare(picture, PointToScreen(frame[i], view), clYellow);
}

void PaintBlank(Canvas& picture) {
    DrawRectangle(picture, 0, 0, picture.width, picture.height, clBlack, clWhite);
}

} // namespace qfa
