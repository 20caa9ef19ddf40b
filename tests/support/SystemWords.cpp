/*
 * Turns the platform's own words for a failure into the program's encoded text, so expected
 * messages match whatever the system says.
 */
#include "support/SystemWords.h"

#include "platform/Text.h"

#include <QString>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace qfa::test {

std::string ErrnoWords(int code) {
    return EncodeText(QString::fromLocal8Bit(std::strerror(code)));
}

std::string NoSuchFileWords() {
#ifdef _WIN32
    return EncodeText(qt_error_string(ERROR_FILE_NOT_FOUND));
#else
    return ErrnoWords(ENOENT);
#endif
}

} // namespace qfa::test
