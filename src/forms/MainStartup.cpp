// Start-up, closing and help of the main window.

#include "forms/TfrmMain.h"

#include "document/BackupArchive.h"
#include "document/NameTables.h"
#include "document/OpenMenu.h"
#include "document/Settings.h"
#include "forms/ColumnMenu.h"
#include "forms/ImageView.h"
#include "forms/TfrmRestore.h"
#include "forms/TfrmSetup.h"
#include "forms/ViewPanel.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace qfa {

void TfrmMain::FormCreate() {
    state_.view.width = imgMain->width();
    state_.view.height = imgMain->height();
    state_.view.pixelRatio = imgMain->pixelRatio();
    state_.view.sceneBitmap.resize(PictureWidth(state_.view), PictureHeight(state_.view));
    // Numbers are converted with "." whatever the user's regional settings
    // say: the conversions in platform/ never read the locale.

    // No animation is open yet. A start that stops before the skeleton is
    // read (a wrong game folder) must not show frame controls for nothing.
    showTimeline(false);
}

void TfrmMain::FormShow() {
    if (!FileExists(kSettingsFileName) && frmSetup)
        prompts_.execDialog(*frmSetup); // how it was closed does not matter
    InitialiseEditor();
    // A white view with a thin black border until the first drawing.
    for (const auto& panel : shownViews()) {
        panel->resized(false);
        panel->paintBlank();
    }
    blankShown_ = true;
}

void TfrmMain::InitialiseEditor() {
    popItems->clear();

    std::optional<Settings> settings = ReadSettings(kSettingsFileName);
    // Without settings the game folder is only a guess: no archive is made
    // from it this start.
    const bool settingsRead = settings.has_value();
    if (!settings) {
        // No usable settings file (the setup dialog was closed without OK or
        // could not write it): go on with what the dialog holds, without
        // writing it; the next start asks again.
        settings = Settings{};
        settings->gameDir = GameDirFromLine(frmSetup ? EncodeText(frmSetup->edtDirectory->text())
                                                     : ProposedGameDir());
        settings->languageIsEnglish = !frmSetup || frmSetup->cmbLanguage->currentIndex() != 1;
    }
    state_.document.gameDir = settings->gameDir;
    opnOpen.initialDir = svdSave.initialDir =
        DecodeText(ToNativeSeparators(state_.document.gameDir));
    state_.languageIsEnglish = settings->languageIsEnglish;

    LoadFileList();
    BuildOpenMenu();
    if (settingsRead && !FileExists(kBackupFileName))
        MakeBackup();
    LoadPartBitmaps();
    LoadObjectFile(state_.document.gameDir + Dir("objects") + "trovak.qf", LoadMode::Skeleton);
    if (frmRestore)
        for (size_t i = kObjectEntries; i < state_.fileList.size(); ++i)
            frmRestore->chkFiles->addItem(
                frmRestore->MakeItem(RestoreListLine(state_.fileList, state_.captionList, i)));
}

void TfrmMain::LoadFileList() {
    state_.fileList = ReadListFile(FileListPath());
}

void TfrmMain::BuildOpenMenu() {
    state_.captionList = ReadListFile(CaptionFilePath(state_.languageIsEnglish));
    for (const MenuEntry& entry : BuildOpenMenuEntries(state_.captionList))
        popItems->addEntry(entry);
}

void TfrmMain::LoadPartBitmaps() {
    for (size_t i = 0; i < 6; ++i) {
        state_.partBitmaps[i] = std::make_unique<QImage>();
        const std::string path =
            state_.document.gameDir + Dir("trovak-gfx") + std::string(partImageNames[i]) + ".bmp";
        // A device or a pipe would never end or would block.
        if (FileExists(path) && !IsRegularFile(path))
            throw FileError("Could not open file!\n" +
                            PathForMessage(path, state_.document.gameDir) + ": not a regular file");
        if (!state_.partBitmaps[i]->load(ToFsPath(path), "BMP"))
            throw FileError("Cannot load the bitmap \"" + ToNativeSeparators(path) +
                            "\": the file is missing or is not a readable bitmap");
    }
}

void TfrmMain::FormClose() {
    for (size_t i = 0; i < 6; ++i)
        state_.partBitmaps[i].reset();
}

void TfrmMain::btnHelpClick() {
    // help.chm beside the program, in the desktop's CHM viewer. Where nothing
    // can show it (the usual case on Linux), or the viewer does not start, the
    // same pages as HTML from the folder "help" beside it, in the browser; as a
    // last try help.chm with whatever the desktop has. Nothing when neither
    // file is there; a box naming the files when no program could open them.
    const std::string chm = ProgramDir() + "help.chm";
    const std::string html = ProgramDir() + Dir("help") + "index.html";
    const bool chmThere = FileExists(chm);
    const bool viewer = chmThere && prompts_.desktopCanOpen(ToFsPath(chm));
    std::vector<std::string> tried;
    const auto opened = [&](const std::string& path) {
        tried.push_back(path);
        return prompts_.openWithDesktop(ToFsPath(path));
    };
    if (viewer && opened(chm))
        return;
    if (FileExists(html) && opened(html))
        return;
    if (chmThere && !viewer && opened(chm))
        return;
    if (tried.empty())
        return;
    std::string text = tried.size() == 1 ? "No program could open the help file:"
                                         : "No program could open the help files:";
    for (const std::string& path : tried)
        text += "\n" + ToNativeSeparators(path);
    prompts_.showMessage(DecodeText(text));
}

} // namespace qfa
