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

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(std::string_view path);
bool Exists(std::string_view path);

} // namespace qfa::test
