#include "forms/TfrmRestore.h"

#include "platform/Text.h"

#include "forms/Placement.h"
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace qfa {

TfrmRestore::TfrmRestore()
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle("Restore backup");
    setFixedSize(225, 357);
    setFont(WindowFont());

    chkFiles = new QListWidget(this);
    chkFiles->setGeometry(8, 8, 209, 273);
    chkFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    Button2 = new QPushButton("None", this);
    Button2->setGeometry(8, 287, 57, 22);
    Button1 = new QPushButton("All", this);
    Button1->setGeometry(160, 287, 57, 22);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    BitBtn1->setGeometry(8, 322, 82, 27);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn2->setGeometry(135, 322, 82, 27);
    BitBtn2->setDefault(true);
    for (QPushButton* b : {Button2, Button1, BitBtn1})
        b->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button1Click(Button2); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    // Closing the window counts as Cancel; Escape presses Cancel.
}

QListWidgetItem* TfrmRestore::MakeItem(const std::string& text) const {
    auto* item = new QListWidgetItem(DecodeText(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void TfrmRestore::Button1Click(QObject* sender) {
    const Qt::CheckState state = sender == Button1 ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < chkFiles->count(); ++i)
        chkFiles->item(i)->setCheckState(state);
}

std::vector<int> TfrmRestore::CheckedEntries() const {
    std::vector<int> checked;
    for (int i = 0; i < chkFiles->count(); ++i)
        if (chkFiles->item(i)->checkState() == Qt::Checked)
            checked.push_back(i);
    return checked;
}

} // namespace qfa
