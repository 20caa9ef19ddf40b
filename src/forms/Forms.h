#pragma once
// The four windows, created in the order frmMain, frmSetup, frmRestore,
// frmMessage, alive until the program ends.

#include "forms/TfrmMain.h"
#include "forms/TfrmMessage.h"
#include "forms/TfrmRestore.h"
#include "forms/TfrmSetup.h"

#include <memory>

namespace qfa {

struct Forms {
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmSetup> frmSetup;
    std::unique_ptr<TfrmRestore> frmRestore;
    std::unique_ptr<TfrmMessage> frmMessage;
};

Forms CreateForms(MainState& state, Prompts& prompts);

} // namespace qfa
