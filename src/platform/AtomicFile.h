#pragma once
// Writes a file through a temporary file beside it and puts it in place only
// when every byte was written, so a failed save never leaves a damaged or
// half-written file behind: the old file stays whole.

#include <QSaveFile>

#include <string>
#include <string_view>

namespace qfa {

class AtomicFile {
public:
    // Throws FileError ("Could not write '<path>': <reason>") when the target
    // cannot be written: a read-only file, a folder, a folder we may not write in.
    explicit AtomicFile(std::string_view path);
    ~AtomicFile(); // discards the temporary file unless commit() ran

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; throws FileError when the data cannot be written.
    void write(std::string_view bytes);
    // Flushes and replaces the target; throws FileError on failure.
    void commit();

private:
    void flush();
    [[noreturn]] void fail(const std::string& reason);

    std::string path_;
    QSaveFile file_;
    std::string buffer_;
    bool committed_ = false;
};

// Writes all of bytes to path atomically.
void WriteFileAtomically(std::string_view path, std::string_view bytes);

} // namespace qfa
