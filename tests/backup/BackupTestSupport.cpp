#include "BackupTestSupport.h"

#include <stdexcept>

namespace qfa::test {

std::string Hex(std::string_view hex) {
    std::string bytes;
    int pending = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        if (pending < 0) {
            pending = v;
        } else {
            bytes += static_cast<char>(pending * 16 + v);
            pending = -1;
        }
    }
    if (pending >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

std::string WorkedArchive() {
    return Hex("08000000 44000000"
               "02000000 02000000 00000000"
               "0000C03F 00000000 000000C0" // 1.5, 0, -2
               "0000803E 0000803F 00004040" // 0.25, 1, 3
               "000080BF 0000003F 00000040" // -1, 0.5, 2
               "00008040 00000000 000000BF" // 4, 0, -0.5
               "01000000 00000000 00000000");
}

Document WorkedDocument() {
    Document d;
    d.frames = {{P(1.5f, 0, -2), P(0.25f, 1, 3)}, {P(-1, 0.5f, 2), P(4, 0, -0.5f)}};
    return d;
}

} // namespace qfa::test
