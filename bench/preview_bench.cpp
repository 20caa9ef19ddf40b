// One orbit step of the 3-D preview: the camera moved by a mouse move of a
// drag and the whole picture painted again, at the size of a pane of the
// four-pane layout in a 1920 x 1080 window (960 x 540). Its cost must stay
// within 4 ms, and must not grow with the animation's length: the same step
// in an animation of 84,000 frames against one of 24. Measured in the core
// alone (camera and painting, at three sizes to show how the cost grows with
// the pixels) and on the real pane, shown and painted on Qt's offscreen
// platform, where the step comes as a mouse move. Also a playback tick of the
// pane: the next frame shown while the camera stays. Each case runs for half
// a second: the machine may be shared, and a longer run evens that out.

#include "PaintCounter.h"
#include "RatioReport.h"

#include "forms/ImageView.h"
#include "forms/PreviewPane.h"
#include "view/Preview3D.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace qfa;

threeval At(float x, float y, float z) {
    threeval p;
    p.x = p.originX = x;
    p.y = p.originY = y;
    p.z = p.originZ = z;
    return p;
}

// A standing figure of the game's 20 points, its sides apart in y, walking a
// little frame by frame; made once for each length.
const Document& Animation(int64_t frames) {
    static std::map<int64_t, std::unique_ptr<Document>> made;
    std::unique_ptr<Document>& d = made[frames];
    if (d)
        return *d;
    d = std::make_unique<Document>();
    const float l = 0.28f, r = -0.28f;
    const Frame figure = {
        At(0.4f, l, 0),    At(-0.4f, r, 0),    At(-0.35f, r, 0.9f), At(0.35f, l, 0.9f),
        At(0.3f, l, 1.8f), At(-0.3f, r, 1.8f), At(-0.35f, r, 2.7f), At(0.35f, l, 2.7f),
        At(0, 0, 3.4f),    At(0.6f, l, 3.3f),  At(-0.6f, r, 3.3f),  At(0, 0, 4),
        At(1, l, 2.6f),    At(-1, r, 2.6f),    At(-1.2f, r, 1.9f),  At(1.2f, l, 1.9f),
        At(0.7f, l, 0),    At(-0.7f, r, 0),    At(-1.5f, r, 1),     At(1.5f, l, 1)};
    d->frames.reserve(static_cast<size_t>(frames));
    for (int64_t k = 0; k < frames; ++k) {
        Frame frame = figure;
        for (threeval& p : frame)
            p.x = p.originX = p.x + static_cast<float>(k % 24) * 0.05f;
        d->frames.push_back(std::move(frame));
    }
    d->fileConstraints = {1, 4,  2, 3,  3,  6,  4,  5,  5,  8,  6,  7,  7, 8,  8, 9,  9, 12,
                          9, 10, 9, 11, 10, 13, 11, 14, 14, 15, 13, 16, 1, 17, 2, 18, 6, 5};
    d->currentFrame = static_cast<int32_t>(frames / 2);
    return *d;
}

Selection HeadAndShoulders() {
    Selection selected(20, false);
    for (size_t i : {8u, 9u, 10u, 11u})
        selected[i] = true;
    return selected;
}

// Arguments: frame count, pane width, pane height. The mouse wanders back and
// forth, so every step moves the camera.
void CoreOrbitStep(benchmark::State& state) {
    const Document& document = Animation(state.range(0));
    const int32_t width = static_cast<int32_t>(state.range(1));
    const int32_t height = static_cast<int32_t>(state.range(2));
    const Selection selected = HeadAndShoulders();
    const OrbitCamera atPress;
    Canvas picture;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const OrbitCamera camera = OrbitedBy(atPress, step - 20, step / 2);
        PaintPreview(picture, width, height, 1, document, selected, camera);
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(CoreOrbitStep)
    ->Args({24, 480, 270})
    ->Args({24, 960, 540})
    ->Args({24, 1920, 1080})
    ->Args({84000, 960, 540})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

using qfa::bench::PaintCounter;

// The pane, 960 x 540 on the screen, showing the animation's current frame.
struct ShownPane {
    PreviewPane pane;
    PaintCounter paints;

    explicit ShownPane(const Document& document) {
        pane.resize(960, 540);
        pane.show();
        QElapsedTimer waited;
        waited.start();
        while (!pane.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        pane.showFrame(document, HeadAndShoulders());
        pane.image()->installEventFilter(&paints);
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, pane.image()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(pane.image(), &event);
    }
};

// Argument: frame count. One mouse move of a drag on the pane: the camera
// turns and the pane paints its picture on the window.
void PaneOrbitStep(benchmark::State& state) {
    const Document& document = Animation(state.range(0));
    ShownPane shown(document);
    const QPoint press(480, 270);
    shown.mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    const long long before = shown.paints.paints;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        shown.mouse(QEvent::MouseMove, press + QPoint(step - 20, step / 2), Qt::LeftButton);
    }
    shown.mouse(QEvent::MouseButtonRelease, press, Qt::NoButton);
    // Should be 1: every step painted the pane.
    state.counters["paints/step"] =
        static_cast<double>(shown.paints.paints - before) / static_cast<double>(state.iterations());
}

BENCHMARK(PaneOrbitStep)->Arg(24)->Arg(84000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Argument: frame count. A playback tick as the window gives it to the pane:
// the next frame shown, painted on the window.
void PaneFrameStep(benchmark::State& state) {
    Document document = Animation(state.range(0));
    ShownPane shown(document);
    const long long before = shown.paints.paints;
    const Selection selected = HeadAndShoulders();
    const int32_t count = static_cast<int32_t>(document.frames.size());
    for (auto _ : state) {
        document.currentFrame = (document.currentFrame + 1) % count;
        shown.pane.showFrame(document, selected);
    }
    state.counters["paints/step"] =
        static_cast<double>(shown.paints.paints - before) / static_cast<double>(state.iterations());
}

BENCHMARK(PaneFrameStep)->Arg(24)->Arg(84000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // a real display when one is asked for
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using qfa::bench::Clock;
    using qfa::bench::Ratio;
    constexpr double kBudget = 4e6;             // ns
    const std::string kRun = "/min_time:0.500"; // as the runs are named
    const double pixels = (1920.0 * 1080.0) / (480.0 * 270.0);
    return qfa::bench::RunWithRatios(
        argc, argv,
        {
            Ratio{"orbit step on the pane, 960 x 540, painted / 4 ms", "PaneOrbitStep/24" + kRun,
                  "", kBudget, 1.0, false, Clock::Cpu},
            Ratio{"the same, 84,000 frames / 24 frames", "PaneOrbitStep/84000" + kRun,
                  "PaneOrbitStep/24" + kRun, 0, 1.5, false, Clock::Cpu},
            Ratio{"orbit step in the core, 960 x 540 / 4 ms", "CoreOrbitStep/24/960/540" + kRun, "",
                  kBudget, 1.0, false, Clock::Cpu},
            Ratio{"the same, 84,000 frames / 24 frames", "CoreOrbitStep/84000/960/540" + kRun,
                  "CoreOrbitStep/24/960/540" + kRun, 0, 1.5, false, Clock::Cpu},
            // Linear in the pixels, up to the caches a small picture fits in.
            Ratio{"core orbit step, 1920 x 1080 / 480 x 270 (" +
                      std::to_string(static_cast<int>(pixels)) + " times the pixels)",
                  "CoreOrbitStep/24/1920/1080" + kRun, "CoreOrbitStep/24/480/270" + kRun, 0,
                  1.5 * pixels, false, Clock::Cpu},
            Ratio{"next frame shown on the pane, 960 x 540, painted / 4 ms",
                  "PaneFrameStep/24" + kRun, "", kBudget, 1.0, false, Clock::Cpu},
            Ratio{"the same, 84,000 frames / 24 frames", "PaneFrameStep/84000" + kRun,
                  "PaneFrameStep/24" + kRun, 0, 1.5, false, Clock::Cpu},
        });
}
