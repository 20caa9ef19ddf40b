// Importing a motion capture against loading an animation of the same frame
// count: a capture of 31 joints (96 values a frame) at 120 frames a second,
// imported at the editor's 20 frames a second onto the game's figure, against
// the editor's load of a .qfa of as many frames of 20 points. Both read every
// byte of a file of about the same size and convert every number in it; the
// import also works out the joints and rebuilds every sixth frame on the
// figure's bones. One minute (7,200 frames) and ten (72,000), so that the
// ratio shows how the cost grows.
//
// Then the memory: the peak resident memory of qfatool import-bvh on the
// one-minute capture and on the ten-minute one at a tenth of the rate, so
// that both make the same 1,201 frames. The reader holds a line, not the
// file, so the two peaks should be the same.

#include "RatioReport.h"

#include "document/MotionImport.h"
#include "document/TextFormat.h"
#include "platform/Memory.h"
#include "support/MotionCapture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kShort = 7200; // one minute at 120 a second
constexpr int kLong = 72000; // ten minutes

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Files {
    QTemporaryDir dir;
    std::map<int, std::string> capture, animation;
    std::map<int, size_t> captureBytes, animationBytes;
    std::string skeleton;
    qfa::Figure figure;

    Files() {
        for (const int frames : {121, kShort, kLong})
            capture[frames] = dir.filePath(QString("walk-%1.bvh").arg(frames)).toStdString();
        skeleton = dir.filePath("trovak.qf").toStdString();
        Write(skeleton, qfa::test::FigureObjectText());
        qfa::Document object;
        qfa::ReadObjectFile(object, skeleton, qfa::LoadMode::Document);
        figure = {object.frames.front(), object.fileConstraints};
    }

    // The captures, written by a child process of this one: a process started
    // from this one counts this one's memory in its peak, so this one stays
    // small until qfatool's memory is measured.
    void writeCaptures() {
        const pid_t pid = fork();
        if (pid == 0) {
            for (const auto& [frames, path] : capture) {
                qfa::test::CaptureShape shape;
                shape.frames = frames;
                shape.fingers = 5; // 31 joints
                Write(path, qfa::test::SyntheticCapture(shape));
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        for (const auto& [frames, path] : capture)
            captureBytes[frames] =
                static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    }

    // The animations: as many frames of the figure as the captures, each a
    // little moved, in the writer's layout.
    void writeAnimations() {
        for (const int frames : {kShort, kLong}) {
            qfa::Document document;
            document.frames.clear();
            for (int f = 0; f < frames; ++f) {
                qfa::Frame frame;
                for (const auto& p : qfa::test::kFigurePoints) {
                    qfa::threeval point;
                    point.x = p[0] + 0.01f * static_cast<float>(std::sin(f * 0.1));
                    point.y = p[1];
                    point.z = p[2] + 0.001f * static_cast<float>(f % 97);
                    frame.push_back(point);
                }
                document.frames.push_back(frame);
            }
            animation[frames] = dir.filePath(QString("walk-%1.qfa").arg(frames)).toStdString();
            const std::string written = qfa::ObjectText(document, true);
            animationBytes[frames] = written.size();
            Write(animation[frames], written);
        }
    }
};

Files& Data() {
    static Files files;
    return files;
}

void BM_Import(benchmark::State& state) {
    Files& f = Data();
    const int frames = static_cast<int>(state.range(0));
    size_t made = 0;
    for (auto _ : state) {
        qfa::BvhReader reader;
        reader.open(f.capture[frames]);
        const auto imported = qfa::ImportMotion(reader, f.figure, {});
        made = imported ? imported->size() : 0;
        benchmark::DoNotOptimize(imported->data());
    }
    state.counters["frames made"] = static_cast<double>(made);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.captureBytes[frames]));
}

void BM_LoadAnimation(benchmark::State& state) {
    Files& f = Data();
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qfa::Document document;
        qfa::ReadObjectFile(document, f.animation[frames], qfa::LoadMode::Document);
        benchmark::DoNotOptimize(document.frames.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.animationBytes[frames]));
}

BENCHMARK(BM_Import)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadAnimation)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs qfatool with args and returns its peak resident memory in KiB, or -1
// when it did not run to the end.
long QfatoolPeakKiB(const std::vector<std::string>& args) {
    static std::string program = QFATOOL_PATH;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss; // KiB on Linux
}

void ReportMemory() {
    Files& f = Data();
    const std::string out = f.dir.filePath("out.qfa").toStdString();
    const auto peak = [&](int frames, const char* fps) {
        return QfatoolPeakKiB(
            {"import-bvh", f.capture[frames], out, "--skeleton", f.skeleton, "--fps", fps});
    };
    const long floor = peak(121, "20"); // a second: the program itself
    const long shortPeak = peak(kShort, "20");
    const long longPeak = peak(kLong, "2");
    const long longFull = peak(kLong, "20");
    if (floor < 0 || shortPeak < 0 || longPeak < 0 || longFull < 0) {
        std::printf("memory: qfatool import-bvh did not run to the end\n");
        return;
    }
    const auto mib = [](long kib) { return static_cast<double>(kib) / 1024; };
    std::printf("memory: peak of qfatool import-bvh on a 1-second capture: %.1f MiB\n", mib(floor));
    std::printf("memory: 1,201 frames made from 1 minute (%.0f MB): %.1f MiB; from 10 minutes "
                "(%.0f MB): %.1f MiB; ratio %.4f (<= 1.10) %s\n",
                static_cast<double>(f.captureBytes[kShort]) / 1e6, mib(shortPeak),
                static_cast<double>(f.captureBytes[kLong]) / 1e6, mib(longPeak),
                static_cast<double>(longPeak) / static_cast<double>(shortPeak),
                longPeak <= shortPeak * 1.1 ? "ok" : "MISSED");
    std::printf("memory: 10 minutes at 20 frames a second (12,001 frames made): %.1f MiB\n",
                mib(longFull));
}

} // namespace

int main(int argc, char** argv) {
    Data().writeCaptures();
    ReportMemory();
    qfa::KeepFreedMemoryForReuse(); // as in the editor and qfatool, for the times
    Data().writeAnimations();
    std::printf("capture %.1f MB, animation %.1f MB (10 minutes, %d frames each)\n",
                static_cast<double>(Data().captureBytes[kLong]) / 1e6,
                static_cast<double>(Data().animationBytes[kLong]) / 1e6, kLong);
    using qfa::bench::Clock;
    using qfa::bench::Ratio;
    std::vector<Ratio> ratios;
    for (const auto& [minutes, frames] :
         {std::pair{"1 minute", kShort}, std::pair{"10 minutes", kLong}})
        for (const auto& [clock, time] :
             {std::pair{Clock::Real, "real"}, std::pair{Clock::Cpu, "CPU"}})
            ratios.push_back({std::string("import of ") + minutes +
                                  " at 120/s / load of a .qfa of as many frames (" + time +
                                  " time)",
                              "BM_Import/" + std::to_string(frames) + "/min_time:2.000",
                              "BM_LoadAnimation/" + std::to_string(frames) + "/min_time:2.000", 0,
                              2.0, false, clock});
    return qfa::bench::RunWithRatios(argc, argv, ratios);
}
