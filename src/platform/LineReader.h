#pragma once
// Reads a file line by line without holding more than a block of it. A line
// ends at LF; a CR directly before the LF belongs to the line end. A file that
// ends with a line break yields one more, empty, line after it; an empty file
// yields no line.

#include <QFile>

#include <string>
#include <string_view>
#include <vector>

namespace qfa {

class ContentHasher;

class LineReader {
public:
    // maxLineLength: lines longer than this come back cut to it, with tooLong set.
    explicit LineReader(size_t maxLineLength = 255);

    // False when the path cannot be opened for reading (missing, a folder, no
    // permission) or is not a regular file (a device or a pipe would never end
    // or block); errorString() then says why.
    bool open(std::string_view path);
    // The last open() failed because the path is not a regular file.
    bool notRegularFile() const { return notRegularFile_; }

    // The next line; false at the end of the file. The view stays valid until
    // the next call. Throws FileError when reading fails midway.
    bool next(std::string_view& line, bool& tooLong);

    // For a reader that splits the text itself, instead of next(): moves
    // `keep` (a part of the last block, at most maxLineLength + 2 bytes) to
    // the front and reads the next block of the file after it; block is then
    // the kept bytes followed by the new ones. False at the end of the file,
    // when nothing new was read. Throws FileError when reading fails.
    bool nextBlock(std::string_view keep, std::string_view& block);

    // Every byte read from now on is also appended to *into (nullptr: none), so
    // that a caller can compare the file with something else without reading it
    // twice. A line too long to keep ends the copy and empties it: the bytes are
    // not worth holding once the file is known to break the line limit.
    // Room for the whole file is reserved in *into at once.
    void copyBytesTo(std::string* into);

    // Every byte read from now on is also hashed into *hasher (nullptr: none),
    // so that the file's contents are identified as they were read.
    void hashBytesInto(ContentHasher* hasher) { hasher_ = hasher; }

    // 1-based number of the line last returned.
    long long lineNumber() const { return lineNumber_; }
    std::string errorString() const { return error_; }

private:
    bool fill();
    bool deliver(std::string_view raw, std::string_view& line, bool& tooLong);
    void skipRestOfLine();

    QFile file_;
    std::string path_;
    size_t maxLineLength_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool pendingEmptyLine_ = false;
    bool finished_ = false;
    std::string head_;
    long long lineNumber_ = 0;
    std::string error_;
    bool notRegularFile_ = false;

    std::string* copy_ = nullptr;
    ContentHasher* hasher_ = nullptr;
};

// Every line of a small text file (settings, menu lists), each cut to
// maxLineLength. Returns false when the file cannot be opened.
bool ReadAllLines(std::string_view path, std::vector<std::string>& lines,
                  size_t maxLineLength = 255);

} // namespace qfa
