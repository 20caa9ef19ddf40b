#include "AtomicFile.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QFileInfo>

namespace qfa {

namespace {
constexpr size_t kFlushSize = 1 << 20;

// Read-only by its mode bits, which the administrator's account would otherwise
// write past.
bool HasNoWriteBits(const QFileInfo& info) {
    return !(info.permissions() &
             (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
} // namespace

AtomicFile::AtomicFile(std::string_view path) : path_(path) {
    const QString fsPath = ToFsPath(path);
    const QFileInfo info(fsPath);
    if (info.isDir())
        fail("it is a folder");
    // A rename would replace a read-only file; refuse, as writing it in place would.
    if (info.exists() && (!info.isWritable() || HasNoWriteBits(info)))
        fail("the file is read-only");
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        fail("the folder does not exist");
    if (!folder.isWritable() || HasNoWriteBits(folder))
        fail("the folder is read-only");
    file_.setFileName(fsPath);
    if (!file_.open(QIODevice::WriteOnly))
        fail(EncodeText(file_.errorString()));
    buffer_.reserve(kFlushSize + 4096);
}

AtomicFile::~AtomicFile() {
    if (!committed_)
        file_.cancelWriting();
}

void AtomicFile::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize)
        flush();
}

void AtomicFile::flush() {
    if (buffer_.empty())
        return;
    const qint64 written = file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
    if (written != static_cast<qint64>(buffer_.size()))
        fail(EncodeText(file_.errorString()));
    buffer_.clear();
}

void AtomicFile::commit() {
    flush();
    if (!file_.commit())
        fail(EncodeText(file_.errorString()));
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
