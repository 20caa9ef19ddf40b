/*
 * Decides whether some program is set up to open a file. On Windows it asks the registry's
 * associations through AssocQueryStringW. Elsewhere it reads mimeapps.list files and *.desktop
 * entries. AnyEntry is the single reader of those files: it tracks whether the current section is
 * a wanted one and passes each key and value to a predicate, stopping as soon as the predicate
 * returns true. HasDesktopHandler tries the association lists first, then every desktop file under
 * the application directories. DesktopCanOpen supplies the file's MIME names and the standard
 * locations.
 */
#include "forms/DesktopHandlers.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <functional>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlwapi.h>

#include <string>
#endif

namespace qfa {

namespace {

// Calls `found` with the key and value of every "key=value" line inside one of
// `sections` of a desktop file; true as soon as `found` is.
bool AnyEntry(const QString& file, const QStringList& sections,
              const std::function<bool(const QString&, const QString&)>& found) {
    QFile f(file);
    // A missing or unreadable file counts as having no matching entry.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inSection = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('[')) {
            // A header must match exactly, brackets included, after trimming. An unlisted header
            // turns matching off until the next listed one.
            inSection = sections.contains(line);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // eq > 0 skips lines without '=' and lines with an empty key.
        if (inSection && eq > 0 && found(line.left(eq).trimmed(), line.mid(eq + 1).trimmed()))
            return true;
    }
    return false;
}

} // namespace

bool HasDesktopHandler(const QStringList& mimeTypes, const QStringList& applicationDirs,
                       const QStringList& configDirs) {
    const auto associated = [&](const QString& key, const QString& programs) {
        // Any non-empty value for a listed type counts as an association.
        return mimeTypes.contains(key) && !programs.isEmpty(); // "type=program.desktop;"
    };
    // Config directories are searched before application directories.
    for (const QString& dir : configDirs + applicationDirs)
        if (AnyEntry(dir + "/mimeapps.list", {"[Default Applications]", "[Added Associations]"},
                     associated))
            return true;
    const auto handles = [&](const QString& key, const QString& types) {
        if (key != "MimeType")
            return false;
        // For example, "text/plain;text/x-foo;" gives two types, each trimmed before the
        // comparison.
        for (const QString& type : types.split(';', Qt::SkipEmptyParts))
            if (mimeTypes.contains(type.trimmed()))
                return true;
        return false;
    };
    for (const QString& dir : applicationDirs) {
        QDirIterator it(dir, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (AnyEntry(it.next(), {"[Desktop Entry]"}, handles))
                return true;
    }
    return false;
}

bool DesktopCanOpen(const QString& path) {
#ifdef _WIN32
    // The command the shell's "open" verb runs for the file's type, as the
    // registry's file associations give it (the user's before the machine's).
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    const std::wstring extension = (QLatin1Char('.') + suffix).toStdWString();
    std::wstring command(4096, L'\0');
    DWORD size = static_cast<DWORD>(command.size());
    const HRESULT result = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND,
                                             extension.c_str(), L"open", command.data(), &size);
    // Success needs S_OK and a non-empty command.
    return result == S_OK && command[0] != L'\0';
#else
    // The lookup uses the extension only. The default type means the extension is unknown, so no
    // handler is sought. Aliases are added so that an entry naming the type by another name still
    // counts.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (mime.isDefault())
        return false;
    return HasDesktopHandler(
        QStringList{mime.name()} + mime.aliases(),
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation),
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation));
#endif
}

} // namespace qfa
