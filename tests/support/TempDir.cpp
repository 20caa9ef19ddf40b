/*
 * Helpers for files in tests: a temporary folder that every path and write goes through, scope
 * guards that change permissions or mount a small tmpfs and undo it in their destructors, and
 * small wrappers for pipes, links, reading and existence. Paths cross between std::string and
 * QString through ToFsPath and FromFsPath.
 */
#include "support/TempDir.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // Creates every parent folder first, so a name such as game/anims/walk.qfa works in an empty
    // folder; if that fails, the open below fails and throws.
    QDir().mkpath(QFileInfo(fs).absolutePath());
    QFile file(fs);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + p);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return p;
}

// old_ is read before the change, so the destructor restores exactly the earlier mask; the new
// mask keeps read and execute for everyone and drops every write bit.
ReadOnly::ReadOnly(std::string_view path) : path_(ToFsPath(path)), old_(QFile::permissions(path_)) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

ReadOnly::~ReadOnly() {
    QFile::setPermissions(path_, old_);
}

SmallDisk::SmallDisk(std::string_view folder, size_t bytes) : folder_(folder) {
#ifdef __linux__
    QDir().mkpath(ToFsPath(folder_));
    if (::geteuid() != 0) {
        why_ = "mounting a small tmpfs needs the administrator's account";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
#else
    (void)bytes;
    why_ = "a small tmpfs is mounted on Linux only";
#endif
}

SmallDisk::~SmallDisk() {
#ifdef __linux__
    // MNT_DETACH unmounts lazily, so the folder is let go even while a file on it is still open.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
#endif
}

void SmallDisk::fill(std::string_view name) const {
    QFile file(ToFsPath(folder_ + kPathSeparator + std::string(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    // Writes 512-byte blocks until one is cut short, then single bytes until none fits, so the
    // room left below one block's size is used too.
    const QByteArray block(512, 'x');
    while (file.write(block) == block.size()) {
    }
    const QByteArray byte(1, 'x');
    while (file.write(byte) == 1) {
    }
}

bool MakeFifo(std::string_view path) {
#ifdef __linux__
    return ::mkfifo(std::string(path).c_str(), 0600) == 0;
#else
    (void)path;
    return false;
#endif
}

bool MakeLink(std::string_view target, std::string_view link) {
#ifdef __linux__
    return ::symlink(std::string(target).c_str(), std::string(link).c_str()) == 0;
#else
    (void)target;
    (void)link;
    return false;
#endif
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
