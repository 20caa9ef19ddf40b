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

std::string ProgramDir() {
    std::string dir = FromFsPath(QCoreApplication::applicationDirPath());
    if (dir.empty() || !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

} // namespace qfa
