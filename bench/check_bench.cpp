// qfatool check on a 200-file game of about 47 MB, against qfatool info over
// the same 200 files in one call: the same program, the same reads. info
// loads each file whole; check reads each in one pass without keeping it,
// adding the shape and reading warnings, the three pictures and the
// comparison with the writer's layout; every file is in that layout, so the
// comparison runs to the end of each (its most costly case). info runs on one
// core; check on one core and on two (the process bound to those cores, so
// that it makes one thread a core), each compared with info on one.
//
// Then the memory of check on three animations of 1 GiB each (three links to
// one file made here and removed after), and on a 25 MB animation whose every
// point is named "nextframe" (1.3 million findings): the peak resident memory
// of the qfatool process against its bound, 64 MiB and one frame.

#include "RatioReport.h"

#include "document/TextFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>

namespace {

constexpr size_t kGameBytes = 47u << 20;
constexpr int kObjects = 6;
constexpr int kAnimations = 194;

// A game folder in `dir` with the game's folders and the demo's three
// body-part pictures; its path.
QString MakeGameFolder(const QTemporaryDir& dir) {
    const QString root = dir.filePath("game");
    for (const char* folder : {"objects", "anims", "trovak-gfx", "data"})
        QDir().mkpath(root + "/" + folder);
    for (const char* stem : {"stopa", "noga", "udo"})
        QFile::copy(QStringLiteral(QFA_SOURCE_DIR "/demo/trovak-gfx/%1.bmp").arg(stem),
                    root + "/trovak-gfx/" + stem + ".bmp");
    return root;
}

void Write(const QString& path, const std::string& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
}

struct Game {
    QTemporaryDir dir;
    QString root;
    QString fileList;
    QStringList files; // every entry's path, in file-list order
    size_t bytes = 0;

    Game() {
        root = MakeGameFolder(dir);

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
            Write(path, text);
            bytes += text.size();
            files << path;
            list += name.toStdString() + (k + 1 < kObjects + kAnimations ? "\r\n" : "");
        }
        fileList = root + "/data/files.txt";
        Write(fileList, list);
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

// The cores this process may run on, from the first.
std::vector<int> OurCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cores.push_back(c);
    return cores;
}

// Runs qfatool bound to the first `cores` of our cores.
void Run(const QStringList& args, benchmark::State& state, int cores = 1) {
    const std::vector<int> ours = OurCores();
    if (static_cast<int>(ours.size()) < cores) {
        state.SkipWithError("fewer cores than the benchmark needs");
        return;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([&ours, cores] {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < cores; ++i)
            CPU_SET(ours[static_cast<size_t>(i)], &set);
        sched_setaffinity(0, sizeof set, &set);
    });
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

void Check(benchmark::State& state, int cores) {
    Game& game = TheGame();
    const QStringList args = {"check", game.root, game.fileList};
    const double cpu = ChildCpuSeconds();
    for (auto _ : state)
        Run(args, state, cores);
    cpuPerRun["check on " + std::to_string(cores)] =
        (ChildCpuSeconds() - cpu) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.bytes));
}
void BM_CheckOneCore(benchmark::State& state) {
    Check(state, 1);
}
void BM_CheckTwoCores(benchmark::State& state) {
    Check(state, 2);
}
BENCHMARK(BM_CheckOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK(BM_CheckTwoCores)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

constexpr uint64_t kLargeBytes = uint64_t{1} << 30;
constexpr int kLargeAnimations = 3;

// A game whose animations are three names of one 1 GiB file in the writer's
// layout, made in a temporary folder that goes with it.
struct LargeGame {
    QTemporaryDir dir;
    QString root;
    QString fileList;
    uint64_t bytes = 0;      // of one animation
    size_t frameBytes = 0;   // the text of one frame
    size_t framePoints = 20; // points a frame

    LargeGame() {
        root = MakeGameFolder(dir);
        qfa::Document skeleton;
        skeleton.frames = {{{0, 0, 0}, {1, 0, 1}}};
        skeleton.fileConstraints = {1, 2};
        Write(root + "/objects/trovak.qf", qfa::ObjectText(skeleton, false));

        // Frames of 20 points of varied coordinates, repeated to 1 GiB.
        std::mt19937 random(16);
        std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
        std::string block;
        for (int f = 0; f < 64; ++f) {
            qfa::Document frame;
            frame.frames.emplace_back();
            for (size_t i = 0; i < framePoints; ++i)
                frame.frames[0].push_back(
                    {coordinate(random), coordinate(random), coordinate(random)});
            std::string text = qfa::ObjectText(frame, true);
            text.resize(text.size() - 7); // without ENDFILE
            frameBytes = std::max(frameBytes, text.size());
            block += text + "NEXTFRAME\r\n";
        }
        const QString big = root + "/anims/big0.qfa";
        QFile file(big);
        file.open(QIODevice::WriteOnly);
        while (bytes + block.size() < kLargeBytes) {
            file.write(block.data(), static_cast<qint64>(block.size()));
            bytes += block.size();
        }
        qfa::Document last;
        last.frames = {{{1, 2, 3}}};
        const std::string end = qfa::ObjectText(last, true);
        file.write(end.data(), static_cast<qint64>(end.size()));
        bytes += end.size();
        file.close();
        std::string list = "trovak.qf\r\ntrovak.qf\r\ntrovak.qf\r\ntrovak.qf\r\ntrovak.qf\r\n"
                           "trovak.qf";
        for (int k = 0; k < kLargeAnimations; ++k) {
            const QString name = QString("big%1.qfa").arg(k);
            if (k > 0)
                ::link(QFile::encodeName(big).constData(),
                       QFile::encodeName(root + "/anims/" + name).constData());
            list += "\r\n" + name.toStdString();
        }
        fileList = root + "/data/files.txt";
        Write(fileList, list);
    }
};

// A game whose one animation of 25 MB names every point "nextframe": each
// is a finding, 1.3 million in all.
struct FindingsGame {
    QTemporaryDir dir;
    QString root;
    QString fileList;
    size_t bytes = 0;
    size_t findings = 0;

    FindingsGame() {
        root = MakeGameFolder(dir);
        Write(root + "/objects/trovak.qf", "P1\r\n0\r\n0\r\n0\r\nCONSTRAINTS\r\nENDFILE");
        const std::string point = "nextframe\r\n1.5\r\n-2.25\r\n3\r\n";
        std::string text;
        while (text.size() < (25u << 20)) {
            text += point;
            ++findings;
        }
        text += "ENDFILE";
        bytes = text.size();
        Write(root + "/anims/names.qfa", text);
        fileList = root + "/data/files.txt";
        Write(fileList, "trovak.qf\r\ntrovak.qf\r\ntrovak.qf\r\ntrovak.qf\r\n"
                        "trovak.qf\r\ntrovak.qf\r\nnames.qfa");
    }
};

// Runs qfatool with args and returns its peak resident memory in KiB, or -1
// when it did not run to the end.
long PeakMemoryKiB(const std::vector<std::string>& args, double& seconds) {
    std::vector<char*> argv;
    static std::string program = QFATOOL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return usage.ru_maxrss; // KiB on Linux
}

void ReportLargeCheck() {
    const auto made = std::chrono::steady_clock::now();
    const LargeGame game;
    const double making =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count();
    double seconds = 0;
    const long peak =
        PeakMemoryKiB({"check", game.root.toStdString(), game.fileList.toStdString()}, seconds);
    // One frame as the editor holds it: its points, six floats each.
    const double frame = static_cast<double>(game.framePoints * 6 * sizeof(float));
    const double bound = 64.0 * 1024 * 1024 + frame;
    std::printf("large check: %d animations of %.2f GiB each (made in %.1f s)\n", kLargeAnimations,
                static_cast<double>(game.bytes) / (1u << 30), making);
    if (peak < 0) {
        std::printf("large check: qfatool did not run to the end\n");
        return;
    }
    std::printf("large check: peak memory of qfatool check %.1f MiB, bound 64 MiB + one frame "
                "(%.0f bytes) = %.1f MiB, ratio %.4f; %.1f s, %.2f GiB/s\n",
                static_cast<double>(peak) / 1024, frame, bound / (1024 * 1024),
                static_cast<double>(peak) * 1024 / bound, seconds,
                kLargeAnimations * static_cast<double>(game.bytes) / (1u << 30) / seconds);
}

void ReportManyFindings() {
    const FindingsGame game;
    double seconds = 0;
    const long peak =
        PeakMemoryKiB({"check", game.root.toStdString(), game.fileList.toStdString()}, seconds);
    const double bound = 64.0 * 1024 * 1024;
    std::printf("many findings: one animation of %.1f MB with %zu findings of one kind\n",
                static_cast<double>(game.bytes) / (1 << 20), game.findings);
    if (peak < 0) {
        std::printf("many findings: qfatool did not run to the end\n");
        return;
    }
    std::printf("many findings: peak memory of qfatool check %.1f MiB, bound 64 MiB, ratio %.4f; "
                "%.1f s\n",
                static_cast<double>(peak) / 1024, static_cast<double>(peak) * 1024 / bound,
                seconds);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("game: %d files, %.1f MB\n", kObjects + kAnimations,
                static_cast<double>(TheGame().bytes) / (1 << 20));
    const int status = qfa::bench::RunWithRatios(
        argc, argv,
        {{"check on one core relative to info on one core", "BM_CheckOneCore", "BM_Info", 0, 1.2},
         {"check on two cores relative to info on one core", "BM_CheckTwoCores", "BM_Info", 0,
          0.7}});
    for (const char* check : {"check on 1", "check on 2"})
        if (cpuPerRun.count("info") && cpuPerRun.count(check))
            std::printf("CPU time in qfatool: info %.0f ms, %s core(s) %.0f ms, ratio %.4f\n",
                        cpuPerRun["info"] * 1e3, check, cpuPerRun[check] * 1e3,
                        cpuPerRun[check] / cpuPerRun["info"]);
    ReportManyFindings();
    ReportLargeCheck();
    return status;
}
