#include "AtomicFile.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace qfa {

namespace {

FileFault& Fault() {
    static FileFault fault;
    return fault;
}

// Read-only by its mode bits, which the administrator's account would otherwise
// write past.
bool HasNoWriteBits(const QFileInfo& info) {
    return !(info.permissions() &
             (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// The C library's words for an errno value. Qt's error strings read their
// code as a Windows error code there, where ENOSPC would say "Out of paper.".
std::string PlatformReason(int code) {
    return EncodeText(QString::fromLocal8Bit(std::strerror(code)));
}

#ifdef _WIN32
// The system's words for a Windows error code (GetLastError).
std::string WindowsReason(DWORD code) {
    return EncodeText(qt_error_string(static_cast<int>(code)));
}
#endif

// The reason Qt gives for the last failure, or the platform's own when Qt has
// none worth showing.
std::string DeviceReason(const QFileDevice& file, int code) {
    const QString text = file.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return PlatformReason(code != 0 ? code : EIO);
    return EncodeText(text);
}

[[noreturn]] void Refuse(std::string_view path, const std::string& reason) {
    throw FileError("Could not write '" + ToNativeSeparators(path) + "': " + reason);
}

// Why path cannot be replaced by a rename, or empty when it can.
std::string TargetProblem(const QString& fsPath) {
    const QFileInfo info(fsPath);
    if (info.isDir())
        return "it is a folder";
    // A rename would put a plain file in place of a device or a pipe.
    if (info.exists() && !info.isFile())
        return "it is not a regular file";
    // A rename would replace a read-only file; refuse, as writing it in place would.
    if (info.exists() && (!info.isWritable() || HasNoWriteBits(info)))
        return "the file is read-only";
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return "the folder does not exist";
    if (!folder.isWritable() || HasNoWriteBits(folder))
        return "the folder is read-only";
    return {};
}

#ifndef _WIN32
// The file that a new one is about to replace (a link followed, as the save
// follows it): its owner and mode, when it is there.
bool OldFile(const QString& target, struct stat& old) {
    return ::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
}

// Gives the new file the old one's owner and group where the process may, then
// its mode: a change of owner clears set-user-ID and set-group-ID. Returns 0,
// or the errno of a mode that could not be set.
template <typename Chown, typename Chmod>
int KeepOwnerAndMode(const struct stat& old, Chown chown, Chmod chmod) {
    if (chown(old.st_uid, old.st_gid) != 0)
        (void)chown(static_cast<uid_t>(-1), old.st_gid); // the group alone, where we belong to it
    return chmod(old.st_mode & 07777) == 0 ? 0 : errno;
}
#endif

} // namespace

void SetFileFaultForTesting(FileFault fault) {
    Fault() = std::move(fault);
}

AtomicFile::AtomicFile(std::string_view path, std::string_view shownAs)
    : path_(path), shownAs_(shownAs.empty() ? path : shownAs) {
    const QString fsPath = ToFsPath(path);
    const std::string problem = TargetProblem(fsPath);
    if (!problem.empty())
        fail(problem);
    file_.setFileName(fsPath);
    // Unbuffered, so that a failed write is seen at the write: a buffer
    // flushed only inside commit() can fail unseen.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(DeviceReason(file_, errno));
}

AtomicFile::~AtomicFile() {
    if (!committed_)
        file_.cancelWriting();
}

void AtomicFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        if (Fault()) {
            if (const int code = Fault()(FileStep::Write, chunk))
                fail(PlatformReason(code));
            if (chunk == 0 || chunk > bytes.size())
                chunk = bytes.size();
        }
        errno = 0;
        const qint64 written = file_.write(bytes.data(), static_cast<qint64>(chunk));
        if (written <= 0)
            fail(DeviceReason(file_, errno));
        bytes.remove_prefix(static_cast<size_t>(written)); // a short write goes on with the rest
    }
}

void AtomicFile::sync() {
    size_t none = 0;
    if (Fault())
        if (const int code = Fault()(FileStep::Sync, none))
            fail(PlatformReason(code));
    const int fd = file_.handle();
#ifdef _WIN32
    // Without a descriptor of its own there is nothing to flush here; the
    // commit's own flush still runs.
    if (fd < 0)
        return;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        fail(WindowsReason(GetLastError()));
#else
#if defined(__APPLE__)
    const int result = fd < 0 ? -1 : ::fsync(fd);
#else
    const int result = fd < 0 ? -1 : ::fdatasync(fd);
#endif
    if (result != 0)
        fail(PlatformReason(fd < 0 ? EBADF : errno));
#endif
}

void AtomicFile::commit() {
#ifndef _WIN32
    // QSaveFile copies the permission bits alone, and only those it knows.
    struct stat old {};
    if (OldFile(ToFsPath(path_), old)) {
        const int fd = file_.handle();
        const int code = KeepOwnerAndMode(
            old, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); },
            [fd](mode_t mode) { return ::fchmod(fd, mode); });
        if (code != 0)
            fail(PlatformReason(code));
    }
#endif
    // QSaveFile syncs too, but does not look at the result.
    sync();
    if (!file_.commit())
        fail(DeviceReason(file_, errno));
    committed_ = true;
}

void AtomicFile::fail(const std::string& reason) {
    if (file_.isOpen())
        file_.cancelWriting();
    Refuse(shownAs_, reason);
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

AtomicFileSet::~AtomicFileSet() {
    for (size_t i = renamed_; i < staged_.size(); ++i)
        QFile::remove(staged_[i].temporary);
}

void AtomicFileSet::add(std::string_view path, std::string_view bytes) {
    const QString fsPath = ToFsPath(path);
    const std::string problem = TargetProblem(fsPath);
    if (!problem.empty())
        Refuse(path, problem);
    Staged staged;
    staged.path = std::string(path);
    // As a save through a link replaces the file the link names.
    const QFileInfo info(fsPath);
    staged.target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo target(staged.target);
    // A name of our own beside the target, made new so that no other file is
    // taken for it.
    QFile placeholder;
    for (int n = 0;; ++n) {
        placeholder.setFileName(target.absolutePath() + "/." + target.fileName() + "." +
                                QString::number(QCoreApplication::applicationPid()) + "-" +
                                QString::number(n) + ".part");
        if (placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (placeholder.error() != QFileDevice::OpenError || !placeholder.exists() || n > 1000)
            Refuse(path, EncodeText(placeholder.errorString()));
    }
    placeholder.close();
    staged.temporary = placeholder.fileName();
    try {
        AtomicFile file(FromFsPath(staged.temporary), path);
        file.write(bytes);
        file.commit();
    } catch (...) {
        QFile::remove(staged.temporary);
        throw;
    }
    staged_.push_back(std::move(staged));
}

void AtomicFileSet::commit() {
    for (; renamed_ < staged_.size(); ++renamed_) {
        const Staged& staged = staged_[renamed_];
#ifdef _WIN32
        if (!MoveFileExW(reinterpret_cast<const wchar_t*>(staged.temporary.utf16()),
                         reinterpret_cast<const wchar_t*>(staged.target.utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Refuse(staged.path, WindowsReason(GetLastError()));
#else
        const QByteArray temporary = QFile::encodeName(staged.temporary);
        struct stat old {};
        if (OldFile(staged.target, old)) {
            const int code = KeepOwnerAndMode(
                old, [&](uid_t uid, gid_t gid) { return ::chown(temporary.constData(), uid, gid); },
                [&](mode_t mode) { return ::chmod(temporary.constData(), mode); });
            if (code != 0)
                Refuse(staged.path, PlatformReason(code));
        }
        if (std::rename(temporary.constData(), QFile::encodeName(staged.target).constData()) != 0)
            Refuse(staged.path, PlatformReason(errno));
#endif
    }
}

} // namespace qfa
