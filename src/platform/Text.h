#pragma once
// Text from and for the user. Files hold 8-bit text, read the same way on
// every platform: as UTF-8 when the bytes are valid UTF-8, and otherwise as
// Windows-1250, the code page of the Polish Windows the game's data comes
// from. Text the editor writes is UTF-8.

#include <QString>

#include <string>
#include <string_view>

namespace qfa {

QString DecodeText(std::string_view bytes);
std::string EncodeText(const QString& text);

// Leading and trailing characters with codes 0 to 32 removed.
std::string_view TrimControl(std::string_view s);

// Control characters (codes 0 to 31 and 127) written as \xNN, so that text
// quoted from a damaged file shows whole and on one line.
std::string ShowControlCharacters(std::string_view s);
// The same for each line of a text of several lines, whose line breaks (LF)
// stay: an error text that names its file and line on a second line.
std::string ShowControlCharactersInLines(std::string_view s);

// ASCII upper case; other bytes unchanged.
std::string UpperAscii(std::string_view s);

} // namespace qfa
