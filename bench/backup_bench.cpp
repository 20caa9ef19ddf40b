// Reading one record of a 200-record archive (about 47 MB) into a document,
// as `qfatool backup extract` does, against the baseline of reading just that
// record's bytes and filling the document plainly; the whole-archive reader,
// which extract used before and the restore uses for all its entries at once,
// is shown beside them.

#include "RatioReport.h"

#include "document/BackupArchive.h"
#include "platform/LittleEndian.h"

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr size_t kRecords = 200;
constexpr int32_t kFrames = 980;
constexpr int32_t kPoints = 20;
constexpr size_t kRecord = 150;

struct Fixture {
    QTemporaryDir dir;
    std::string archive;
    uint64_t recordSize = 0;

    Fixture() {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
        std::string record;
        qfa::AppendI32LE(record, kFrames);
        qfa::AppendI32LE(record, kPoints);
        qfa::AppendI32LE(record, 0);
        for (int32_t i = 0; i < kFrames * kPoints * 3; ++i)
            qfa::AppendF32LE(record, coordinate(random));
        recordSize = record.size();
        std::string bytes;
        for (size_t k = 0; k < kRecords; ++k)
            qfa::AppendI32LE(bytes, static_cast<int32_t>(4 * kRecords + k * record.size()));
        archive = dir.filePath("backup.qfc").toStdString();
        std::ofstream out(archive, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        for (size_t k = 0; k < kRecords; ++k)
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_ExtractOneRecord(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        qfa::Document d;
        const std::string problem = qfa::ReadBackupRecord(f.archive, kRecord, d);
        benchmark::DoNotOptimize(problem.data());
        benchmark::DoNotOptimize(d.frames.data());
    }
}

void BM_ExtractThroughTheWholeArchive(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        qfa::Document d;
        const std::string problem = qfa::BackupReader::FromFile(f.archive).read(kRecord, d);
        benchmark::DoNotOptimize(problem.data());
        benchmark::DoNotOptimize(d.frames.data());
    }
}

// The same work done plainly: the slot and the record's bytes read with stdio,
// unchecked, and the document filled from them.
void BM_ReadOneRecordBaseline(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        std::FILE* file = std::fopen(f.archive.c_str(), "rb");
        char slot[4];
        std::fseek(file, static_cast<long>(4 * kRecord), SEEK_SET);
        size_t got = std::fread(slot, 1, 4, file);
        std::string record(f.recordSize, '\0');
        std::fseek(file, qfa::LoadI32LE(slot), SEEK_SET);
        got += std::fread(record.data(), 1, record.size(), file);
        std::fclose(file);
        qfa::Document d;
        d.frames.resize(kFrames);
        const char* p = record.data() + 12;
        for (qfa::Frame& frame : d.frames) {
            frame.resize(kPoints);
            for (qfa::threeval& point : frame) {
                point.x = qfa::LoadF32LE(p);
                point.y = qfa::LoadF32LE(p + 4);
                point.z = qfa::LoadF32LE(p + 8);
                p += 12;
            }
        }
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(d.frames.data());
    }
}

BENCHMARK(BM_ExtractOneRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractThroughTheWholeArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOneRecordBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qfa::bench::RunWithRatios(
        argc, argv,
        {{"extract one record / the same record read plainly", "BM_ExtractOneRecord",
          "BM_ReadOneRecordBaseline", 0, 1.5},
         {"extract one record: speed relative to reading the whole archive", "BM_ExtractOneRecord",
          "BM_ExtractThroughTheWholeArchive", 0, 10, true}});
}
