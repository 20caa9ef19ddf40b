#pragma once
// What a command-line program gets from the system, the same on every
// platform: its arguments as the 8-bit text the core uses, and standard
// streams that write bytes as they are.

#include <string>
#include <vector>

namespace qfa {

// The arguments after the program's name. Elsewhere the bytes of argv as
// they are; on Windows argv holds the legacy code page, which cannot name
// every file, so the arguments come from the Unicode command line (UTF-8).
// A QCoreApplication must exist.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Standard output and error write "\n" as one LF on every platform (Windows
// would make it CR LF in text mode), so that scripts read one format.
void UseBinaryStandardStreams();

} // namespace qfa
