#pragma once
// The restore dialog: a check list of the archived animation files.

#include <QDialog>

#include <string>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qfa {

class TfrmRestore : public QDialog {
    Q_OBJECT
public:
    TfrmRestore();

    QListWidget* chkFiles = nullptr;
    QPushButton* Button2 = nullptr; // "None"
    QPushButton* Button1 = nullptr; // "All"
    QPushButton* BitBtn1 = nullptr; // Cancel
    QPushButton* BitBtn2 = nullptr; // OK

    // An unchecked check-list line with this 8-bit text.
    QListWidgetItem* MakeItem(const std::string& text) const;
    // "All" checks every entry, "None" clears every entry.
    void Button1Click(QObject* sender);
    // Indexes of the checked entries, in list order.
    std::vector<int> CheckedEntries() const;
};

} // namespace qfa
