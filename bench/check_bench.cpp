// qfatool check on a 200-file game of about 47 MB, against qfatool info over
// the same 200 files in one call: the same program, the same reads and loads.
// check adds the shape warnings, the three pictures and the comparison with
// the writer's layout; every file is in that layout, so the comparison runs to
// the end of each (its most costly case).

#include "RatioReport.h"

#include "document/TextFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr size_t kGameBytes = 47u << 20;
constexpr int kObjects = 6;
constexpr int kAnimations = 194;

struct Game {
    QTemporaryDir dir;
    QString root;
    QString fileList;
    QStringList files; // every entry's path, in file-list order
    size_t bytes = 0;

    Game() {
        root = dir.filePath("game");
        for (const char* folder : {"objects", "anims", "trovak-gfx", "data"})
            QDir().mkpath(root + "/" + folder);
        for (const char* stem : {"stopa", "noga", "udo"})
            QFile::copy(QStringLiteral(QFA_SOURCE_DIR "/demo/trovak-gfx/%1.bmp").arg(stem),
                        root + "/trovak-gfx/" + stem + ".bmp");

        std::mt19937 random(15);
        std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
        const size_t perAnimation = kGameBytes / kAnimations;
        const auto randomFrame = [&] {
            qfa::Frame frame;
            for (int i = 0; i < 20; ++i)
                frame.push_back({coordinate(random), coordinate(random), coordinate(random)});
            return frame;
        };
        std::string list;
        for (int k = 0; k < kObjects + kAnimations; ++k) {
            const bool object = k < kObjects;
            qfa::Document document;
            document.frames = {randomFrame()};
            const size_t frameBytes = qfa::ObjectText(document, true).size();
            while (document.frames.size() * frameBytes < (object ? 4096 : perAnimation))
                document.frames.push_back(randomFrame());
            if (object)
                document.fileConstraints = {1, 2, 2, 3, 3, 4, 9, 12};
            const QString name =
                object ? (k == 0 ? QString("trovak.qf") : QString("object%1.qf").arg(k))
                       : QString("anim%1.qfa").arg(k);
            const QString path = root + (object ? "/objects/" : "/anims/") + name;
            const std::string text = qfa::ObjectText(document, !object);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text.data(), static_cast<qint64>(text.size()));
            bytes += text.size();
            files << path;
            list += name.toStdString() + (k + 1 < kObjects + kAnimations ? "\r\n" : "");
        }
        fileList = root + "/data/files.txt";
        QFile file(fileList);
        file.open(QIODevice::WriteOnly);
        file.write(list.data(), static_cast<qint64>(list.size()));
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

// CPU seconds of finished child processes so far.
double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds a run of each benchmark spent in qfatool, from its last batch.
std::map<std::string, double> cpuPerRun;

void Run(const QStringList& args, benchmark::State& state) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QFATOOL_PATH, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        state.SkipWithError("qfatool failed");
}

void BM_Info(benchmark::State& state) {
    Game& game = TheGame();
    const QStringList args = QStringList{"info"} + game.files;
    const double cpu = ChildCpuSeconds();
    for (auto _ : state)
        Run(args, state);
    cpuPerRun["info"] = (ChildCpuSeconds() - cpu) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.bytes));
}
BENCHMARK(BM_Info)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_Check(benchmark::State& state) {
    Game& game = TheGame();
    const QStringList args = {"check", game.root, game.fileList};
    const double cpu = ChildCpuSeconds();
    for (auto _ : state)
        Run(args, state);
    cpuPerRun["check"] = (ChildCpuSeconds() - cpu) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.bytes));
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("game: %d files, %.1f MB\n", kObjects + kAnimations,
                static_cast<double>(TheGame().bytes) / (1 << 20));
    const int status = qfa::bench::RunWithRatios(
        argc, argv,
        {{"check time relative to info over the same files", "BM_Check", "BM_Info", 0, 1.5}});
    // check compares each file with the writer's layout on a second thread
    // while it reads the next, so its real time can stay near info's while its
    // CPU time cannot: both are shown.
    if (cpuPerRun.count("info") && cpuPerRun.count("check"))
        std::printf("CPU time in qfatool: info %.0f ms, check %.0f ms, ratio %.4f\n",
                    cpuPerRun["info"] * 1e3, cpuPerRun["check"] * 1e3,
                    cpuPerRun["check"] / cpuPerRun["info"]);
    return status;
}
