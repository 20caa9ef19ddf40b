#include "Commands.h"

#include "platform/Text.h"

#include <cstdio>

namespace qfatool {

void PrintError(const std::string& text) {
    const std::string line = qfa::ShowControlCharacters(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void PrintLoadError(const std::string& file, long long line, const std::string& text) {
    PrintError(file + ":" + std::to_string(line) + ": " + text);
}

} // namespace qfatool
