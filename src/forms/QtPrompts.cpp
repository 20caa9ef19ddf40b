#include "forms/QtPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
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

QWidget* Owner() {
    return QApplication::activeWindow();
}

// Runs a modal box and then gives the keys back to the window it belongs to:
// without a window manager (a bare X server) nothing else would, and the
// window's shortcuts would stay dead after the first box.
int ExecModal(QDialog& dialog) {
    const QPointer<QWidget> owner =
        dialog.parentWidget() ? dialog.parentWidget() : QApplication::activeWindow();
    const int result = dialog.exec();
    if (owner && owner->isVisible())
        owner->activateWindow();
    return result;
}

std::optional<QString> RunFileDialog(const FileDialogSettings& settings, bool save) {
    QFileDialog dialog(Owner(), QString(), settings.initialDir, QtFileFilter(settings.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(settings.defaultExt);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

void QtPrompts::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, Owner());
    ExecModal(box);
}

Answer QtPrompts::ask(const QString& text, const QString& caption, Question buttons) {
    const bool okCancel = buttons == Question::OkCancel;
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel
                             : QMessageBox::Yes | QMessageBox::No,
                    Owner());
    const int result = ExecModal(box);
    if (okCancel)
        return result == QMessageBox::Ok ? Answer::OK : Answer::Cancel;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtPrompts::errorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, Owner());
    ExecModal(box);
}

std::optional<QString> QtPrompts::openFileName(const FileDialogSettings& settings) {
    return RunFileDialog(settings, false);
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogSettings& settings) {
    return RunFileDialog(settings, true);
}

std::optional<QString> QtPrompts::chooseFolder(const QString& title, const QString& root) {
    QFileDialog dialog(Owner(), title, root);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

int QtPrompts::execDialog(QDialog& dialog) {
    return ExecModal(dialog);
}

void QtPrompts::openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace qfa
