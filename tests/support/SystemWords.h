#pragma once
// The system's own words for a failure, asked of the platform, for tests that
// compare whole messages: the words differ between Linux and Windows (and
// between Windows and Wine), the message around them does not.

#include <string>

namespace qfa::test {

// What the C library says for an errno value (strerror).
std::string ErrnoWords(int code);

// What the system says when a file to be opened does not exist: the C
// library's words on Linux, the system's message for a file not found
// (FormatMessage) on Windows.
std::string NoSuchFileWords();

} // namespace qfa::test
