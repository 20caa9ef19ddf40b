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

std::string ProgramDir() {
    std::string dir = FromFsPath(QCoreApplication::applicationDirPath());
    if (dir.empty() || !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

} // namespace qfa
