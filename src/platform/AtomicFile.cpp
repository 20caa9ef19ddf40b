#include "AtomicFile.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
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

std::string PlatformReason(int code) {
    return EncodeText(qt_error_string(code));
}

// The reason Qt gives for the last failure, or the platform's own when Qt has
// none worth showing.
std::string DeviceReason(const QFileDevice& file, int code) {
    const QString text = file.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return PlatformReason(code != 0 ? code : EIO);
    return EncodeText(text);
}

} // namespace

void SetFileFaultForTesting(FileFault fault) {
    Fault() = std::move(fault);
}

AtomicFile::AtomicFile(std::string_view path) : path_(path) {
    const QString fsPath = ToFsPath(path);
    const QFileInfo info(fsPath);
    if (info.isDir())
        fail("it is a folder");
    // A rename would put a plain file in place of a device or a pipe.
    if (info.exists() && !info.isFile())
        fail("it is not a regular file");
    // A rename would replace a read-only file; refuse, as writing it in place would.
    if (info.exists() && (!info.isWritable() || HasNoWriteBits(info)))
        fail("the file is read-only");
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        fail("the folder does not exist");
    if (!folder.isWritable() || HasNoWriteBits(folder))
        fail("the folder is read-only");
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
        fail(PlatformReason(static_cast<int>(GetLastError())));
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
    // QSaveFile syncs too, but does not look at the result.
    sync();
    if (!file_.commit())
        fail(DeviceReason(file_, errno));
    committed_ = true;
}

void AtomicFile::fail(const std::string& reason) {
    if (file_.isOpen())
        file_.cancelWriting();
    throw FileError("Could not write '" + ToNativeSeparators(path_) + "': " + reason);
}

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace qfa
