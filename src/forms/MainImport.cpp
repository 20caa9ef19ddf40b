// "Import motion…": a motion capture opened as a new animation of the game's
// figure, unsaved until Save As gives it a file; and its recovery after a
// crash, from a journal that starts with the imported frames.

#include "forms/TfrmMain.h"

#include "document/MotionImport.h"
#include "forms/TfrmImportMotion.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace qfa {

namespace {

// The capture's own name with .qfa in place of its extension.
std::string ImportedName(const std::string& capture) {
    size_t stem = capture.size();
    for (size_t i = capture.size(); i > 0 && !IsPathSeparator(capture[i - 1]); --i)
        if (capture[i - 1] == '.') {
            stem = i - 1;
            break;
        }
    return capture.substr(0, stem) + ".qfa";
}

// Runs one step of an import; a failure comes back as the text to show, the
// file named as messages name it and the line where one is to blame.
std::optional<std::string> Failure(const std::function<void()>& step, const std::string& shown) {
    try {
        step();
    } catch (const LoadError& error) {
        return error.text() + "\n" + shown + ", line " + std::to_string(error.line());
    } catch (const ImportError& error) {
        return error.text() + "\n" + shown;
    } catch (const Error& error) {
        return error.text();
    }
    return std::nullopt;
}

} // namespace

std::string TfrmMain::documentName() const {
    return state_.document.fileName.empty() ? untitledName_ : state_.document.fileName;
}

void TfrmMain::ImportMotionClick() {
    FileDialogSettings capturesDialog;
    capturesDialog.filter = "Motion capture files|*.bvh|All files|*.*";
    capturesDialog.defaultExt = "bvh";
    capturesDialog.initialDir = opnOpen.initialDir;
    const std::optional<QString> chosen = prompts_.openFileName(capturesDialog);
    if (!chosen)
        return;
    const std::string path = FromFsPath(*chosen);
    const std::string& gameDir = state_.document.gameDir;
    const std::string shown = PathForMessage(path, gameDir);
    const auto refuse = [this](const std::string& problem) {
        prompts_.showMessage(DecodeText("The motion capture was not imported:\n" + problem));
    };

    // The game's figure: the points and bones of its skeleton object.
    const std::string skeletonPath = gameDir + Dir("objects") + "trovak.qf";
    Figure figure;
    if (const auto problem = Failure(
            [&] {
                Document skeleton;
                if (!ReadObjectFile(skeleton, skeletonPath, LoadMode::Document))
                    throw FileError("Could not open the game's skeleton " +
                                    PathForMessage(skeletonPath, gameDir));
                figure = {skeleton.frames.front(), skeleton.fileConstraints};
                CheckFigure(figure);
            },
            PathForMessage(skeletonPath, gameDir))) {
        refuse(*problem);
        return;
    }

    // The capture's hierarchy and length, for the box; a capture that cannot
    // be put on the figure is refused before it.
    const auto open = [&](BvhReader& reader) {
        if (!reader.open(path))
            throw FileError(
                "Could not open file!\n" + shown + ": " +
                (reader.notRegularFile() ? "not a regular file" : reader.errorString()));
    };
    BvhReader header;
    if (const auto problem = Failure(
            [&] {
                open(header);
                header.readHeader();
                MatchJoints(header.hierarchy(), {});
                ImportedFrameCount(header, {});
            },
            shown)) {
        refuse(*problem);
        return;
    }
    TfrmImportMotion::Capture capture;
    capture.name = QFileInfo(*chosen).fileName();
    capture.joints = static_cast<size_t>(
        std::count_if(header.hierarchy().joints.begin(), header.hierarchy().joints.end(),
                      [](const BvhJoint& joint) { return !joint.endSite; }));
    capture.frames = header.frameCount();
    capture.frameTime = header.frameTime();
    const auto preview = [&](const MotionImportOptions& options) {
        TfrmImportMotion::Preview made;
        std::optional<std::vector<Frame>> first;
        BvhReader reader;
        if (const auto problem = Failure(
                [&] {
                    open(reader);
                    first = ImportMotion(reader, figure, options, {}, true);
                },
                shown))
            made.problem = DecodeText(*problem);
        else if (first && !first->empty())
            made.frame = first->front();
        return made;
    };
    TfrmImportMotion box(this, capture, preview, figure.bones);
    if (prompts_.execDialog(box) != QDialog::Accepted)
        return;
    const MotionImportOptions options = box.options();

    std::optional<std::vector<Frame>> frames;
    {
        const std::unique_ptr<Progress> progress =
            prompts_.progress("Importing " + capture.name + "\u2026");
        BvhReader reader;
        if (const auto problem = Failure(
                [&] {
                    open(reader);
                    frames =
                        ImportMotion(reader, figure, options, [&](int64_t done, int64_t total) {
                            return progress->step(done, total);
                        });
                },
                shown)) {
            refuse(*problem);
            return;
        }
    }
    // Cancelled, or the open document's changes kept: everything as it was.
    if (!frames || !ConfirmDroppingChanges())
        return;
    openImported(std::move(*frames), ImportedName(path), true);
}

void TfrmMain::openImported(std::vector<Frame> frames, const std::string& name, bool journal) {
    clearHistory();
    ResetForLoad(state_.document, LoadMode::Document);
    state_.document.frames = std::move(frames);
    state_.document.fileName.clear();
    noteOpenedContents(std::nullopt);
    untitledName_ = name;
    applyFileKind(true);
    btnSave->setEnabled(false); // no file to save over: Save As gives it one
    setCaptionForPath(name);
    for (const auto& panel : views_) {
        panel->view().viewOffsetX = 0;
        panel->view().viewOffsetY = 0;
    }
    refreshAfterLoad();
    history->resetClean(); // unsaved from the start, even once every edit is undone
    updateModifiedMark();
    if (!journal || !recovery_)
        return;
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    journal_.start(recovery_->journalPath(), {name, ContentId{}, now, true});
    JournalRecord imported{JournalOp::Do, nextStepId_++, now, {}};
    imported.edit.kind = EditKind::Imported;
    imported.edit.inserted = state_.document.frames;
    appendToJournal(imported);
}

void TfrmMain::recoverImported(OrphanJournal& orphan, const JournalContents& contents) {
    const std::string& name = contents.header.documentPath;
    const JournalRecord& first = contents.records.front();
    std::string problem;
    if (first.edit.kind != EditKind::Imported || first.op != JournalOp::Do ||
        first.edit.inserted.empty()) {
        problem = PathForMessage(name, state_.document.gameDir) +
                  ": the journal does not start with the imported frames";
    } else {
        openImported(first.edit.inserted, name, false);
        nextStepId_ = std::max(nextStepId_, first.id + 1);
        if (!replayJournal(contents, problem, 1))
            problem = PathForMessage(name, state_.document.gameDir) + ": " + problem;
    }
    if (problem.empty())
        adoptJournal(orphan, contents);
    else
        keepJournalUnrecovered(orphan, problem);
}

} // namespace qfa
