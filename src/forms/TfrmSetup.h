#pragma once
// The setup dialog: asks for the game folder and the language of the menu
// captions, and writes them to "options.ini".

#include "forms/Prompts.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qfa {

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetup(Prompts& prompts, QWidget* parent = nullptr);

    QPushButton* btnOK = nullptr;
    QLineEdit* edtDirectory = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnDirectory = nullptr;
    QLabel* edtDirectoryLabel = nullptr; // "Brenix directory:", attached to the field

    void FormCreate();
    void btnDirectoryClick();
    void btnOKClick();

private:
    Prompts& prompts_;
};

} // namespace qfa
