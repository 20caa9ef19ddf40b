// What the edit history costs: the heap that 1,000 drags of the whole figure
// add to an 84,000-frame animation on the real window (each step keeps only
// the moved points of one frame), against the 1 MB they may take; and the
// time of one drag gesture, press to release, with its step recorded.

#include "RatioReport.h"
#include "SameFrames.h"
#include "SilentPrompts.h"

#include "forms/Forms.h"
#include "platform/Conversions.h"
#include "view/Projection.h"

#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFrames = 84000;
constexpr int kDrags = 1000;

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

struct Editor {
    QTemporaryDir dir;
    qfa::bench::SilentPrompts prompts;
    qfa::MainState state;
    qfa::Forms forms;

    Editor() {
        const std::string path = dir.filePath("long.qfa").toStdString();
        const std::string text = qfa::bench::SameFramesAnimation(kFrames);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        forms = qfa::CreateForms(state, prompts);
        forms.frmMain->show();
        forms.frmMain->LoadObjectFile(path, qfa::LoadMode::Document);
        forms.frmMain->lstItems->selectAll(); // every drag moves the whole figure
    }

    void drag(int frame, int travel) {
        qfa::bench::DragWholeFigure(*forms.frmMain, state, frame, travel);
    }
};

Editor* editor = nullptr;
double historyBytes = 0;

void BM_DragIntoHistory(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        editor->drag((n * 83) % kFrames, 1 + n % 7);
        ++n;
    }
}
BENCHMARK(BM_DragIntoHistory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Editor e;
    editor = &e;

    const size_t before = HeapInUse();
    for (int n = 0; n < kDrags; ++n)
        e.drag((n * 84) % kFrames, 3 + n % 5);
    historyBytes = static_cast<double>(HeapInUse()) - static_cast<double>(before);
    const int steps = e.forms.frmMain->history->count();

    const int result =
        qfa::bench::RunWithRatios(argc, argv,
                                  {{"drag with its history step / 50 ms timer interval",
                                    "BM_DragIntoHistory", "", 50e6, 0.01}});
    std::printf("%-58s %8.4f (<= 1.00) %s\n", "heap of 1,000 drags' history / 1 MB",
                historyBytes / (1024.0 * 1024.0),
                historyBytes <= 1024.0 * 1024.0 ? "ok" : "MISSED");
    std::printf("  %d steps, %.0f bytes, %.0f bytes a step, on %d frames of 20 points\n", steps,
                historyBytes, historyBytes / steps, kFrames);
    editor = nullptr;
    return result;
}
