// One painted drag step of the real main window in four panes at 1920 x 1080:
// the selected point moves, and the side, front and top views, the 3-D
// preview and the coordinates are drawn anew and painted. Measured with
// animations of 24 and 84,000 frames against the 8 ms a step may take; the
// step must not grow with the frame count. (The preview's own orbit step is
// preview_bench's.)

#include "FigureAnimation.h"
#include "PaintCounter.h"
#include "RatioReport.h"
#include "SilentPrompts.h"

#include "forms/Forms.h"
#include "forms/ImageView.h"
#include "forms/PreviewPane.h"
#include "view/Projection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kDragStepLimit = 8e6; // ns

using qfa::bench::PaintCounter;

struct Editor {
    QTemporaryDir dir;
    qfa::bench::SilentPrompts prompts;
    qfa::MainState state;
    qfa::Forms forms;
    PaintCounter paints;

    Editor() : forms(qfa::CreateForms(state, prompts)) {
        for (int i = 1; i < 20; ++i) // a chain through the figure
            state.document.skeletonConstraints.insert(state.document.skeletonConstraints.end(),
                                                      {i, i + 1});
        qfa::TfrmMain& w = *forms.frmMain;
        w.resize(1920, 1080);
        w.show();
        QElapsedTimer waited;
        waited.start();
        while (!w.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        w.setViewLayout(qfa::ViewLayout::Four);
        QApplication::processEvents();
        for (const auto& panel : w.viewPanels())
            panel->image()->installEventFilter(&paints);
        w.previewPane()->image()->installEventFilter(&paints);
    }

    void open(int frames) {
        const std::string path = dir.filePath("anim.qfa").toStdString();
        {
            const std::string text = qfa::bench::FigureAnimation(frames);
            std::ofstream(path, std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        forms.frmMain->LoadObjectFile(path, qfa::LoadMode::Document);
        QApplication::processEvents();
    }
};

Editor* editor = nullptr;

void BM_PaintedDragStep(benchmark::State& state) {
    editor->open(static_cast<int>(state.range(0)));
    qfa::TfrmMain& w = *editor->forms.frmMain;
    qfa::ViewPanel& side = *w.viewPanels().front();
    // A press on point 7 in the side view, then moves between two pixels.
    const qfa::ScreenPoint p = qfa::FramePointToScreen(editor->state.document, side.view(), 7);
    side.mouseDown(Qt::LeftButton, {}, p.X, p.Y);
    QApplication::processEvents();
    const long long before = editor->paints.paints;
    int step = 0;
    for (auto _ : state) {
        ++step;
        side.mouseMove({}, p.X + (step % 2 == 0 ? 0 : 7), p.Y - (step % 2 == 0 ? 0 : 5));
        QApplication::processEvents(); // the panes paint here
    }
    side.mouseUp();
    QApplication::processEvents();
    // 4 when every pane painted on every step.
    state.counters["pane paints/step"] = static_cast<double>(editor->paints.paints - before) /
                                         static_cast<double>(state.iterations());
}

BENCHMARK(BM_PaintedDragStep)->Arg(24)->Arg(84000)->Unit(benchmark::kMicrosecond);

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
    using qfa::bench::Clock;
    std::vector<qfa::bench::Ratio> ratios;
    for (const Clock clock : {Clock::Cpu, Clock::Real}) {
        const std::string in = clock == Clock::Cpu ? " (CPU time)" : " (real time)";
        for (const char* frames : {"24", "84000"}) {
            ratios.push_back(
                {"painted drag step, four panes, " + std::string(frames) + " frames / 8 ms" + in,
                 "BM_PaintedDragStep/" + std::string(frames), "", kDragStepLimit, 1.0, false,
                 clock});
        }
        ratios.push_back({"painted drag step, 84000 frames / 24 frames" + in,
                          "BM_PaintedDragStep/84000", "BM_PaintedDragStep/24", 0, 1.5, false,
                          clock});
    }
    qfa::bench::PrintRatios(reporter, ratios);
    const qfa::TfrmMain& w = *shown.forms.frmMain;
    std::printf("window %d x %d; panes", w.width(), w.height());
    for (const auto& panel : w.viewPanels())
        std::printf(" %d x %d", panel->image()->width(), panel->image()->height());
    std::printf(" and preview %d x %d\n", w.previewPane()->width(), w.previewPane()->height());
    benchmark::Shutdown();
    return 0;
}
