#include "forms/DesktopHandlers.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

namespace qfa {

namespace {

// Calls `found` with the key and value of every "key=value" line inside one of
// `sections` of a desktop file; true as soon as `found` is.
bool AnyEntry(const QString& file, const QStringList& sections,
              const std::function<bool(const QString&, const QString&)>& found) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inSection = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('[')) {
            inSection = sections.contains(line);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inSection && eq > 0 && found(line.left(eq).trimmed(), line.mid(eq + 1).trimmed()))
            return true;
    }
    return false;
}

} // namespace

bool HasDesktopHandler(const QStringList& mimeTypes, const QStringList& applicationDirs,
                       const QStringList& configDirs) {
    const auto associated = [&](const QString& key, const QString& programs) {
        return mimeTypes.contains(key) && !programs.isEmpty(); // "type=program.desktop;"
    };
    for (const QString& dir : configDirs + applicationDirs)
        if (AnyEntry(dir + "/mimeapps.list", {"[Default Applications]", "[Added Associations]"},
                     associated))
            return true;
    const auto handles = [&](const QString& key, const QString& types) {
        if (key != "MimeType")
            return false;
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
    const QString suffix = QFileInfo(path).suffix();
    const QSettings type("HKEY_CLASSES_ROOT\\." + suffix, QSettings::NativeFormat);
    return !suffix.isEmpty() && !type.value("Default").toString().isEmpty();
#else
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
