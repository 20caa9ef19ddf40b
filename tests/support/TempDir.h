#pragma once
// A temporary folder for one test, removed with everything in it afterwards.

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace qfa::test {

class TempDir {
public:
    TempDir();
    // Path of a name inside the folder, with the native separator.
    std::string path(std::string_view name = {}) const;
    // Writes bytes to a file in the folder (creating folders on the way) and
    // returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    QTemporaryDir dir_;
};

// Windows makes files in a folder marked read-only all the same (the mark
// only tells the shell that the folder is customised), and so does Wine: a
// folder cannot be locked there the way ReadOnly locks it on Linux.
#ifdef _WIN32
inline constexpr bool kFoldersCanBeReadOnly = false;
#else
inline constexpr bool kFoldersCanBeReadOnly = true;
#endif
inline constexpr const char* kNoReadOnlyFolders =
    "Windows makes files in a folder marked read-only all the same";

// Takes the write permission away from a file or folder until the end of the
// scope.
class ReadOnly {
public:
    explicit ReadOnly(std::string_view path);
    ~ReadOnly();
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    QString path_;
    QFile::Permissions old_;
};

// A small file system of its own (tmpfs) mounted on a folder until the end of
// the scope, for a disk that really fills up. Mounting needs the
// administrator's account on Linux; elsewhere, or when it fails, mounted() is
// false and why() says why.
class SmallDisk {
public:
    SmallDisk(std::string_view folder, size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Writes a file that takes all the room left.
    void fill(std::string_view name) const;

private:
    std::string folder_;
    bool mounted_ = false;
    std::string why_;
};

// A named pipe at path; false where the platform has none.
bool MakeFifo(std::string_view path);

// A symbolic link at `link` holding `target` as written; false where the
// platform or the account cannot make one.
bool MakeLink(std::string_view target, std::string_view link);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(std::string_view path);
bool Exists(std::string_view path);

} // namespace qfa::test
