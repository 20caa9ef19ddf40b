// What the recovery journal costs on an 84,000-frame animation:
// - one step's record appended and synced, with journals of 10 and 10,000
//   steps before it, against the same bytes appended to a file of the same
//   length with a plain write and the same sync (and against 2 ms);
// - a whole drag on the real window with its journal step, against a frame at
//   60 Hz (the same drag without a journal is measured beside it);
// - recovering 1,000 edits at start-up, against loading the file.

#include "RatioReport.h"
#include "SameFrames.h"
#include "SilentPrompts.h"

#include "document/RecoveryJournal.h"
#include "forms/Forms.h"
#include "platform/ContentHash.h"
#include "platform/Conversions.h"
#include "view/Projection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFrames = 84000;
constexpr int kRecoveredEdits = 1000;

// Answers the recovery question with Recover; nothing else is asked.
class RecoveringPrompts : public qfa::bench::SilentPrompts {
public:
    qfa::Answer ask(const QString&, const QString&, qfa::Question question) override {
        return question == qfa::Question::RecoverDiscard ? qfa::Answer::Recover
                                                         : qfa::Answer::Cancel;
    }
};

struct Game {
    QTemporaryDir dir;
    std::string animation;
    std::string recovery;
    Game() {
        animation = dir.filePath("long.qfa").toStdString();
        recovery = dir.filePath("recovery").toStdString();
        const std::string text = qfa::bench::SameFramesAnimation(kFrames);
        QFile f(QString::fromStdString(animation));
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
};
Game* game = nullptr;

struct Editor {
    RecoveringPrompts prompts;
    qfa::MainState state;
    qfa::Forms forms;

    // recoveryDir: where the journal goes and where one left before is
    // recovered from; empty: no journal.
    explicit Editor(const std::string& recoveryDir) {
        state.recoveryDir = recoveryDir;
        forms = qfa::CreateForms(state, prompts);
        forms.frmMain->show();
    }
    // As at start-up: takes this editor's place in the recovery folder and
    // recovers a journal left there.
    void startRecovery() { forms.frmMain->OfferRecovery(); }
    void open() {
        forms.frmMain->LoadObjectFile(game->animation, qfa::LoadMode::Document);
        forms.frmMain->lstItems->selectAll(); // every drag moves the whole figure
    }
    void drag(int frame, int travel) {
        qfa::bench::DragWholeFigure(*forms.frmMain, state, frame, travel);
    }
};

// A drag of the whole figure as the journal keeps it.
qfa::JournalRecord DragRecord(uint64_t id) {
    qfa::JournalRecord record;
    record.id = id;
    record.edit.selection.assign(20, true);
    qfa::FrameMoves moves{static_cast<int32_t>(id % kFrames), {}};
    for (uint32_t i = 0; i < 20; ++i)
        moves.points.push_back({i, {0.1f * i, 0, 0.2f * i}, {0.1f * i + 0.04f, 0, 0.2f * i}});
    record.edit.moves = {moves};
    return record;
}

void BM_JournalAppend(benchmark::State& state) {
    const std::string path = game->dir.filePath("append.qfj").toStdString();
    qfa::JournalWriter writer;
    writer.start(path, {game->animation, qfa::IdentifyFile(game->animation), 0});
    for (int64_t i = 0; i < state.range(0); ++i)
        writer.append(DragRecord(static_cast<uint64_t>(i)));
    uint64_t id = static_cast<uint64_t>(state.range(0));
    for (auto _ : state)
        writer.append(DragRecord(id++));
    writer.discard();
}
BENCHMARK(BM_JournalAppend)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same bytes appended to a file of the same length, written and synced
// the plain way.
void BM_PlainAppendAndSync(benchmark::State& state) {
    const std::string path = game->dir.filePath("plain.bin").toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    const std::string header = qfa::EncodeJournalHeader({game->animation, {}, 0});
    (void)!::write(fd, header.data(), header.size());
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string bytes = qfa::EncodeJournalRecord(DragRecord(static_cast<uint64_t>(i)));
        (void)!::write(fd, bytes.data(), bytes.size());
    }
    ::fdatasync(fd);
    uint64_t id = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        const std::string bytes = qfa::EncodeJournalRecord(DragRecord(id++));
        (void)!::write(fd, bytes.data(), bytes.size());
        ::fdatasync(fd);
    }
    ::close(fd);
    ::unlink(path.c_str());
}
BENCHMARK(BM_PlainAppendAndSync)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void Drags(benchmark::State& state, bool journal) {
    Editor editor(journal ? game->dir.filePath("drags").toStdString() : std::string());
    editor.startRecovery(); // an empty folder: nothing to recover
    editor.open();
    int n = 0;
    for (auto _ : state) {
        editor.drag((n * 83) % kFrames, 1 + n % 7);
        ++n;
    }
}
void BM_DragWithJournal(benchmark::State& state) {
    Drags(state, true);
}
void BM_DragWithoutJournal(benchmark::State& state) {
    Drags(state, false);
}
BENCHMARK(BM_DragWithJournal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragWithoutJournal)->Unit(benchmark::kMicrosecond);

// Each iteration starts a new editor (not timed) that recovers the same
// journal of 1,000 drags, or only loads the file.
void Starts(benchmark::State& state, bool recover) {
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(recover ? game->recovery : std::string());
        state.ResumeTiming();
        if (recover)
            editor->startRecovery();
        else
            editor->open();
        state.PauseTiming();
        if (recover && editor->forms.frmMain->history->count() != kRecoveredEdits)
            state.SkipWithError("the edits were not recovered");
        editor.reset();
        state.ResumeTiming();
    }
}
void BM_Recover1000Edits(benchmark::State& state) {
    Starts(state, true);
}
void BM_LoadFile(benchmark::State& state) {
    Starts(state, false);
}
BENCHMARK(BM_Recover1000Edits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Game g;
    game = &g;
    {
        // A journal of 1,000 drags left by an editor that did not close.
        Editor editor(g.recovery);
        editor.startRecovery();
        editor.open();
        for (int n = 0; n < kRecoveredEdits; ++n)
            editor.drag((n * 84) % kFrames, 3 + n % 5);
    }
    const int result = qfa::bench::RunWithRatios(
        argc, argv,
        {{"journal step, 10 before it / plain append and sync", "BM_JournalAppend/10",
          "BM_PlainAppendAndSync/10", 0, 1.5},
         {"journal step, 10,000 before it / plain append and sync", "BM_JournalAppend/10000",
          "BM_PlainAppendAndSync/10000", 0, 1.5},
         {"journal step, 10,000 before it / 2 ms", "BM_JournalAppend/10000", "", 2e6, 1.0},
         // The sync is the disk's own time; the drag must still fit in a frame at 60 Hz.
         {"drag with its journal step / 16.7 ms (84,000 frames)", "BM_DragWithJournal", "", 16.7e6,
          1.0},
         {"recovering 1,000 edits / loading the file (84,000 frames)", "BM_Recover1000Edits",
          "BM_LoadFile", 0, 1.2}});
    game = nullptr;
    return result;
}
