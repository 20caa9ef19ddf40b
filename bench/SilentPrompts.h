#pragma once
// Prompts that answer nothing, for benchmarks that drive the real windows and
// open no dialog.

#include "forms/Prompts.h"

namespace qfa::bench {

class SilentPrompts : public Prompts {
public:
    void showMessage(const QString&) override {}
    Answer ask(const QString&, const QString&, Question) override { return Answer::Cancel; }
    void errorBox(const QString&) override {}
    std::optional<QString> openFileName(const FileDialogSettings&) override { return {}; }
    std::optional<QString> saveFileName(const FileDialogSettings&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    int execDialog(QDialog&) override { return 0; }
    bool openWithDesktop(const QString&) override { return false; }
    bool desktopCanOpen(const QString&) override { return false; }
};

} // namespace qfa::bench
