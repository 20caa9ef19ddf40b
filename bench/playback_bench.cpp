// One playback tick of the real main window (step to the next frame, refresh
// the timeline, redraw the view and repaint it) against the 50 ms the timer
// allows for it; and the same tick with a point selected, whose coordinates
// the status bar then shows anew, against the tick without.

#include "RatioReport.h"

#include "forms/Forms.h"
#include "platform/Conversions.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Answers nothing: the benchmark opens no dialog.
class SilentPrompts : public qfa::Prompts {
public:
    void showMessage(const QString&) override {}
    qfa::Answer ask(const QString&, const QString&, qfa::Question) override {
        return qfa::Answer::Cancel;
    }
    void errorBox(const QString&) override {}
    std::optional<QString> openFileName(const qfa::FileDialogSettings&) override { return {}; }
    std::optional<QString> saveFileName(const qfa::FileDialogSettings&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    int execDialog(QDialog&) override { return 0; }
    void openWithDesktop(const QString&) override {}
};

// A 24-frame animation of the 20-point figure with the skeleton's bones.
std::string Animation() {
    std::string text;
    for (int f = 0; f < 24; ++f) {
        if (f > 0)
            text += "NEXTFRAME\r\n";
        for (int i = 0; i < 20; ++i)
            text += std::to_string(i + 1) + "\r\n" + qfa::FloatToStr(0.2f * (i % 5) - 0.4f) +
                    "\r\n0\r\n" + qfa::FloatToStr(0.25f * i + 0.01f * f) + "\r\n";
    }
    return text + "ENDFILE";
}

void Ticks(benchmark::State& state, bool pointSelected) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("walk.qfa").toStdString();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = Animation();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    SilentPrompts prompts;
    qfa::MainState mainState;
    qfa::Forms forms = qfa::CreateForms(mainState, prompts);
    for (int i = 1; i < 20; ++i) // the skeleton's bones: a chain through the figure
        mainState.document.skeletonConstraints.insert(mainState.document.skeletonConstraints.end(),
                                                      {i, i + 1});
    forms.frmMain->show();
    forms.frmMain->LoadObjectFile(path, qfa::LoadMode::Document);
    // With a point selected the status bar follows it on every tick.
    if (pointSelected)
        forms.frmMain->lstItems->item(7)->setSelected(true);
    for (auto _ : state)
        forms.frmMain->tmrPlayTimer();
}

void BM_PlaybackTick(benchmark::State& state) {
    Ticks(state, false);
}
void BM_PlaybackTickShowingAPoint(benchmark::State& state) {
    Ticks(state, true);
}

BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaybackTickShowingAPoint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return qfa::bench::RunWithRatios(
        argc, argv,
        {{"playback tick / 50 ms timer interval", "BM_PlaybackTick", "", 50e6, 0.01},
         {"tick with live coordinates / tick without", "BM_PlaybackTickShowingAPoint",
          "BM_PlaybackTick", 0, 1.10}});
}
