#include "Paths.h"

#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qfa {

std::string ToNativeSeparators(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (IsPathSeparator(c))
            c = kPathSeparator;
    return s;
}

QString ToFsPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (IsPathSeparator(c))
            c = '/';
    // Names follow the one text rule of Text.h, so that a folder typed into the
    // settings or a name read from a list file meets the same file on every
    // platform.
    return DecodeText(s);
}

std::string FromFsPath(const QString& path) {
    return EncodeText(QDir::toNativeSeparators(path));
}

bool FileExists(std::string_view path) {
    const QFileInfo info(ToFsPath(path));
    return info.exists() && !info.isDir();
}

bool IsRegularFile(std::string_view path) {
    return QFileInfo(ToFsPath(path)).isFile();
}

std::string PathForMessage(std::string_view path, std::string_view folder) {
    const QString file = QDir::cleanPath(QFileInfo(ToFsPath(path)).absoluteFilePath());
    if (!folder.empty()) {
        const QString base = QDir::cleanPath(QFileInfo(ToFsPath(folder)).absoluteFilePath());
#ifdef _WIN32
        const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
        const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
        const QString prefix = base.endsWith('/') ? base : base + '/';
        if (file.startsWith(prefix, cs) && file.size() > prefix.size())
            return FromFsPath(file.mid(prefix.size()));
    }
    return FromFsPath(file);
}

std::string ProgramDir() {
    std::string dir = FromFsPath(QCoreApplication::applicationDirPath());
    if (dir.empty() || !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

} // namespace qfa
