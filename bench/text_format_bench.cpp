// Loading and saving a large animation, against baselines that only split the
// same bytes into words and convert them with std::from_chars (load), and only
// format the same floats with std::to_chars (save).

#include "RatioReport.h"

#include "document/TextFormat.h"
#include "platform/Conversions.h"

#include <QDir>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr size_t kTargetBytes = 56u << 20; // at least 50 MB of text
constexpr int kPointsPerFrame = 20;

struct Fixture {
    QTemporaryDir dir;
    std::string animation; // path of the generated file
    std::string output;
    qfa::Document document;
    std::vector<float> floats; // every coordinate, in file order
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
                    const float v = coordinate(random);
                    floats.push_back(v);
                    qfa::AppendFloat(text, v);
                    text += "\r\n";
                }
            }
        }
        text += "ENDFILE";
        bytes = text.size();
        animation = dir.filePath("big.qfa").toStdString();
        output = dir.filePath("out.qfa").toStdString();
        std::FILE* f = std::fopen(animation.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        qfa::ReadObjectFile(document, animation, qfa::LoadMode::Document);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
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

// Reads the same file in the same block size, splits it into words at blanks
// and line ends, and converts every word with from_chars.
void BM_LoadBaseline(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        std::FILE* file = std::fopen(f.animation.c_str(), "rb");
        float sum = 0;
        std::string carry;
        size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
            carry.append(block.data(), got);
            size_t start = 0;
            for (size_t i = 0; i < carry.size(); ++i) {
                const char c = carry[i];
                if (c == ' ' || c == '\r' || c == '\n') {
                    if (i > start) {
                        float v = 0;
                        std::from_chars(carry.data() + start, carry.data() + i, v);
                        sum += v;
                    }
                    start = i + 1;
                }
            }
            carry.erase(0, start);
        }
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_Save(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state)
        qfa::SaveObjectFile(f.document, f.output);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// Formats the same floats with to_chars (shortest form) into a buffer, one a
// line, and writes the text to a file the same way, synced to disk as the
// save is.
void BM_SaveBaseline(benchmark::State& state) {
    Fixture& f = Data();
    std::string text;
    text.reserve(f.bytes + (1 << 20));
    for (auto _ : state) {
        text.clear();
        char buf[32];
        for (float v : f.floats) {
            auto r = std::to_chars(buf, buf + sizeof buf, v);
            text.append(buf, r.ptr);
            text += "\r\n";
        }
        std::FILE* out = std::fopen(f.output.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        // The save syncs its file to disk before it replaces the old one.
        std::fflush(out);
#ifndef _WIN32
        ::fdatasync(::fileno(out));
#endif
        std::fclose(out);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return qfa::bench::RunWithRatios(
        argc, argv,
        {{"load speed relative to split + from_chars", "BM_Load", "BM_LoadBaseline", 0, 0.5, true},
         {"save speed relative to to_chars", "BM_Save", "BM_SaveBaseline", 0, 0.5, true}});
}
