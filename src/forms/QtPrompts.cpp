#include "forms/QtPrompts.h"

#include "forms/DesktopHandlers.h"
#include "forms/Placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace qfa {

QString ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString QtFileFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

namespace {

std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogSettings& settings,
                                     bool save) {
    QFileDialog dialog(owner, QString(), settings.initialDir, QtFileFilter(settings.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(settings.defaultExt);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Runs a message box centred over `over` (on the screen when there is none).
// A message box takes its final size only as it shows, so it is placed once
// shown, before anything of it is drawn.
int ExecCentred(QMessageBox& box, const QWidget* over) {
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    CentreOver(box, over);
    return box.exec();
}

} // namespace

QWidget* QtPrompts::owner() const {
    // A dialog on top (restore, setup) owns the box, so the box stays above it;
    // else the main window once it is shown. A box with no owner opens centred
    // on the screen, and one with an owner centred over it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (mainWindow && mainWindow->isVisible())
        return mainWindow;
    return nullptr;
}

void QtPrompts::showMessage(const QString& text) {
    aboutToBlock();
    QWidget* over = owner();
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, over);
    ExecCentred(box, over);
}

Answer QtPrompts::ask(const QString& text, const QString& caption, Question buttons) {
    aboutToBlock();
    const bool okCancel = buttons == Question::OkCancel;
    QWidget* over = owner();
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel
                             : QMessageBox::Yes | QMessageBox::No,
                    over);
    const int result = ExecCentred(box, over);
    if (okCancel)
        return result == QMessageBox::Ok ? Answer::OK : Answer::Cancel;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtPrompts::errorBox(const QString& text) {
    aboutToBlock();
    QWidget* over = owner();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, over);
    ExecCentred(box, over);
}

std::optional<QString> QtPrompts::openFileName(const FileDialogSettings& settings) {
    aboutToBlock();
    return RunFileDialog(owner(), settings, false);
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogSettings& settings) {
    aboutToBlock();
    return RunFileDialog(owner(), settings, true);
}

std::optional<QString> QtPrompts::chooseFolder(const QString& title, const QString& root) {
    aboutToBlock();
    QFileDialog dialog(owner(), title, root);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

int QtPrompts::execDialog(QDialog& dialog) {
    aboutToBlock();
    if (!dialog.parentWidget())
        CentreOver(dialog, mainWindow);
    return dialog.exec();
}

void QtPrompts::openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtPrompts::desktopCanOpen(const QString& path) {
    return DesktopCanOpen(path);
}

} // namespace qfa
