#include "Paths.h"

#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

std::string FromFsPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(QDir::toNativeSeparators(path));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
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
