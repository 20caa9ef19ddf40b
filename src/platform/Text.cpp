/*
 * Converts between the 8-bit text of files and Qt strings, and tidies text for messages.
 * DecodeText tries UTF-8 on the whole input first and falls back to the byte table only when that
 * fails. The trimming, escaping and case functions work byte by byte on views and leave bytes of
 * 0x80 and above alone, so UTF-8 text passes through them unchanged.
 */
#include "Text.h"

#include <QStringDecoder>

namespace qfa {

namespace {

// Windows-1250, bytes 0x80 to 0xFF; the five unassigned bytes keep their C1
// code points, as Windows itself maps them.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool IsBlankOrControl(char c) {
    // The unsigned cast keeps bytes of 0x80 and above out; as a signed char they would be negative
    // and would count as control.
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

QString DecodeText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless decodes the whole view in one call, so hasError() reflects every byte of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    // One invalid sequence anywhere sends the whole text through the table, never a mix of the
    // two. Each byte becomes one character, so the result has as many characters as there are
    // bytes.
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        result += b < 0x80 ? QChar(b) : QChar(kCp1250High[b - 0x80]);
    }
    return result;
}

std::string EncodeText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Returns a view into s, not a copy; an input that is all blanks or control characters gives an
// empty view.
std::string_view TrimControl(std::string_view s) {
    while (!s.empty() && IsBlankOrControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankOrControl(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string ShowControlCharacters(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(s.size());
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0x1B becomes \x1B and 127 becomes \x7F; tabs are escaped too.
        if (b < 32 || b == 127) {
            shown += "\\x";
            shown += kHex[b >> 4];
            shown += kHex[b & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string ShowControlCharactersInLines(std::string_view s) {
    std::string shown;
    size_t start = 0;
    for (;;) {
        // Each piece between LFs is escaped on its own, so the LF itself never turns into \x0A;
        // "a\tb\nc" gives "a\x09b", an LF, then "c". A trailing LF leaves an empty last piece.
        const size_t lf = s.find('\n', start);
        shown +=
            ShowControlCharacters(s.substr(start, lf == std::string_view::npos ? lf : lf - start));
        if (lf == std::string_view::npos)
            return shown;
        shown += '\n';
        start = lf + 1;
    }
}

// Bytes of 0x80 and above are left alone, so UTF-8 sequences survive.
std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

} // namespace qfa
