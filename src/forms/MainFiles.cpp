// Loading, opening and saving documents in the main window.

#include "forms/TfrmMain.h"

#include "forms/ViewPanel.h"

#include "document/NameTables.h"
#include "document/OpenMenu.h"
#include "forms/ColumnMenu.h"
#include "platform/ContentHash.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "view/Zoom.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace qfa {

void TfrmMain::LoadObjectFile(const std::string& path, LoadMode mode) {
    if (mode == LoadMode::Document) {
        clearHistory(); // whatever the outcome, the edits were of another document
        untitledName_.clear();
    }
    ResetForLoad(state_.document, mode);
    LineReader reader(kMaxLineLength);
    if (!reader.open(path)) {
        failedOpen(mode, path, reader.errorString());
        return;
    }
    // The contents as read identify the file for the recovery journal.
    ContentHasher contents;
    if (mode == LoadMode::Document) {
        reader.hashBytesInto(&contents);
        noteOpenedContents(std::nullopt);
    }
    const bool animation = IsAnimationPath(path);
    applyFileKind(animation);
    if (mode == LoadMode::Document) {
        state_.document.fileName = path;
        setCaptionForPath(path);
    }
    for (const auto& panel : views_) {
        panel->view().viewOffsetX = 0;
        panel->view().viewOffsetY = 0;
    }
    try {
        ReadObjectText(reader, state_.document, mode);
        if (mode == LoadMode::Document)
            noteOpenedContents(contents.result());
    } catch (const LoadError& error) {
        // What was read before the bad word stays; the window shows it. Read
        // again, the file gives the same document, so the steps of a journal
        // still fit it.
        if (mode == LoadMode::Document)
            noteOpenedContents(contents.result());
        afterFailedLoad(mode);
        // The box says where: the file, relative to the game folder, and the line.
        throw LoadError(error.text() + "\n" + PathForMessage(path, state_.document.gameDir) +
                            ", line " + std::to_string(error.line()),
                        error.line());
    } catch (const Error&) {
        afterFailedLoad(mode);
        throw;
    }
    refreshAfterLoad();
}

void TfrmMain::failedOpen(LoadMode mode, const std::string& path, const std::string& reason) {
    prompts_.showMessage(DecodeText("Could not open file!\n" +
                                    PathForMessage(path, state_.document.gameDir) + ": " + reason));
    // The document is the reset one: bring the window in step with it.
    afterFailedLoad(mode);
    // Nothing of the file was read: no file is open, and nothing can be saved.
    if (mode == LoadMode::Document)
        showNoFile();
}

void TfrmMain::showNoFile() {
    state_.document.fileName.clear();
    untitledName_.clear();
    noteOpenedContents(std::nullopt);
    setWindowModified(false);
    setWindowTitle("QFA editor");
    btnSave->setEnabled(false);
    btnSaveAs->setEnabled(false);
}

void TfrmMain::afterFailedLoad(LoadMode mode) {
    refreshAfterLoad();
    // fileName still names the file open before, or the one that stopped
    // half-way: Save would overwrite it with what little the document holds.
    // Save As stays as the file kind left it, to keep what was read.
    if (mode == LoadMode::Document)
        btnSave->setEnabled(false);
}

void TfrmMain::applyFileKind(bool animation) {
    svdSave.defaultExt = animation ? "qfa" : "qf";
    lblItems->setText(animation ? "Body parts" : "Points");
    btnSave->setEnabled(animation);
    btnSaveAs->setEnabled(animation);
    showTimeline(animation);
}

void TfrmMain::showTimeline(bool shown) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnPlay, trcFrame, edtFrame, lblOutof, btnAdd, btnSub})
        w->setVisible(shown);
    if (btnFrames)
        btnFrames->setVisible(shown);
}

void TfrmMain::setCaptionForPath(const std::string& path) {
    // "[*]" is where the unsaved mark goes; one inside the path stays text.
    setWindowTitle("QFA editor - " + DecodeText(path).toLower().replace("[*]", "[*][*]") + "[*]");
}

void TfrmMain::refreshAfterLoad() {
    settingSelection_ = true;
    lstItems->clear();
    const Frame& first = state_.document.frames.front();
    if (first.size() == static_cast<size_t>(kSkeletonPointCount)) {
        for (std::string_view name : pointNames)
            lstItems->addItem(
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    } else {
        for (size_t i = 0; i < first.size(); ++i)
            lstItems->addItem(QString::number(i));
    }
    for (int i = 0; i < lstItems->count(); ++i)
        lstItems->item(i)->setSizeHint(QSize(0, 13));
    settingSelection_ = false;
    // The load set the pan to 0 and kept the zoom, at which the figure may
    // stand beside the view.
    for (const auto& panel : views_)
        CentreFrameAfterLoad(first, panel->view());

    const int last = static_cast<int>(state_.document.frames.size()) - 1;
    setFrameRange(last);
    trcFrame->setValue(0);
    setEditText("1");
    trcFrameChange();
    lblOutof->setText("/" + QString::number(state_.document.frames.size()));
    RedrawScene();
}

void TfrmMain::btnLoadMouseDown(int x, int y) {
    const QRect outer = frameGeometry();
    popItems->popup(QPoint(outer.left() + btnLoad->x() + x, outer.top() + btnLoad->y() + y + 10));
}

void TfrmMain::predefdClick(int tag) {
    if (!ConfirmDroppingChanges())
        return;
    const std::string path = PredefinedFilePath(state_.document.gameDir, state_.fileList, tag);
    // Also through links: a save would write where the link leads.
    if (!EntryResolvesInGameDir(state_.document.gameDir,
                                tag >= kObjectEntries ? "anims" : "objects",
                                state_.fileList[static_cast<size_t>(tag)])) {
        // Handled as a file that cannot be opened.
        clearHistory();
        ResetForLoad(state_.document, LoadMode::Document);
        failedOpen(LoadMode::Document, path, "it lies outside the game folder");
        return;
    }
    LoadObjectFile(path, LoadMode::Document);
}

void TfrmMain::bydialogClick() {
    // Asked once the file is chosen: a dialog cancelled drops nothing.
    if (std::optional<QString> chosen = prompts_.openFileName(opnOpen))
        if (ConfirmDroppingChanges())
            LoadObjectFile(FromFsPath(*chosen), LoadMode::Document);
}

void TfrmMain::btnSaveClick() {
    if (prompts_.ask("Are you sure you want to overwrite the orignal file?", "Overwrite?",
                     Question::YesNo) != Answer::Yes)
        return;
    saveOpenFile();
}

bool TfrmMain::saveOpenFile() {
    if (!btnSave->isEnabled())
        return saveAs(); // the file stopped half-way: only a new name is offered
    try {
        SaveObjectFile(state_.document, state_.document.fileName);
    } catch (const FileError& error) {
        prompts_.showMessage(DecodeText(error.what()));
        return false;
    }
    markSaved();
    return true;
}

void TfrmMain::btnSaveAsClick() {
    saveAs();
}

bool TfrmMain::saveAs() {
    // The dialog starts at the open file, or at an imported animation's
    // proposed name: its folder, its name filled in.
    FileDialogSettings settings = svdSave;
    const std::string named = documentName();
    if (!named.empty()) {
        const QFileInfo open(ToFsPath(named));
        settings.initialDir = QDir::toNativeSeparators(open.absolutePath());
        settings.fileName = open.fileName();
    }
    const std::optional<QString> chosen = prompts_.saveFileName(settings);
    if (!chosen)
        return false;
    const std::string path = FromFsPath(*chosen);
    try {
        SaveObjectFile(state_.document, path);
    } catch (const FileError& error) {
        // Nothing was written: the document keeps its old name.
        prompts_.showMessage(DecodeText(error.what()));
        return false;
    }
    state_.document.fileName = path;
    setCaptionForPath(path);
    if (!untitledName_.empty()) {
        untitledName_.clear();
        btnSave->setEnabled(IsAnimationPath(path)); // now there is a file to save over
    }
    markSaved(); // the history goes on under the new name
    return true;
}

} // namespace qfa
