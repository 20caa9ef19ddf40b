/*
 * Keeps one file open in unbuffered append mode and pushes every change to disk before returning.
 * The constructor opens or creates the file and records its length in size_. append and truncate
 * update size_ and then call sync, which flushes the file's data and, outside Windows, once syncs
 * the folder of a file that was newly created. Every failure goes through fail, which throws
 * FileError naming the path.
 */
#include "AppendFile.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qfa {

namespace {

// Qt's message is preferred; otherwise strerror of the errno caught, or of EIO when that errno was
// left at 0.
std::string Reason(const QFileDevice& file, int code) {
    const QString text = file.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error"))
        return EncodeText(text);
    return std::strerror(code != 0 ? code : EIO);
}

} // namespace

AppendFile::AppendFile(std::string_view path) : path_(path) {
    const QString fsPath = ToFsPath(path);
    const QFileInfo info(fsPath);
    if (info.exists() && !info.isFile())
        fail("it is not a regular file");
    // An existing file's name already sits in its folder, so only a new file needs its folder
    // synced.
    folderSynced_ = info.exists();
    file_.setFileName(fsPath);
    // Cleared so that Reason sees only the open's own errno.
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        fail(Reason(file_, errno));
    size_ = static_cast<uint64_t>(file_.size());
}

AppendFile::~AppendFile() = default;

void AppendFile::truncate(uint64_t size) {
    if (!file_.resize(static_cast<qint64>(size)))
        fail(Reason(file_, errno));
    size_ = size;
    sync();
}

void AppendFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const qint64 written = file_.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Zero or fewer bytes throws; a short write loops on, e.g. 10 of 16 bytes leaves 6 for the
        // next pass.
        if (written <= 0)
            fail(Reason(file_, errno));
        size_ += static_cast<uint64_t>(written);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    sync();
}

void AppendFile::sync() {
    const int fd = file_.handle();
#ifdef _WIN32
    const HANDLE handle =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        fail(EncodeText(qt_error_string(static_cast<int>(GetLastError()))));
#else
    if (fd < 0 || ::fdatasync(fd) != 0)
        fail(std::strerror(fd < 0 ? EBADF : errno));
    if (!folderSynced_) {
        // The new file's name must reach the disk as well as its bytes.
        const QByteArray folder = QFile::encodeName(QFileInfo(file_.fileName()).absolutePath());
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        // A folder that cannot be opened or synced is passed over, and folderSynced_ is still set,
        // so this is tried once.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        folderSynced_ = true;
    }
#endif
}

void AppendFile::fail(const std::string& reason) {
    throw FileError("Could not write '" + ToNativeSeparators(path_) + "': " + reason);
}

} // namespace qfa
