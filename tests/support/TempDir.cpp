#include "support/TempDir.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qfa::test {

TempDir::TempDir() {
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

std::string TempDir::path(std::string_view name) const {
    std::string p = FromFsPath(dir_.path());
    p += kPathSeparator;
    p += ToNativeSeparators(name);
    return p;
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string p = path(name);
    const QString fs = ToFsPath(p);
    QDir().mkpath(QFileInfo(fs).absolutePath());
    QFile file(fs);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + p);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return p;
}

ReadOnly::ReadOnly(std::string_view path) : path_(ToFsPath(path)), old_(QFile::permissions(path_)) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

ReadOnly::~ReadOnly() {
    QFile::setPermissions(path_, old_);
}

std::string ReadFile(std::string_view path) {
    QFile file(ToFsPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool Exists(std::string_view path) {
    return QFileInfo::exists(ToFsPath(path));
}

} // namespace qfa::test
