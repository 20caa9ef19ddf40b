// Making the backup archive at the first start, and restoring files from it.

#include "forms/TfrmMain.h"

#include "document/BackupArchive.h"
#include "forms/TfrmMessage.h"
#include "forms/TfrmRestore.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QDialog>
#include <QListWidget>

#include <exception>

namespace qfa {

void TfrmMain::MakeBackup() {
    frmMessage->showWait("Please wait, creating backup file");
    // A game file with a bad word is archived as far as it reads; its error
    // ends start-up, as any start-up error does, once the archive is whole.
    std::exception_ptr firstLoadError;
    try {
        MakeBackupArchive(kBackupFileName, state_.document.gameDir, state_.fileList,
                          state_.document, [&](const std::string& path, Document&) {
                              try {
                                  LoadObjectFile(path, LoadMode::Document);
                              } catch (const LoadError&) {
                                  if (!firstLoadError)
                                      firstLoadError = std::current_exception();
                              }
                          });
    } catch (const Error& error) {
        frmMessage->hide();
        // No archive was left behind, so the next start tries again.
        prompts_.showMessage(DecodeText(error.what()));
        return;
    }
    frmMessage->hide();
    if (firstLoadError)
        std::rethrow_exception(firstLoadError);
}

void TfrmMain::btnRestoreClick() {
    if (prompts_.execDialog(*frmRestore) != QDialog::Accepted)
        return;
    if (prompts_.ask("This will overwrite the files you have selected with the ones in your "
                     "backup.  Proceed?",
                     "Restore?", Question::YesNo) != Answer::Yes)
        return;
    RestoreFromBackup();
}

void TfrmMain::RestoreFromBackup() {
    const std::vector<int> checked = frmRestore->CheckedEntries();
    if (checked.empty())
        return;
    std::vector<size_t> entries(checked.begin(), checked.end());
    // The restore leaves the open document alone, so a playback tick that comes
    // while the wait window paints finds it whole.
    size_t ordinal = 0;
    const std::vector<RestoreOutcome> outcomes = RestoreBackupEntries(
        kBackupFileName, state_.document.gameDir, state_.fileList, entries, [&](size_t) {
            ++ordinal;
            frmMessage->showWait(
                QString("Please wait, restoring file %1 / %2").arg(ordinal).arg(entries.size()));
        });
    frmMessage->hide();
    std::vector<std::string> written;
    for (const RestoreOutcome& outcome : outcomes)
        if (outcome.problem.empty())
            written.push_back(outcome.path);
    clearHistoryIfRewritten(written); // the history no longer leads to the file
    QString failures;
    for (const RestoreOutcome& outcome : outcomes)
        if (!outcome.problem.empty())
            failures += "\n" + DecodeText(outcome.path) + ": " + DecodeText(outcome.problem);
    if (!failures.isEmpty())
        prompts_.showMessage("These files could not be restored:" + failures);
}

} // namespace qfa
