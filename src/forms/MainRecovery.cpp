// Unsaved work: the question before it goes, the recovery journal while it
// exists, and its recovery after a crash.

#include "forms/TfrmMain.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSlider>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <optional>
#include <utility>

namespace qfa {

namespace {

int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString FileNameOf(const std::string& path) {
    return QFileInfo(ToFsPath(path)).fileName();
}

} // namespace

bool TfrmMain::ConfirmDroppingChanges() {
    if (!HasUnsavedChanges())
        return true;
    endMoves(); // an edit in progress is a step of its own before anything goes
    switch (prompts_.ask("Save changes to " + FileNameOf(documentName()) + "?", "QFA editor",
                         Question::SaveDiscardCancel)) {
    case Answer::Save:
        return saveOpenFile();
    case Answer::Discard:
        return true;
    default:
        return false;
    }
}

bool TfrmMain::SessionEnding(bool mayAsk) {
    // The session manager closes the window next (on X11 and on Windows, by
    // quitting the application): what is settled here is not asked again.
    if (!HasUnsavedChanges() || !mayAsk) {
        // Unasked, the journal brings the changes back next time, the edit
        // in progress too.
        endMoves();
        sessionSettled_ = true;
        return true;
    }
    if (!ConfirmDroppingChanges())
        return false;
    // Don't Save: the journal goes when the program does.
    dropJournalAtQuit_ = HasUnsavedChanges();
    sessionSettled_ = true;
    return true;
}

void TfrmMain::AboutToQuit() {
    if (dropJournalAtQuit_)
        journal_.discard();
    // The session ended without closing the window: its place is kept too.
    if (isVisible())
        saveWindowPlace();
}

void TfrmMain::closeDocument() {
    ResetForLoad(state_.document, LoadMode::Document);
    clearHistory();
    refreshAfterLoad();
    showNoFile();
}

void TfrmMain::noteOpenedContents(std::optional<ContentId> contents) {
    openedContents_ = std::move(contents);
    journalFailed_ = false;
}

void TfrmMain::journalStep(JournalOp op, const RecordedEdit* step) {
    if (step)
        journalRecord(op, step->journalId, step->edit());
}

void TfrmMain::journalPending(uint64_t id, const EditRecord& edit) {
    journalRecord(JournalOp::Pending, id, edit);
}

void TfrmMain::journalRecord(JournalOp op, uint64_t id, const EditRecord& edit) {
    // A new step after the session's end was settled is worth keeping, and
    // worth asking about.
    dropJournalAtQuit_ = false;
    sessionSettled_ = false;
    if (!recovery_ && !replaying_ && !recoveryUnavailable_.empty() && !recoveryUnavailableTold_ &&
        HasUnsavedChanges()) {
        recoveryUnavailableTold_ = true;
        prompts_.showMessage(DecodeText(
            "Unsaved changes are not kept for recovery after a crash: " + recoveryUnavailable_ +
            "\nSave your work to keep it."));
    }
    if (replaying_ || !recovery_ || journalFailed_)
        return;
    if (!HasUnsavedChanges()) {
        // Back where the file stands (or nothing that can be saved).
        journal_.discard();
        return;
    }
    if (!journal_.started()) {
        if (!openedContents_)
            return; // nothing known to start from
        journal_.start(recovery_->journalPath(),
                       {state_.document.fileName, *openedContents_, NowMs()});
    }
    appendToJournal([&] { journal_.append(op, id, NowMs(), edit); });
}

void TfrmMain::appendToJournal(const JournalRecord& record) {
    appendToJournal([&] { journal_.append(record); });
}

void TfrmMain::appendToJournal(const std::function<void()>& append) {
    try {
        append();
    } catch (const FileError& error) {
        journalFailed_ = true;
        // A recovered journal still holds the recovered steps: it stays until
        // the work is saved or discarded.
        if (journal_.adopted())
            journal_.close();
        else
            journal_.discard();
        prompts_.showMessage(DecodeText("Unsaved changes are no longer kept for recovery after a "
                                        "crash: " +
                                        error.text() + "\nSave your work to keep it."));
    }
}

void TfrmMain::OfferRecovery() {
    if (!recovery_ && !state_.recoveryDir.empty()) {
        try {
            recovery_ = std::make_unique<RecoverySession>(state_.recoveryDir);
        } catch (const FileError& error) {
            recoveryUnavailable_ = error.text(); // said again when it matters
            throw;
        }
    }
    if (!recovery_)
        return;
    for (OrphanJournal& orphan : recovery_->claimOrphans()) {
        JournalContents contents;
        std::string unreadable;
        try {
            // A link would be read, and written, where it leads.
            if (QFileInfo(ToFsPath(orphan.path)).isSymLink())
                throw JournalError("The recovery journal '" + ToNativeSeparators(orphan.path) +
                                   "' cannot be read: it is a link, not a file of the recovery "
                                   "folder");
            contents = ReadJournal(orphan.path);
        } catch (const Error& error) {
            unreadable = error.text();
        } catch (const std::bad_alloc&) {
            unreadable = "The recovery journal '" + ToNativeSeparators(orphan.path) +
                         "' cannot be read: there is not enough memory";
        }
        if (!unreadable.empty()) {
            // Kept aside under another name, so that it is not offered again;
            // the next journal is offered all the same.
            const std::string kept = orphan.path + ".damaged";
            QFile::remove(ToFsPath(kept));
            const bool moved = QFile::rename(ToFsPath(orphan.path), ToFsPath(kept));
            RecoverySession::release(orphan);
            prompts_.showMessage(DecodeText(unreadable +
                                            "\nNothing was recovered. The journal was kept as '" +
                                            ToNativeSeparators(moved ? kept : orphan.path) + "'."));
            continue;
        }
        if (contents.records.empty()) {
            // Torn before its first step reached the disk: nothing to recover.
            QFile::remove(ToFsPath(orphan.path));
            RecoverySession::release(orphan);
            continue;
        }
        const QString when = QDateTime::fromMSecsSinceEpoch(contents.records.back().timeMs)
                                 .toString("yyyy-MM-dd HH:mm");
        // An imported animation's first record is the import itself; a step
        // in progress counts once, as the step it became.
        size_t edits = 0;
        for (size_t r = contents.header.newDocument ? 1 : 0; r < contents.records.size(); ++r) {
            const JournalRecord& record = contents.records[r];
            const bool superseded =
                record.op == JournalOp::Pending &&
                (record.edit.moves.empty() ||
                 (r + 1 < contents.records.size() && contents.records[r + 1].id == record.id));
            edits += superseded ? 0 : 1;
        }
        QString question =
            QString(contents.header.newDocument
                        ? "QFA editor was closed before the animation imported as %1 was saved "
                          "(%2 %3 after the import, last at %4)."
                        : "QFA editor was closed with unsaved changes to %1 (%2 %3, last at %4).")
                .arg(DecodeText(
                    PathForMessage(contents.header.documentPath, state_.document.gameDir)))
                .arg(edits)
                .arg(edits == 1 ? "edit" : "edits")
                .arg(when);
        if (contents.lostSteps > 0)
            question += QString(" The recovery journal is damaged after them: %1%2 more %3 cannot "
                                "be recovered.")
                            .arg(contents.lostAtLeast ? "at least " : "")
                            .arg(contents.lostSteps)
                            .arg(contents.lostSteps == 1 ? "edit" : "edits");
        if (contents.header.newDocument)
            question += " Recover it?";
        else if (contents.lostSteps > 0)
            question +=
                QString(" Recover the %1 %2?").arg(edits).arg(edits == 1 ? "edit" : "edits");
        else
            question += " Recover them?";
        const Answer answer = prompts_.ask(question, "QFA editor", Question::RecoverDiscard);
        if (answer != Answer::Recover) {
            if (answer == Answer::Discard)
                QFile::remove(ToFsPath(orphan.path));
            RecoverySession::release(orphan);
            continue;
        }
        recoverJournal(orphan, contents);
        return; // one document at a time; the others are offered next start
    }
}

void TfrmMain::recoverJournal(OrphanJournal& orphan, const JournalContents& contents) {
    if (contents.header.newDocument) {
        recoverImported(orphan, contents);
        return;
    }
    const std::string& path = contents.header.documentPath;
    const std::string& gameDir = state_.document.gameDir;
    std::string problem;
    // A game file (named inside the game folder) is held to the menu's rule: a
    // link out of the game folder would be saved through to the file it leads
    // to. A file the user opened by its own name elsewhere (Other...) is
    // recovered where it is, as it was edited there.
    const bool gameFile =
        !gameDir.empty() && PathForMessage(path, gameDir) != PathForMessage(path, {});
    if (gameFile && !ResolvesInsideFolder(gameDir, path)) {
        problem = PathForMessage(path, gameDir) + ": it lies outside the game folder";
    } else if (!IsRegularFile(path)) {
        problem = PathForMessage(path, state_.document.gameDir) + " can no longer be opened";
    } else {
        std::exception_ptr loadError;
        try {
            LoadObjectFile(path, LoadMode::Document);
        } catch (const LoadError&) {
            loadError = std::current_exception(); // shown once the steps are back
        }
        if (!btnSaveAs->isEnabled() || !openedContents_ || *openedContents_ != contents.header.base)
            problem = PathForMessage(path, state_.document.gameDir) +
                      " has changed since the edits were made";
        else if (!replayJournal(contents, problem))
            problem = PathForMessage(path, state_.document.gameDir) + ": " + problem;
        if (problem.empty()) {
            adoptJournal(orphan, contents);
            if (loadError)
                std::rethrow_exception(loadError);
            return;
        }
    }
    keepJournalUnrecovered(orphan, problem);
}

void TfrmMain::adoptJournal(OrphanJournal& orphan, const JournalContents& contents) {
    // The journal goes on from its last whole step, under this editor. What
    // could not be read after it is cut off at the next step: a copy keeps it.
    if (contents.lostSteps > 0) {
        const QString kept = ToFsPath(orphan.path + ".damaged");
        QFile::remove(kept);
        QFile::copy(ToFsPath(orphan.path), kept);
    }
    journal_.adopt(orphan.path, contents.header, contents.validLength);
    adopted_.push_back(std::move(orphan));
    updateModifiedMark();
}

void TfrmMain::keepJournalUnrecovered(OrphanJournal& orphan, const std::string& problem) {
    closeDocument();
    RecoverySession::release(orphan); // the journal stays where it is
    prompts_.showMessage(DecodeText("Nothing was recovered: " + problem +
                                    ". The recovery journal was kept: '" +
                                    ToNativeSeparators(orphan.path) + "'"));
}

namespace {

// A recovered undo of a step the saved file holds puts that step under the
// history, undone.
void PutUnderHistory(QUndoStack& history, EditContext& context, const EditRecord& edit,
                     uint64_t id) {
    // The history holds only undone steps here (its index is 0). It is built
    // again with the step under them: every step pushed forwards, the saved
    // file's place marked clean one step higher than it was, then all taken
    // back to where the document stands.
    std::vector<std::unique_ptr<RecordedEdit>> above;
    for (int i = 0; i < history.count(); ++i) {
        const auto* step = dynamic_cast<const RecordedEdit*>(history.command(i));
        if (!step)
            continue;
        auto copy = std::make_unique<RecordedEdit>(context, step->edit(), false, step->inverted());
        copy->journalId = step->journalId;
        above.push_back(std::move(copy));
    }
    const int clean = history.cleanIndex();
    RecordedEdit(context, edit, true).undo(); // the document as that undo left it
    history.clear();
    auto bottom = std::make_unique<RecordedEdit>(context, edit, false);
    bottom->journalId = id;
    history.push(bottom.release());
    for (auto& step : above) {
        if (clean >= 0 && history.index() == clean + 1)
            history.setClean();
        history.push(step.release());
    }
    if (clean >= 0 && history.index() == clean + 1)
        history.setClean();
    else if (clean < 0)
        history.resetClean();
    while (history.canUndo())
        history.undo();
}

} // namespace

bool TfrmMain::replayJournal(const JournalContents& contents, std::string& problem, size_t first) {
    // Each place of the history: the step it holds and whether it runs inverted.
    std::vector<std::pair<uint64_t, bool>> places;
    const auto at = [&](int index, uint64_t id, bool inverted) {
        return index >= 0 && static_cast<size_t>(index) < places.size() &&
               places[static_cast<size_t>(index)] == std::pair{id, inverted};
    };
    replaying_ = true;
    replayShown_ = ShownAfterReplay{};
    // A step still in progress (a nudge run): done on the document, and a
    // step of the history once the run is over, as it was in the editor.
    std::optional<JournalRecord> pending;
    const auto takeBackPending = [&] {
        if (pending && !pending->edit.moves.empty())
            RecordedEdit(editContext_, pending->edit, true).undo();
        pending.reset();
    };
    const auto finishPending = [&] {
        if (pending && !pending->edit.moves.empty()) {
            auto step = std::make_unique<RecordedEdit>(editContext_, pending->edit);
            step->journalId = pending->id;
            history->push(step.release());
            places.resize(static_cast<size_t>(history->index()) - 1);
            places.emplace_back(pending->id, false);
        }
        pending.reset();
    };
    size_t number = 0;
    for (size_t r = first; r < contents.records.size(); ++r) {
        const JournalRecord& record = contents.records[r];
        ++number;
        nextStepId_ = std::max(nextStepId_, record.id + 1);
        // The next record of the pending step takes its place; any other
        // comes after the step it became.
        if (pending && pending->id == record.id && record.op != JournalOp::Undo &&
            record.op != JournalOp::Redo)
            takeBackPending();
        else
            finishPending();
        if (record.op == JournalOp::Pending) {
            // With no moves: the run is back where it began.
            if (!record.edit.moves.empty() && !EditFits(state_.document, record.edit, true)) {
                problem = "edit " + std::to_string(number) + " does not fit the file";
                break;
            }
            if (!IsMoveKind(record.edit.kind)) {
                problem = "edit " + std::to_string(number) + " is not a step in progress";
                break;
            }
            if (!record.edit.moves.empty())
                RecordedEdit(editContext_, record.edit, false).redo();
            pending = record;
            continue;
        }
        const bool forward = record.op != JournalOp::Undo;
        if (!EditFits(state_.document, record.edit, forward)) {
            problem = "edit " + std::to_string(number) + " does not fit the file";
            break;
        }
        const int index = history->index();
        if (record.op == JournalOp::Undo && at(index - 1, record.id, false)) {
            history->undo();
        } else if (record.op == JournalOp::Redo && at(index, record.id, false)) {
            history->redo();
        } else if (record.op == JournalOp::Redo && at(index - 1, record.id, true)) {
            history->undo(); // takes back the inverted step: the edit runs forwards
        } else if (record.op == JournalOp::Undo && index == 0) {
            // An undo of a step from before the journal began, one the saved
            // file holds: it goes under the history, undone, so that redo does
            // it again and undo goes no further, as without the crash.
            PutUnderHistory(*history, editContext_, record.edit, record.id);
            places.insert(places.begin(), {record.id, false});
        } else {
            // A step of its own: done now (forwards, or inverted for an undo of a
            // step from before the journal began).
            auto step = std::make_unique<RecordedEdit>(editContext_, record.edit, false, !forward);
            step->journalId = record.id;
            history->push(step.release());
            places.resize(static_cast<size_t>(history->index()) - 1);
            places.emplace_back(record.id, !forward);
        }
    }
    if (problem.empty())
        finishPending();
    replaying_ = false;
    if (problem.empty() && replayShown_.any) {
        const ShownAfterReplay shown = std::move(replayShown_);
        showEdit({shown.frame, shown.selection, shown.frameCountChanged});
    }
    return problem.empty();
}

} // namespace qfa
