#pragma once
// Shared pieces of the backup tests: the worked example archive and small
// document builders.

#include "document/Document.h"

#include <string>
#include <string_view>

namespace qfa::test {

// "08 00 00 00 ..." -> bytes; blanks are ignored.
std::string Hex(std::string_view hex);

// Two records: a two-frame animation of two points without constraints, then
// the 12-byte record of a missing file. 80 bytes.
std::string WorkedArchive();
// The animation of record 0, as the text reader would hold it.
Document WorkedDocument();

inline threeval P(float x, float y, float z) {
    return threeval{x, y, z};
}

} // namespace qfa::test
