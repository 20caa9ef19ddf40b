#include "Conversions.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

namespace qfa {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar; from_chars alone would also take "inf", "nan"
// and could not tell a leading "+".
bool IsDecimalNumber(std::string_view t) {
    size_t i = 0;
    const size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    size_t intDigits = 0;
    while (i < n && IsDigit(t[i])) {
        ++i;
        ++intDigits;
    }
    size_t fracDigits = 0;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && IsDigit(t[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

// Rough decimal exponent of a number already checked by IsDecimalNumber: the
// power of ten of its first non-zero digit. Only its sign matters here.
long long DecimalMagnitude(std::string_view t) {
    long long position = 0; // power of ten of the digit at hand
    size_t dot = t.find('.');
    size_t mantissaEnd = t.find_first_of("eE");
    if (mantissaEnd == std::string_view::npos)
        mantissaEnd = t.size();
    if (dot == std::string_view::npos || dot > mantissaEnd)
        dot = mantissaEnd;
    long long firstNonZero = LLONG_MIN;
    for (size_t i = 0; i < mantissaEnd; ++i) {
        if (i == dot)
            continue;
        position = i < dot ? static_cast<long long>(dot - i - 1) : -static_cast<long long>(i - dot);
        if (t[i] != '0') {
            firstNonZero = position;
            break;
        }
    }
    if (firstNonZero == LLONG_MIN)
        return LLONG_MIN; // zero
    long long exponent = 0;
    if (mantissaEnd < t.size()) {
        std::string_view e = t.substr(mantissaEnd + 1);
        bool negative = !e.empty() && e.front() == '-';
        if (!e.empty() && (e.front() == '-' || e.front() == '+'))
            e.remove_prefix(1);
        for (char c : e)
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return firstNonZero + exponent;
}

// The 15 significant digits of v (> 0), rounded to nearest, and the power of
// ten of the first: v ~ d1.d2...d15 x 10^exp10. Exact, through to_chars.
void FifteenDigitsExact(double v, char digits[15], int& exp10) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    digits[0] = buf[0];
    for (int i = 0; i < 14; ++i)
        digits[i + 1] = buf[2 + i];
    const char* e = buf + 17; // after "d.dddddddddddddde"
    if (*e == '+')
        ++e;
    std::from_chars(e, r.ptr, exp10);
}

// The same, exactly and fast, in integers: a float is m x 2^e with m below
// 2^24, so m x 10^k fits in 128 bits for k up to 31, and a shift then gives
// the 15 digits and the remainder that rounds them (half to even, as
// to_chars). Covers magnitudes from about 1e-16 to 1e15, where coordinates
// live; declines (returns false) outside them.
bool FifteenDigitsFast(float value, char digits[15], int& exp10) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 u128;
    static constexpr auto kPow10 = [] {
        std::array<u128, 32> table{};
        u128 p = 1;
        for (size_t k = 0; k < table.size(); ++k, p *= 10)
            table[k] = p;
        return table;
    }();
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "62636465666768697071727374757677787980818283848586878889909192"
        "93949596979899";
    constexpr uint64_t kLow = 100000000000000ULL; // 10^14
    constexpr uint64_t kHigh = 10 * kLow;

    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint64_t m = biased == 0 ? (bits & 0x7FFFFF) : ((bits & 0x7FFFFF) | 0x800000);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    if (m == 0)
        return false;
    // floor(log10(v)), or one below it; the range checks put it right.
    const int log2v = e + 63 - __builtin_clzll(m);
    int e10 = (log2v * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - e10;
        if (k < 0 || k >= static_cast<int>(kPow10.size()) || e <= -128 || e >= 64)
            return false;
        const u128 n = static_cast<u128>(m) * kPow10[static_cast<size_t>(k)];
        u128 q = 0;
        bool roundUp = false;
        if (e >= 0) {
            if (n >> (127 - e))
                return false;
            q = n << e;
        } else {
            const int shift = -e;
            q = n >> shift;
            const u128 rest = n - (q << shift);
            const u128 half = static_cast<u128>(1) << (shift - 1);
            roundUp = rest > half || (rest == half && (q & 1));
        }
        if (q >= kHigh) {
            ++e10;
            continue;
        }
        if (q < kLow) {
            --e10;
            continue;
        }
        uint64_t d = static_cast<uint64_t>(q) + (roundUp ? 1 : 0);
        if (d == kHigh) {
            d = kLow;
            ++e10;
        }
        // Fifteen digits: one, then seven pairs.
        for (int i = 13; i >= 1; i -= 2) {
            const size_t pair = static_cast<size_t>(d % 100) * 2;
            d /= 100;
            digits[i] = kPairs[pair];
            digits[i + 1] = kPairs[pair + 1];
        }
        digits[0] = static_cast<char>('0' + d);
        exp10 = e10;
        return true;
    }
    return false;
#else
    (void)value;
    (void)digits;
    (void)exp10;
    return false;
#endif
}

std::string FloatErrorText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string IntErrorText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace

namespace {

// The decimal grammar of ParseFloat, read into float or double.
template <typename T> std::optional<T> ParseDecimal(std::string_view text) {
    // Fast path: from_chars takes exactly the decimal grammar here, except for
    // "inf"/"nan" (not finite) and a leading "+" (not taken); anything else
    // it fails on goes the careful way below.
    if (!text.empty() && text.front() != '+') {
        T value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::general);
        if (ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(value))
            return value;
    }
    if (!IsDecimalNumber(text))
        return std::nullopt;
    std::string_view body = text;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    T value = 0;
    auto [ptr, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small for the type reads as zero; too large is refused.
        if (DecimalMagnitude(body) >= 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<float> ParseFloat(std::string_view text) {
    return ParseDecimal<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseDecimal<double>(text);
}

TypedNumber ParseTypedNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {std::nullopt, "no number typed"};
    std::string number(text);
    if (number.find('.') == std::string::npos && std::count(number.begin(), number.end(), ',') == 1)
        number[number.find(',')] = '.';
    if (const std::optional<float> value = ParseFloat(number))
        return {value, {}};
    std::string word = number;
    if (!word.empty() && (word.front() == '+' || word.front() == '-'))
        word.erase(0, 1);
    std::transform(word.begin(), word.end(), word.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (word == "nan" || word == "inf" || word == "infinity")
        return {std::nullopt, "not a finite number: " + std::string(text)};
    if (IsDecimalNumber(number))
        return {std::nullopt, "too large for a coordinate: " + std::string(text)};
    return {std::nullopt, "not a number: " + std::string(text)};
}

std::optional<int32_t> ParseInt(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::string_view body = text;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || !IsDigit(body.front()))
        return std::nullopt;
    long long magnitude = 0;
    for (char c : body) {
        if (!IsDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

float StrToFloat(std::string_view text) {
    if (auto v = ParseFloat(text))
        return *v;
    throw ConvertError(FloatErrorText(text));
}

int32_t StrToInt(std::string_view text) {
    if (auto v = ParseInt(text))
        return *v;
    throw ConvertError(IntErrorText(text));
}

char* WriteFloat(char* out, float value) {
    const double v = value;
    if (std::isnan(v)) {
        std::memcpy(out, "NAN", 3);
        return out + 3;
    }
    if (std::isinf(v)) {
        if (v < 0)
            *out++ = '-';
        std::memcpy(out, "INF", 3);
        return out + 3;
    }
    if (v == 0) {
        *out = '0';
        return out + 1;
    }
    // The digits, with zeros after them so that fixed-size copies may read on.
    char digits[32];
    std::memset(digits + 15, '0', sizeof digits - 15);
    int exp10 = 0;
    if (!FifteenDigitsFast(value, digits, exp10))
        FifteenDigitsExact(std::fabs(v), digits, exp10);
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    const int e = exp10 + 1; // value = 0.d1...dn x 10^e

    char* p = out;
    if (v < 0)
        *p++ = '-';
    if (e >= 1 && e <= 15) {
        // The first e digits, the zeros past the n-th included.
        std::memcpy(p, digits, 15);
        if (n <= e)
            return p + e;
        p[e] = '.';
        std::memcpy(p + e + 1, digits + e, 15);
        return p + n + 1;
    }
    if (e >= -3 && e <= 0) {
        std::memcpy(p, "0.000", 5);
        p += 2 - e;
        std::memcpy(p, digits, 15);
        return p + n;
    }
    *p = digits[0];
    if (n > 1) {
        p[1] = '.';
        std::memcpy(p + 2, digits + 1, 15);
        p += n + 1;
    } else {
        ++p;
    }
    *p++ = 'E';
    return WriteInt(p, e - 1);
}

size_t AppendFloat(std::string& out, float value) {
    char text[kMaxFloatText];
    const size_t length = static_cast<size_t>(WriteFloat(text, value) - text);
    out.append(text, length);
    return length;
}

std::string FloatToStr(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

char* WriteInt(char* out, long long value) {
    return std::to_chars(out, out + kMaxIntText, value).ptr;
}

std::string FloatToShortStr(float value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value); // shortest round trip
    std::string text(buf, r.ptr);
    if (text.find('.') == std::string::npos) {
        const size_t exponent = text.find('e');
        text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    }
    return text;
}

std::string FloatToRoundedStr(float value, int maxDecimals) {
    if (std::isnan(value) || std::isinf(value))
        return FloatToShortStr(value);
    maxDecimals = std::clamp(maxDecimals, 0, 9);
    const bool large = std::fabs(value) >= 1e6f;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value,
                                 large ? std::chars_format::scientific : std::chars_format::fixed,
                                 maxDecimals);
    std::string text(buf, r.ptr);
    const size_t exponent = std::min(text.find('e'), text.size());
    std::string digits = text.substr(0, exponent);
    if (digits.find('.') == std::string::npos)
        digits += ".0";
    while (digits.back() == '0' && digits[digits.size() - 2] != '.')
        digits.pop_back();
    if (digits == "-0.0")
        digits = "0.0"; // rounded to zero: no sign
    return digits + text.substr(exponent);
}

void AppendInt(std::string& out, long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string IntToStr(long long value) {
    std::string s;
    AppendInt(s, value);
    return s;
}

ListIndexError::ListIndexError(long long index)
    : Error("List index out of bounds (" + IntToStr(index) + ")") {}

} // namespace qfa
