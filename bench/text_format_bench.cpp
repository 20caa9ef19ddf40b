// Loading and saving a large animation, each against a baseline that does the
// same work in the plainest fast way:
// - load: the streaming limit, reading the file in 1 MB blocks, splitting it
//   into words at blanks and converting every word with std::from_chars into
//   a vector<float>;
// - save: the same bytes in the same layout (labels, NEXTFRAME, CR LF, 15
//   significant digits through std::to_chars), written in 1 MB blocks to a
//   temporary file that is synced to disk and renamed over the target, as
//   the real writer's atomic replacement does. Its output is checked to be
//   the real writer's, byte for byte.
// The save ratio is printed in CPU time (formatting and writing, without the
// wait for the disk) and in real time (which includes the sync to disk).

#include "RatioReport.h"
#include "platform/Memory.h"

#include "document/TextFormat.h"
#include "platform/Conversions.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kTargetBytes = 56u << 20; // at least 50 MB of text
constexpr int kPointsPerFrame = 20;
constexpr size_t kBlockSize = 1 << 20;

struct Fixture {
    QTemporaryDir dir;
    std::string animation; // path of the generated file
    std::string output;
    qfa::Document document;
    size_t bytes = 0;

    Fixture() {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
        std::string text;
        text.reserve(kTargetBytes + (1 << 20));
        for (int frame = 0; text.size() < kTargetBytes; ++frame) {
            if (frame > 0)
                text += "NEXTFRAME\r\n";
            for (int j = 0; j < kPointsPerFrame; ++j) {
                qfa::AppendInt(text, j + 1);
                text += "\r\n";
                for (int c = 0; c < 3; ++c) {
                    qfa::AppendFloat(text, coordinate(random));
                    text += "\r\n";
                }
            }
        }
        text += "ENDFILE";
        bytes = text.size();
        animation = dir.filePath("big.qfa").toStdString();
        output = dir.filePath("out.qfa").toStdString();
        std::ofstream(animation, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        qfa::ReadObjectFile(document, animation, qfa::LoadMode::Document);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_Load(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        qfa::Document d;
        qfa::ReadObjectFile(d, f.animation, qfa::LoadMode::Document);
        benchmark::DoNotOptimize(d.frames.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The streaming limit: 1 MB blocks, words split at blanks, every word through
// from_chars into a vector<float>.
void BM_LoadBaseline(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<char> block(kBlockSize + 256);
    size_t floats = 0;
    for (auto _ : state) {
        std::vector<float> values;
        const int fd = ::open(f.animation.c_str(), O_RDONLY);
        size_t carry = 0; // a word cut by the end of the previous block
        for (;;) {
            const ssize_t got = ::read(fd, block.data() + carry, kBlockSize);
            if (got < 0)
                break;
            const char* p = block.data();
            const char* end = p + carry + static_cast<size_t>(got);
            const char* word = p;
            for (; p < end; ++p) {
                if (static_cast<unsigned char>(*p) <= ' ') {
                    if (p > word) {
                        float v = 0;
                        if (std::from_chars(word, p, v).ec == std::errc())
                            values.push_back(v);
                    }
                    word = p + 1;
                }
            }
            if (got == 0) {
                float v = 0;
                if (end > word && std::from_chars(word, end, v).ec == std::errc())
                    values.push_back(v);
                break;
            }
            carry = static_cast<size_t>(end - word);
            std::memmove(block.data(), word, carry);
        }
        ::close(fd);
        floats = values.size();
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["floats"] = static_cast<double>(floats);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_Save(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state)
        qfa::SaveObjectFile(f.document, f.output);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// to_chars(double, general, 15) writes the exponent as "e-05" where the
// editor writes "E-5"; this brings the rare such number into the editor's form.
char* EditorExponent(char* begin, char* end) {
    char* e = std::find(begin, end, 'e');
    if (e == end)
        return end;
    *e = 'E';
    char* p = e + 1;
    const char* q = p;
    if (*q == '-')
        *p++ = *q++;
    else if (*q == '+')
        ++q;
    while (q + 1 < end && *q == '0')
        ++q;
    while (q < end)
        *p++ = *q++;
    return p;
}

// The same bytes in the same layout, through to_chars, in 1 MB blocks to a
// temporary file that is synced and renamed over the target.
void SaveLikeTheWriter(const qfa::Document& document, const std::string& path,
                       std::vector<char>& block) {
    const std::string temporary = path + ".baseline";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* const begin = block.data();
    char* p = begin;
    const auto flush = [&] {
        ssize_t written = ::write(fd, begin, static_cast<size_t>(p - begin));
        benchmark::DoNotOptimize(written);
        p = begin;
    };
    for (size_t fi = 0; fi < document.frames.size(); ++fi) {
        const qfa::Frame& frame = document.frames[fi];
        for (size_t j = 0; j < frame.size(); ++j) {
            p = std::to_chars(p, p + 16, j + 1).ptr;
            *p++ = '\r';
            *p++ = '\n';
            for (const float c : {frame[j].x, frame[j].y, frame[j].z}) {
                const double v = c;
                if (v == 0) {
                    *p++ = '0';
                } else {
                    char* start = p;
                    p = std::to_chars(p, p + 32, v, std::chars_format::general, 15).ptr;
                    if (std::fabs(v) < 1e-4 || std::fabs(v) >= 1e15)
                        p = EditorExponent(start, p);
                }
                *p++ = '\r';
                *p++ = '\n';
            }
            if (static_cast<size_t>(p - begin) > kBlockSize)
                flush();
        }
        if (fi + 1 < document.frames.size()) {
            std::memcpy(p, "NEXTFRAME\r\n", 11);
            p += 11;
        }
    }
    std::memcpy(p, "ENDFILE", 7);
    p += 7;
    flush();
    ::fdatasync(fd);
    ::close(fd);
    std::rename(temporary.c_str(), path.c_str());
}

void BM_SaveBaseline(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<char> block(kBlockSize + 1024);
    const std::string path = f.output + ".same";
    for (auto _ : state)
        SaveLikeTheWriter(f.document, path, block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline must write what the writer writes, or its ratio means nothing.
void CheckSameOutput() {
    Fixture& f = Data();
    std::vector<char> block(kBlockSize + 1024);
    const std::string same = f.output + ".same";
    qfa::SaveObjectFile(f.document, f.output);
    SaveLikeTheWriter(f.document, same, block);
    const std::string written = FileBytes(f.output);
    const std::string baseline = FileBytes(same);
    std::printf("writer output %zu bytes, save baseline output %zu bytes: %s\n", written.size(),
                baseline.size(), written == baseline ? "the same bytes" : "DIFFERENT BYTES");
}

} // namespace

int main(int argc, char** argv) {
    // As in the editor and qfatool; the baselines run in the same process.
    qfa::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    CheckSameOutput();
    qfa::bench::CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    using qfa::bench::Clock;
    qfa::bench::PrintRatios(
        reporter, {{"load speed relative to streaming from_chars (CPU time)", "BM_Load",
                    "BM_LoadBaseline", 0, 0.9, true, Clock::Cpu},
                   {"load speed relative to streaming from_chars (real time)", "BM_Load",
                    "BM_LoadBaseline", 0, 0.9, true, Clock::Real},
                   {"save speed relative to same bytes via to_chars (CPU time, no disk wait)",
                    "BM_Save", "BM_SaveBaseline", 0, 1.0, true, Clock::Cpu},
                   {"save speed relative to same bytes via to_chars (real time, with sync)",
                    "BM_Save", "BM_SaveBaseline", 0, 1.0, true, Clock::Real}});
    benchmark::Shutdown();
    return 0;
}
