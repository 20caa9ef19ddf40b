#include "Commands.h"

namespace qfatool {

int Render(const Args&) {
    PrintError("qfatool render: not available yet");
    return 1;
}

} // namespace qfatool
