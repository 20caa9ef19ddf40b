// One drag step in a full-screen view at 400 %, painted as the window paints
// it at every mouse move: the drag itself, the scene with the onion skin, the
// copy to the shown picture and the selection over it. Its cost must stay
// within a quarter of a 60 Hz frame, grow with the pixels and the points
// drawn, and not with the animation's length: the same step in an animation
// of 24 frames is the baseline for one of 84,000.

#include "RatioReport.h"

#include "view/Canvas.h"
#include "view/Gestures.h"
#include "view/Scene.h"
#include "view/Zoom.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace qfa;

threeval At(float x, float z) {
    threeval p;
    p.x = p.originX = x;
    p.z = p.originZ = z;
    return p;
}

// A standing figure of the game's 20 points, walking a little frame by frame.
Document Animation(int64_t frames) {
    Document d;
    const Frame figure = {At(0.4f, 0),    At(-0.4f, 0),    At(-0.35f, 0.9f), At(0.35f, 0.9f),
                          At(0.3f, 1.8f), At(-0.3f, 1.8f), At(-0.35f, 2.7f), At(0.35f, 2.7f),
                          At(0, 3.4f),    At(0.6f, 3.3f),  At(-0.6f, 3.3f),  At(0, 4),
                          At(1, 2.6f),    At(-1, 2.6f),    At(-1.2f, 1.9f),  At(1.2f, 1.9f),
                          At(0.7f, 0),    At(-0.7f, 0),    At(-1.5f, 1),     At(1.5f, 1)};
    d.frames.reserve(static_cast<size_t>(frames));
    for (int64_t k = 0; k < frames; ++k) {
        Frame frame = figure;
        for (threeval& p : frame)
            p.x = p.originX = p.x + static_cast<float>(k % 24) * 0.05f;
        d.frames.push_back(std::move(frame));
    }
    d.fileConstraints = {1, 4,  2, 3,  3,  6,  4,  5,  5,  8,  6,  7,  7, 8,  8, 9,  9, 12,
                         9, 10, 9, 11, 10, 13, 11, 14, 14, 15, 13, 16, 1, 17, 2, 18, 6, 5};
    d.currentFrame = static_cast<int32_t>(frames / 2);
    return d;
}

// Arguments: frame count, view width, view height. The view is at 400 % with
// the figure in its middle and the onion skin on, one frame each way.
void DragStep(benchmark::State& state) {
    Document document = Animation(state.range(0));
    ViewState view;
    view.width = static_cast<int32_t>(state.range(1));
    view.height = static_cast<int32_t>(state.range(2));
    view.zoomStep = *ZoomStepOfPercent(400);
    FitView(document, view);
    ZoomAbout(view, *ZoomStepOfPercent(400), ViewCentre(view));
    Canvas shown;
    const GestureState gesture;
    Selection selected(20, false);
    for (size_t i : {8u, 9u, 10u, 11u}) // the head and the shoulders
        selected[i] = true;
    const ScreenPoint press = {view.width / 2, view.height / 3};
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40; // the mouse wanders back and forth
        DragSelected(document, view, selected, press, press.X + step - 20, press.Y + step / 2);
        PaintScene(view, document, gesture, selected, OnionSkin{1, 1});
        CopyCanvas(view.sceneBitmap, shown);
        PaintSelectionOverlay(shown, document, view, selected);
        benchmark::DoNotOptimize(shown.pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(DragStep)
    ->Args({24, 257, 241})
    ->Args({24, 1920, 1080})
    ->Args({84000, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    using qfa::bench::Clock;
    using qfa::bench::Ratio;
    const double pixels = (1920.0 * 1080.0) / (257.0 * 241.0);
    return qfa::bench::RunWithRatios(
        argc, argv,
        {
            Ratio{"drag step, 1920 x 1080 at 400 %, painted / 4 ms", "DragStep/24/1920/1080", "",
                  4e6, 1.0, false, Clock::Cpu},
            Ratio{"the same, 84,000 frames / 24 frames", "DragStep/84000/1920/1080",
                  "DragStep/24/1920/1080", 0, 1.5, false, Clock::Cpu},
            // Linear in the pixels, up to the caches a small picture fits in.
            Ratio{"the same step, 1920 x 1080 / 257 x 241 (" +
                      std::to_string(static_cast<int>(pixels)) + " times the pixels)",
                  "DragStep/24/1920/1080", "DragStep/24/257/241", 0, 1.5 * pixels, false,
                  Clock::Cpu},
        });
}
