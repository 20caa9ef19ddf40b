#pragma once
// A file that only grows, each piece synced to disk before append() returns:
// the recovery journal. A crash can tear only the piece being appended; what
// came before stays on disk.

#include <QFile>

#include <cstdint>
#include <string>
#include <string_view>

namespace qfa {

class AppendFile {
public:
    // Opens path for appending, creating it when missing; throws FileError
    // ("Could not write '<path>': <reason>").
    explicit AppendFile(std::string_view path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Cuts the file to `size` bytes and syncs it (drops a torn tail before
    // appending again).
    void truncate(uint64_t size);
    // Writes all of bytes at the end and syncs the file; a file that was new
    // has its folder synced too, so that it is found after a power cut.
    // Throws FileError with the platform's reason.
    void append(std::string_view bytes);
    uint64_t size() const { return size_; }

private:
    void sync();
    [[noreturn]] void fail(const std::string& reason);

    std::string path_;
    QFile file_;
    uint64_t size_ = 0;
    bool folderSynced_ = false;
};

} // namespace qfa
