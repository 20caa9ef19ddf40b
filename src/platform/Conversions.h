#pragma once
// Conversions between numbers and text. They always use "." as the decimal
// separator and never look at the user's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qfa {

// A decimal number: optional sign, digits with an optional "." fraction (".5"
// and "5." are taken too), an optional exponent "E"/"e" with optional sign and
// digits. No blanks, no "inf"/"nan", no hex, no comma. Values too small for
// single precision become zero (keeping the sign); values too large fail.
std::optional<float> ParseFloat(std::string_view text);

// The same grammar in double precision (motion capture values); values too
// small for it become zero, too large fail.
std::optional<double> ParseDouble(std::string_view text);

// A number the user types into a field of the window (a coordinate): blanks
// around it are fine, and a decimal comma counts as the point, as in the many
// locales that write "0,5" (a coordinate never has a thousands separator).
// Otherwise ParseFloat's grammar, read to the nearest single-precision value.
// A text that is not a finite number gives why, in words for the field:
// "no number typed", "not a number: abc", "not a finite number: inf",
// "too large for a coordinate: 1e40".
struct TypedNumber {
    std::optional<float> value;
    std::string problem; // empty when there is a value
};
TypedNumber ParseTypedNumber(std::string_view text);

// A decimal integer with an optional sign that fits in 32 bits.
std::optional<int32_t> ParseInt(std::string_view text);

// Throwing forms; the messages are the user-facing ones:
// "'%s' is not a valid floating point value", "'%s' is not a valid integer value".
float StrToFloat(std::string_view text);
int32_t StrToInt(std::string_view text);

// The writer's number format: the single-precision value widened to double and
// written with 15 significant digits in the general form ("0", "1.5",
// "0.100000001490116", "9.99999974737875E-5"). Appends to out and returns the
// number of characters appended.
size_t AppendFloat(std::string& out, float value);
// The same written at out, which must have room for kMaxFloatText characters
// (it may write past the text's end within them); returns the text's end.
inline constexpr size_t kMaxFloatText = 40;
char* WriteFloat(char* out, float value);
std::string FloatToStr(float value);

// The shortest text that reads back as the same single-precision value, with
// at least one decimal: "-0.56", "0.0", "5.88", "1.0e-07". For showing a
// coordinate to the user; files use AppendFloat.
std::string FloatToShortStr(float value);

// A value rounded to at most maxDecimals decimals (0 to 9), trailing zeros
// dropped but at least one decimal kept: "0.2175", "5.12", "0.0", "-3.5". A
// value that rounds to zero shows no sign. From a million on, where a float
// holds no fraction worth showing, the exponent form with as many decimals:
// "1.5e+20". For showing a coordinate in a narrow place; FloatToShortStr gives
// the exact value.
std::string FloatToRoundedStr(float value, int maxDecimals);

// Plain decimal, "-" for negatives.
void AppendInt(std::string& out, long long value);
// The same written at out, which must have room for kMaxIntText characters;
// returns the text's end.
inline constexpr size_t kMaxIntText = 20;
char* WriteInt(char* out, long long value);
std::string IntToStr(long long value);

} // namespace qfa
