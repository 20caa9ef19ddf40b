#pragma once
// The error kinds of the editor. Each carries the exact text the user sees;
// the window shell shows it in the standard error box and goes on.

#include <stdexcept>
#include <string>

namespace qfa {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text), text_(text) {}
    // The whole text, also past a NUL byte quoted from a damaged file (what()
    // ends there).
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A word that is not a number: "'%s' is not a valid floating point value" or
// "'%s' is not a valid integer value".
class ConvertError : public Error {
public:
    using Error::Error;
};

// A string list read past its end: "List index out of bounds (%d)".
class ListIndexError : public Error {
public:
    explicit ListIndexError(long long index);
};

// A file that could not be read or written; the text names the path and the reason.
class FileError : public Error {
public:
    using Error::Error;
};

// A game file that breaks the text format in a way the reader refuses, such as
// an over-long line. The text says what and where.
class FormatError : public Error {
public:
    using Error::Error;
};

// An error met while reading a file, with the 1-based line it was met on. The
// text is the inner error's own, so the window shows exactly that; command-line
// tools add the file and the line.
class LoadError : public Error {
public:
    LoadError(const std::string& text, long long line) : Error(text), line_(line) {}
    long long line() const { return line_; }

private:
    long long line_;
};

} // namespace qfa
