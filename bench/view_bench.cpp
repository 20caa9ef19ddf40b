// The cost of a redraw of the editing view, against the cost of filling its
// pixels once. Redraws come at every mouse move of a gesture and 20 times a
// second during playback, so a full redraw must stay within a few fills, and a
// drag step must cost hardly more than the redraw it ends with.

#include "view/Canvas.h"
#include "view/Gestures.h"
#include "view/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace qfa;

constexpr int32_t kWidth = 257;
constexpr int32_t kHeight = 241;

threeval At(float x, float z) {
    threeval p;
    p.x = x;
    p.z = z;
    p.originX = x;
    p.originZ = z;
    return p;
}

// A standing figure of the game's 20 points and its 19 bones.
Document Figure() {
    Document d;
    d.frames = {{At(0.4f, 0),    At(-0.4f, 0),    At(-0.35f, 0.9f), At(0.35f, 0.9f),
                 At(0.3f, 1.8f), At(-0.3f, 1.8f), At(-0.35f, 2.7f), At(0.35f, 2.7f),
                 At(0, 3.4f),    At(0.6f, 3.3f),  At(-0.6f, 3.3f),  At(0, 4),
                 At(1, 2.6f),    At(-1, 2.6f),    At(-1.2f, 1.9f),  At(1.2f, 1.9f),
                 At(0.7f, 0),    At(-0.7f, 0),    At(-1.5f, 1),     At(1.5f, 1)}};
    d.fileConstraints = {1, 4,  2, 3,  3,  6,  4,  5,  5,  8,  6,  7,  7, 8,  8, 9,  9, 12,
                         9, 10, 9, 11, 10, 13, 11, 14, 14, 15, 13, 16, 1, 17, 2, 18, 6, 5};
    return d;
}

// 2,000 points spread over the view, each joined to the next.
Document Crowd() {
    Document d;
    Frame frame;
    for (int i = 0; i < 2000; ++i) {
        const double a = i * 0.37;
        frame.push_back(At(static_cast<float>(4.5 * std::sin(a) * (i % 97) / 97.0),
                           static_cast<float>(4 + 3.5 * std::cos(a * 1.3))));
    }
    d.frames = {frame};
    for (int32_t n = 1; n < 2000; ++n) {
        d.fileConstraints.push_back(n);
        d.fileConstraints.push_back(n + 1);
    }
    return d;
}

ViewState View() {
    ViewState view;
    view.width = kWidth;
    view.height = kHeight;
    view.sceneBitmap.resize(kWidth, kHeight);
    return view;
}

void Fill(benchmark::State& state) {
    Canvas canvas;
    canvas.resize(kWidth, kHeight);
    Color color = clWhite;
    for (auto _ : state) {
        std::fill(canvas.pixels.begin(), canvas.pixels.end(), color);
        color ^= 1; // a different fill every time, so none can be skipped
        benchmark::DoNotOptimize(canvas.pixels.data());
        benchmark::ClobberMemory();
    }
}

void Redraw(benchmark::State& state) {
    const Document document = Figure();
    ViewState view = View();
    const GestureState gesture;
    const Selection selected(20, false);
    for (auto _ : state) {
        PaintScene(view, document, gesture, selected);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
        benchmark::ClobberMemory();
    }
}

void DragStep(benchmark::State& state) {
    Document document = Figure();
    ViewState view = View();
    const GestureState gesture;
    const Selection selected(20, true);
    const ScreenPoint press = {137, 150};
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40; // the mouse wanders back and forth
        DragSelected(document, view, selected, press, press.X + step - 20, press.Y + step / 2);
        PaintScene(view, document, gesture, selected);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
        benchmark::ClobberMemory();
    }
}

void RedrawCrowd(benchmark::State& state) {
    const Document document = Crowd();
    ViewState view = View();
    const GestureState gesture;
    const Selection selected(2000, false);
    for (auto _ : state) {
        PaintScene(view, document, gesture, selected);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
        benchmark::ClobberMemory();
    }
}

// Forty short repetitions each, reported with their minimum: the machine may be shared,
// and the fastest repetition is the one least disturbed by that.
double Minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void Measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.05)->Repetitions(40)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", Minimum);
}

BENCHMARK(Fill)->Apply(Measured);
BENCHMARK(Redraw)->Apply(Measured);
BENCHMARK(DragStep)->Apply(Measured);
BENCHMARK(RedrawCrowd)->Apply(Measured);

// Shows every run as usual and keeps the CPU time per iteration of each, the
// minimum of its repetitions.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Iteration || minimum)
                microseconds[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() * 1e6 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const CapturingReporter& r, const char* what, const std::string& of,
                const std::string& over, double overMicroseconds, const char* target) {
    const auto a = r.microseconds.find(of);
    const auto b = over.empty() ? r.microseconds.end() : r.microseconds.find(over);
    if (a == r.microseconds.end() || (!over.empty() && b == r.microseconds.end()))
        return;
    const double denominator = over.empty() ? overMicroseconds : b->second;
    std::printf("%-36s %8.3f   (target %s)\n", what, a->second / denominator, target);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    std::printf("\nCPU time ratios (fastest of 40 short repetitions):\n");
    PrintRatio(reporter, "redraw / fill", "Redraw", "Fill", 0, "at most 3");
    PrintRatio(reporter, "drag step / redraw", "DragStep", "Redraw", 0, "at most 1.10");
    PrintRatio(reporter, "2,000-point redraw / 50 ms", "RedrawCrowd", "", 50000, "below 1");
    return 0;
}
