#include "Commands.h"

#include <cstdio>

namespace qfatool {

void PrintError(const std::string& text) {
    std::string line;
    for (unsigned char c : text) {
        if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            line += buf;
        } else {
            line += static_cast<char>(c);
        }
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

void PrintLoadError(const std::string& file, long long line, const std::string& text) {
    PrintError(file + ":" + std::to_string(line) + ": " + text);
}

} // namespace qfatool
