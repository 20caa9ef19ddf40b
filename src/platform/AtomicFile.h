#pragma once
// Writes a file through a temporary file beside it and puts it in place only
// when every byte was written and synced to disk, so a failed save never
// leaves a damaged or half-written file behind: the old file stays whole.

#include <QSaveFile>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qfa {

class AtomicFile {
public:
    // Throws FileError ("Could not write '<path>': <reason>") when the target
    // cannot be written: a read-only file, a folder, a device or pipe, a folder
    // we may not write in. shownAs, when given, is the name messages use.
    explicit AtomicFile(std::string_view path, std::string_view shownAs = {});
    ~AtomicFile(); // discards the temporary file unless commit() ran

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Unbuffered: every byte reaches the temporary file before this returns; a
    // short write is retried with the rest. Throws FileError with the
    // platform's reason ("No space left on device").
    void write(std::string_view bytes);
    // Syncs the temporary file to disk and replaces the target; throws
    // FileError on failure, and the target is then unchanged. A target that
    // existed keeps its mode bits (set-user-ID and the like too) and, where
    // the process may set them, its owner and group.
    void commit();

private:
    void sync();
    [[noreturn]] void fail(const std::string& reason);

    std::string path_;
    std::string shownAs_;
    QSaveFile file_;
    bool committed_ = false;
};

// Writes all of bytes to path atomically.
void WriteFileAtomically(std::string_view path, std::string_view bytes);

// Several files that take their new content all together or not at all: each
// is written whole and synced under a temporary name beside it, and only when
// every one is there are they renamed into place. A failure before that
// removes every temporary file and leaves every old file as it was.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    ~AtomicFileSet(); // removes the temporary files that were not renamed

    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // Writes bytes under a temporary name beside path. Throws FileError
    // naming path, as AtomicFile does.
    void add(std::string_view path, std::string_view bytes);
    // Renames every temporary file onto its path, in the order added; each
    // keeps the mode and owner of the file it replaces, as AtomicFile does.
    // Throws FileError naming the path when a rename fails: the files renamed
    // before it stay new, the rest stay old.
    void commit();

private:
    struct Staged {
        std::string path;
        QString target;    // the file replaced: path, or the file a link at path names
        QString temporary; // beside target
    };
    std::vector<Staged> staged_;
    size_t renamed_ = 0;
};

// A stand-in for the platform in tests, so that every failure of a write or a
// sync can be met without a full disk. It runs before each write call and
// each sync of every AtomicFile; it may lower `bytes` to make a short write,
// and returns 0 to go on or a platform error code (errno) to fail that step.
enum class FileStep { Write, Sync };
using FileFault = std::function<int(FileStep step, size_t& bytes)>;
void SetFileFaultForTesting(FileFault fault); // an empty function removes it

} // namespace qfa
