// One playback tick of the real main window, shown and painted: step to the
// next frame, refresh the timeline, redraw the view, and let the window paint
// what changed (the view and the track bar). Measured for animations of 24,
// 8,400 and 84,000 frames (the last about 100 MB of text) against the 50 ms
// the timer allows; a tick's cost should not grow with the frame count.
// Also prints the resident memory of the editor holding the 100 MB animation,
// and compares a tick that shows a selected point's coordinates with one that
// shows none, and with one whose panels make the status bar lay out again.

#include "FigureAnimation.h"
#include "PaintCounter.h"
#include "RatioReport.h"
#include "SilentPrompts.h"

#include "forms/Forms.h"
#include "forms/ImageView.h"
#include "platform/Conversions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kTimerInterval = 50e6; // ns

using qfa::bench::PaintCounter;

// Resident memory of this process in bytes, or -1 where /proc is not there.
long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

// The editor's window, shown and exposed, with the skeleton's bones.
struct Editor {
    QTemporaryDir dir;
    qfa::bench::SilentPrompts prompts;
    qfa::MainState state;
    qfa::Forms forms;
    PaintCounter viewPaints;
    PaintCounter trackBarPaints;
    long long residentBefore = -1; // with the 24-frame animation open
    long long residentLarge = -1;  // with the 84,000-frame animation open
    size_t largeBytes = 0;

    Editor() : forms(qfa::CreateForms(state, prompts)) {
        for (int i = 1; i < 20; ++i) // a chain through the figure
            state.document.skeletonConstraints.insert(state.document.skeletonConstraints.end(),
                                                      {i, i + 1});
        forms.frmMain->show();
        QElapsedTimer waited;
        waited.start();
        while (!forms.frmMain->windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        forms.frmMain->imgMain->installEventFilter(&viewPaints);
        forms.frmMain->trcFrame->installEventFilter(&trackBarPaints);
    }

    void open(int frames) {
        const std::string path = dir.filePath("anim.qfa").toStdString();
        {
            const std::string text = qfa::bench::FigureAnimation(frames);
            std::ofstream(path, std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
            if (frames == 84000)
                largeBytes = text.size();
        }
        forms.frmMain->LoadObjectFile(path, qfa::LoadMode::Document);
        QApplication::processEvents();
        if (frames == 24 && residentBefore < 0)
            residentBefore = ResidentBytes();
        if (frames == 84000)
            residentLarge = ResidentBytes();
    }
};

Editor* editor = nullptr;

void BM_PlaybackTick(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    editor->open(frames);
    const long long viewBefore = editor->viewPaints.paints;
    const long long trackBarBefore = editor->trackBarPaints.paints;
    for (auto _ : state) {
        editor->forms.frmMain->tmrPlayTimer();
        QApplication::processEvents(); // the track bar paints here, as between real ticks
    }
    const double ticks = static_cast<double>(state.iterations());
    // Both should be 1: every tick painted the view and the track bar.
    state.counters["view paints/tick"] =
        static_cast<double>(editor->viewPaints.paints - viewBefore) / ticks;
    state.counters["track bar paints/tick"] =
        static_cast<double>(editor->trackBarPaints.paints - trackBarBefore) / ticks;
}

BENCHMARK(BM_PlaybackTick)->Arg(24)->Arg(8400)->Arg(84000)->Unit(benchmark::kMicrosecond);

// The same tick with a point selected: the status bar then shows its
// coordinates anew on every tick.
void BM_PlaybackTickShowingAPoint(benchmark::State& state) {
    editor->open(24);
    editor->forms.frmMain->lstItems->item(7)->setSelected(true);
    for (auto _ : state) {
        editor->forms.frmMain->tmrPlayTimer();
        QApplication::processEvents();
    }
    editor->forms.frmMain->lstItems->clearSelection();
}

BENCHMARK(BM_PlaybackTickShowingAPoint)->Unit(benchmark::kMicrosecond);

// The same with the panels free to take another height, as they were: then
// every new text asks the status bar to lay out again and paint every panel.
void BM_PlaybackTickShowingAPointPanelsNotFixed(benchmark::State& state) {
    editor->open(24);
    qfa::TfrmMain& w = *editor->forms.frmMain;
    std::vector<int> heights;
    for (QLabel* panel : w.sttCoordinates) {
        heights.push_back(panel->height());
        panel->setMinimumHeight(0);
        panel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    QApplication::processEvents();
    w.lstItems->item(7)->setSelected(true);
    for (auto _ : state) {
        w.tmrPlayTimer();
        QApplication::processEvents();
    }
    w.lstItems->clearSelection();
    for (size_t i = 0; i < heights.size(); ++i)
        w.sttCoordinates[i]->setFixedHeight(heights[i]);
    QApplication::processEvents();
}

BENCHMARK(BM_PlaybackTickShowingAPointPanelsNotFixed)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // a real display when one is asked for
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Editor shown;
    editor = &shown;
    qfa::bench::CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // CPU time is the tick's own work; real time also holds whatever else the
    // machine did meanwhile.
    using qfa::bench::Clock;
    std::vector<qfa::bench::Ratio> ratios;
    for (const Clock clock : {Clock::Cpu, Clock::Real}) {
        const std::string in = clock == Clock::Cpu ? " (CPU time)" : " (real time)";
        for (const char* frames : {"24", "8400", "84000"})
            ratios.push_back({"playback tick, " + std::string(frames) + " frames / 50 ms" + in,
                              "BM_PlaybackTick/" + std::string(frames), "", kTimerInterval, 0.01,
                              false, clock});
        ratios.push_back({"playback tick, 84000 frames / 24 frames" + in, "BM_PlaybackTick/84000",
                          "BM_PlaybackTick/24", 0, 1.5, false, clock});
        // The panels whose value changed repaint with the point's new place on
        // every tick: real work, which must stay small beside the interval.
        ratios.push_back({"playback tick showing a point's coordinates / 50 ms" + in,
                          "BM_PlaybackTickShowingAPoint", "", kTimerInterval, 0.01, false, clock});
        // What it cost while each new text laid the status bar out again.
        ratios.push_back({"tick showing a point / the same, panels laid out anew" + in,
                          "BM_PlaybackTickShowingAPoint",
                          "BM_PlaybackTickShowingAPointPanelsNotFixed", 0, 1.0, false, clock});
    }
    qfa::bench::PrintRatios(reporter, ratios);
    if (shown.residentLarge >= 0)
        std::printf("resident memory holding the %.0f MB animation of 84,000 frames: %.1f MiB "
                    "(%.1f MiB more than with 24 frames)\n",
                    static_cast<double>(shown.largeBytes) / 1e6,
                    static_cast<double>(shown.residentLarge) / (1 << 20),
                    static_cast<double>(shown.residentLarge - shown.residentBefore) / (1 << 20));
    benchmark::Shutdown();
    return 0;
}
