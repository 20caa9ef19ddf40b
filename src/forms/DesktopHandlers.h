#pragma once
// Whether the desktop has a program for a kind of file, decided from the
// files that describe the installed programs, without starting any process.

#include <QString>
#include <QStringList>

namespace qfa {

// True when a desktop entry (*.desktop) in one of `applicationDirs`, or an
// association in a mimeapps.list in `configDirs` or `applicationDirs`, names
// one of `mimeTypes`.
bool HasDesktopHandler(const QStringList& mimeTypes, const QStringList& applicationDirs,
                       const QStringList& configDirs);

// The same for the file at `path`, on this machine's desktop. On Windows the
// file's extension is looked up among the registered file types.
bool DesktopCanOpen(const QString& path);

} // namespace qfa
