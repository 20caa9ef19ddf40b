/*
 * Builds the four windows and links them: the main window gets pointers to the other three, and
 * the message window one back to the main window; Forms owns them all.
 */
#include "forms/Forms.h"

namespace qfa {

Forms CreateForms(MainState& state, Prompts& prompts) {
    Forms forms;
    forms.frmMain = std::make_unique<TfrmMain>(state, prompts); // runs FormCreate first
    forms.frmSetup = std::make_unique<TfrmSetup>(prompts);
    forms.frmRestore = std::make_unique<TfrmRestore>();
    forms.frmMessage = std::make_unique<TfrmMessage>();
    forms.frmMain->frmSetup = forms.frmSetup.get();
    forms.frmMain->frmRestore = forms.frmRestore.get();
    forms.frmMain->frmMessage = forms.frmMessage.get();
    forms.frmMessage->mainWindow = forms.frmMain.get();
    return forms;
}

} // namespace qfa
