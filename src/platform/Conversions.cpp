#include "Conversions.h"

#include "Errors.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace qfa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
        position = i < dot ? static_cast<long long>(dot - i - 1)
                           : -static_cast<long long>(i - dot);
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

} // namespace

std::optional<float> ParseFloat(std::string_view text) {
    if (!IsDecimalNumber(text))
        return std::nullopt;
    std::string_view body = text;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    float value = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small for single precision reads as zero; too large is refused.
        if (DecimalMagnitude(body) >= 0)
            return std::nullopt;
        value = 0.0f;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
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

std::string FloatErrorText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string IntErrorText(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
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

size_t AppendFloat(std::string& out, float value) {
    const size_t start = out.size();
    const double v = value;
    if (std::isnan(v)) {
        out += "NAN";
        return out.size() - start;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-INF" : "INF";
        return out.size() - start;
    }
    if (v == 0) {
        out += '0';
        return 1;
    }
    // d.dddddddddddddde[+-]x: 15 significant digits, rounded to nearest.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    char digits[15];
    digits[0] = buf[0];
    for (int i = 0; i < 14; ++i)
        digits[i + 1] = buf[2 + i];
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    int exp10 = 0;
    std::from_chars(buf + 17 + (buf[17] == '+' ? 1 : 0), r.ptr, exp10);
    const int e = exp10 + 1; // value = 0.d1...dn x 10^e

    if (v < 0)
        out += '-';
    if (e >= 1 && e <= 15) {
        if (n <= e) {
            out.append(digits, n);
            out.append(e - n, '0');
        } else {
            out.append(digits, e);
            out += '.';
            out.append(digits + e, n - e);
        }
    } else if (e >= -3 && e <= 0) {
        out += "0.";
        out.append(-e, '0');
        out.append(digits, n);
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits + 1, n - 1);
        }
        out += 'E';
        AppendInt(out, e - 1);
    }
    return out.size() - start;
}

std::string FloatToStr(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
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
