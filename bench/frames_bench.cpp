// What a Frames command costs: each operation on a 10,000-frame range of an
// 84,000-frame animation of 20 points, with its step of the edit history and
// its record in the recovery journal (appended and synced), and the undo of
// it (the frames put back, its own record synced). The baseline of each does
// the least the same edit needs: a copy in memory of the range's points, and
// the same bytes as its journal record written and synced once.

#include "RatioReport.h"

#include "document/FrameOps.h"
#include "document/RecoveryJournal.h"
#include "forms/EditHistory.h"
#include "platform/AppendFile.h"
#include "platform/Memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 84000;
constexpr int kPoints = 20;
constexpr int32_t kFirst = 37000; // the range: frames 37,001 to 47,000
constexpr int32_t kLast = kFirst + 10000 - 1;

struct Op {
    const char* name;
    qfa::FrameOp op;
    int count;
    qfa::TweenBlend blend;
};

const Op kOps[] = {
    {"delete", qfa::FrameOp::Delete, 0, qfa::TweenBlend::Straight},
    {"duplicate", qfa::FrameOp::Duplicate, 0, qfa::TweenBlend::Straight},
    {"reverse", qfa::FrameOp::Reverse, 0, qfa::TweenBlend::Straight},
    {"hold x2", qfa::FrameOp::Hold, 2, qfa::TweenBlend::Straight},
    {"retime to 9,000", qfa::FrameOp::Retime, 9000, qfa::TweenBlend::Straight},
    {"retime to 9,000 keeping lengths", qfa::FrameOp::Retime, 9000, qfa::TweenBlend::KeepLengths},
    {"loop of 100", qfa::FrameOp::Loop, 100, qfa::TweenBlend::Straight},
};

// The game's figure, bones and all, in every frame, each frame a little on.
qfa::Document LongAnimation() {
    qfa::Document d;
    d.skeletonConstraints = {1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,
                             8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14,
                             14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20};
    d.frames.assign(kFrames, qfa::Frame(kPoints));
    for (int k = 0; k < kFrames; ++k)
        for (int i = 0; i < kPoints; ++i) {
            qfa::threeval& p = d.frames[static_cast<size_t>(k)][static_cast<size_t>(i)];
            p.x = p.originX = 0.1f * static_cast<float>(i) + 0.001f * static_cast<float>(k % 97);
            p.y = p.originY = 0.05f * static_cast<float>(i);
            p.z = p.originZ =
                0.2f * static_cast<float>(i % 7) - 0.002f * static_cast<float>(k % 89);
        }
    return d;
}

struct Bench {
    QTemporaryDir dir;
    qfa::Document document = LongAnimation();
    qfa::EditContext context{document, [](const qfa::EditShown&) {}};
    QUndoStack history;
    qfa::JournalWriter journal;
    uint64_t nextId = 1;
    std::map<std::string, size_t> recordBytes; // per operation, its journal record's size

    std::string journalPath() const { return dir.filePath("steps.qfj").toStdString(); }
    // A journal of its own for each measured step, as the first unsaved
    // change starts one.
    void freshJournal() {
        journal.discard();
        journal.start(journalPath(), {"long.qfa", {}, 0});
    }
    qfa::FrameOpOptions options(const Op& op) const {
        qfa::FrameOpOptions o;
        o.count = op.count;
        o.tween.blend = op.blend;
        return o;
    }
    // The command as the window does it: plan, the history's copy, splice,
    // one step pushed, one record appended and synced.
    void doOp(const Op& op) {
        qfa::FrameSplice splice = qfa::PlanFrameOp(document, {kFirst, kLast}, op.op, options(op));
        const int32_t first = splice.first;
        std::vector<qfa::Frame> inserted = splice.inserted;
        std::vector<qfa::Frame> removed = qfa::ApplySplice(document, std::move(splice));
        auto* step =
            new qfa::ReplaceFramesEdit(context, {}, first, std::move(removed), std::move(inserted));
        step->journalId = nextId++;
        history.push(step);
        journal.append(qfa::JournalOp::Do, step->journalId, 0, step->edit());
    }
    void undoOp() {
        history.undo();
        const auto* step = static_cast<const qfa::RecordedEdit*>(history.command(history.index()));
        journal.append(qfa::JournalOp::Undo, step->journalId, 0, step->edit());
    }
};

Bench* bench = nullptr;

void BM_Do(benchmark::State& state) {
    const Op& op = kOps[state.range(0)];
    state.SetLabel(op.name);
    for (auto _ : state) {
        state.PauseTiming();
        bench->freshJournal();
        state.ResumeTiming();
        bench->doOp(op);
        state.PauseTiming();
        bench->history.undo(); // back to the animation as it was
        bench->history.clear();
        state.ResumeTiming();
    }
}

void BM_Undo(benchmark::State& state) {
    const Op& op = kOps[state.range(0)];
    state.SetLabel(op.name);
    for (auto _ : state) {
        state.PauseTiming();
        bench->freshJournal();
        bench->doOp(op);
        bench->freshJournal();
        state.ResumeTiming();
        bench->undoOp();
        state.PauseTiming();
        bench->history.clear();
        state.ResumeTiming();
    }
}

// The range's points copied in memory, and the record's bytes written and
// synced to a new file once.
void BM_Baseline(benchmark::State& state) {
    const Op& op = kOps[state.range(0)];
    state.SetLabel(op.name);
    const std::string bytes(bench->recordBytes.at(op.name), 'x');
    const std::string path = bench->dir.filePath("baseline").toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromStdString(path));
        state.ResumeTiming();
        const auto begin = bench->document.frames.begin() + kFirst;
        std::vector<qfa::Frame> copy(begin, begin + (kLast - kFirst + 1));
        benchmark::DoNotOptimize(copy.data());
        qfa::AppendFile file(path);
        file.append(bytes);
    }
}

void Args(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < std::size(kOps); ++i)
        b->Arg(static_cast<int64_t>(i));
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Baseline)->Apply(Args);
BENCHMARK(BM_Do)->Apply(Args);
BENCHMARK(BM_Undo)->Apply(Args);

} // namespace

int main(int argc, char** argv) {
    qfa::KeepFreedMemoryForReuse(); // as the editor does at start
    QCoreApplication app(argc, argv);
    Bench b;
    bench = &b;
    // The journal record's size of each operation, header included, which
    // the baseline writes as well.
    std::vector<qfa::bench::Ratio> ratios;
    for (size_t i = 0; i < std::size(kOps); ++i) {
        const Op& op = kOps[i];
        b.freshJournal();
        b.doOp(op);
        b.recordBytes[op.name] = QFile(QString::fromStdString(b.journalPath())).size();
        b.history.undo();
        b.history.clear();
        const std::string arg = "/" + std::to_string(i) + "/real_time";
        ratios.push_back({std::string(op.name) + ": do / (copy + one sync)", "BM_Do" + arg,
                          "BM_Baseline" + arg, 0, 2.0});
        ratios.push_back({std::string(op.name) + ": undo / (copy + one sync)", "BM_Undo" + arg,
                          "BM_Baseline" + arg, 0, 2.0});
    }
    b.journal.discard();
    const int result = qfa::bench::RunWithRatios(argc, argv, ratios);
    std::printf("  a range of 10,000 frames of %d points in an animation of %d frames; "
                "journal records of",
                kPoints, kFrames);
    for (const Op& op : kOps)
        std::printf(" %s %.1f MB,", op.name, static_cast<double>(b.recordBytes[op.name]) / 1e6);
    std::printf("\n");
    bench = nullptr;
    return result;
}
