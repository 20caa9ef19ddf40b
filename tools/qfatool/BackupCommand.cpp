#include "Commands.h"

namespace qfatool {

int Backup(const Args&) {
    PrintError("qfatool backup: not available yet");
    return 1;
}

} // namespace qfatool
