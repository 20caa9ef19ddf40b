#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace qfa {
namespace {

TEST(FloatFormat, WritesFifteenSignificantDigitsInTheGeneralForm) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {2.0f, "2"},
        {10.0f, "10"},
        {1.5f, "1.5"},
        {-2.25f, "-2.25"},
        {0.1f, "0.100000001490116"},
        {-3.3f, "-3.29999995231628"},
        {0.0001f, "9.99999974737875E-5"},
        {0.001f, "0.00100000004749745"},   // e = -2: fixed with two zeros
        {0.5f, "0.5"},                     // e = 0
        {0.00048828125f, "0.00048828125"}, // e = -3, exact: last fixed range
        {123456.0f, "123456"},
        {16777216.0f, "16777216"},
        {1e15f, "999999986991104"},     // 15 digits, e = 15
        {1e16f, "1.00000002725642E16"}, // e = 16: scientific
        {1e20f, "1.00000002004088E20"},
        {3.4028235e38f, "3.40282346638529E38"},
        {1.4e-45f, "1.40129846432482E-45"}, // smallest subnormal
        {-1e-10f, "-1.00000001335143E-10"},
        {100.0f, "100"},
        {0.25f, "0.25"},
        {0.00012207031f, "0.0001220703125"},      // 2^-13: e = -3, fixed
        {4095.999267578125f, "4095.99926757812"}, // an exact tie rounds to even
        {4095.999755859375f, "4095.99975585938"}, // and up to even
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << "value " << c.value;
}

TEST(FloatFormat, EveryFloatReadsBackExactly) {
    // A sweep over exponents and mantissas; 15 digits are enough for any float.
    uint32_t bits = 1;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f))
            continue;
        const std::string text = FloatToStr(f);
        auto back = ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        if (f == 0)
            EXPECT_EQ(*back, 0.0f);
        else
            EXPECT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << text;
    }
}

// The format built independently from printf's exact "%.14e".
std::string ReferenceFormat(float value) {
    if (value == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(static_cast<double>(value)));
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    const int e = std::atoi(buf + 17) + 1;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = static_cast<int>(digits.size());
    std::string out = value < 0 ? "-" : "";
    if (e >= 1 && e <= 15)
        out += n <= e ? digits + std::string(e - n, '0')
                      : digits.substr(0, e) + "." + digits.substr(e);
    else if (e >= -3 && e <= 0)
        out += "0." + std::string(-e, '0') + digits;
    else
        out += digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "E" +
               std::to_string(e - 1);
    return out;
}

TEST(FloatFormat, MatchesAnIndependentFormatterAcrossTheWholeRange) {
    uint32_t bits = 7;
    for (int i = 0; i < 300000; ++i) {
        bits = bits * 1103515245u + 12345u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f))
            continue;
        ASSERT_EQ(FloatToStr(f), ReferenceFormat(f)) << "bits " << bits;
    }
    // Runs of neighbouring floats where the digit count and the form change.
    // Also around 1e-16 and 1e15, where the fast path hands over to the exact one.
    const float top = std::numeric_limits<float>::max();
    for (float start : {1.0f, 9.99999e14f, 0.000999f, 9.9999e-5f, 9.9999e-17f, 1e-38f, 1e38f})
        for (float f = start, k = 0; k < 20000 && f < top; f = std::nextafter(f, top), ++k)
            ASSERT_EQ(FloatToStr(f), ReferenceFormat(f)) << f;
}

TEST(FloatFormat, ShortTextReadsBackAsTheSameFloatWithAtLeastOneDecimal) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {-0.56f, "-0.56"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {5.88f, "5.88"},
        {2.0f, "2.0"},
        {-120.0f, "-120.0"},
        {0.1f, "0.1"},
        {0.04f * 7, "0.28"},
        {static_cast<float>(1 * 0.04), "0.04"},
        {1e-7f, "1.0e-07"},
        {1.5e20f, "1.5e+20"},
        {16777216.0f, "16777216.0"},
        {std::numeric_limits<float>::infinity(), "INF"},
        {std::numeric_limits<float>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToShortStr(c.value), c.text) << c.text;
        if (std::isfinite(c.value)) {
            const std::optional<float> back = ParseFloat(FloatToShortStr(c.value));
            ASSERT_TRUE(back) << c.text;
            EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(c.value)) << c.text;
        }
    }
}

TEST(FloatFormat, RoundedTextHasAtMostTheGivenDecimalsAndAtLeastOne) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.21751288f, 4, "0.2175"}, {-0.21751288f, 4, "-0.2175"},
        {5.12f, 4, "5.12"},         {5.16f, 4, "5.16"}, // 5.1599998474 as stored
        {0.0f, 4, "0.0"},           {-0.0f, 4, "0.0"},
        {-0.00004f, 4, "0.0"}, // rounds to zero: no sign
        {0.00006f, 4, "0.0001"},    {-0.00006f, 4, "-0.0001"},
        {0.04f * 7, 4, "0.28"},     {2.0f, 4, "2.0"},
        {-120.0f, 4, "-120.0"},     {0.99996f, 4, "1.0"}, // rounding carries into the whole number
        {1.23456f, 2, "1.23"},      {1.5f, 0, "2.0"},     // to even at a tie, as the value is exact
        {2.5f, 0, "2.0"},           {999999.9f, 4, "999999.875"}, // the float nearest, in full
        {1e6f, 4, "1.0e+06"},       {-1234567.0f, 4, "-1.2346e+06"},
        {1.5e20f, 4, "1.5e+20"},    {inf, 4, "INF"},
        {-inf, 4, "-INF"},          {std::numeric_limits<float>::quiet_NaN(), 4, "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToRoundedStr(c.value, c.decimals), c.text)
            << FloatToShortStr(c.value) << " to " << c.decimals;
}

TEST(FloatParse, AcceptsDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool valid;
        float value;
    } cases[] = {
        {"0", true, 0.0f},
        {"1.5", true, 1.5f},
        {"-2.25", true, -2.25f},
        {"+3", true, 3.0f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"1e3", true, 1000.0f},
        {"1E+3", true, 1000.0f},
        {"2.5e-1", true, 0.25f},
        {"9.99999974737875E-5", true, 0.0001f},
        {"0.100000001490116", true, 0.1f},
        {"1e-60", true, 0.0f}, // below single precision: zero
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"x1.5", false, 0},
        {"1.5x", false, 0},
        {"1,5", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"-Infinity", false, 0},
        {"0x1p3", false, 0},
        {"1.5.2", false, 0},
        {"--1", false, 0},
        {"1e39", false, 0}, // too large for single precision
        {"\t1", false, 0},
    };
    for (const auto& c : cases) {
        auto v = ParseFloat(c.text);
        EXPECT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
        if (c.valid && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

// Motion capture values: the same grammar, in double precision.
TEST(FloatParse, DoublesTakeTheSameGrammarAndTheirOwnRange) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    } cases[] = {
        {"-12.345678", true, -12.345678},
        {"+3", true, 3.0},
        {".5", true, 0.5},
        {"0.1", true, 0.1}, // not the float nearest 0.1
        {"1e39", true, 1e39},
        {"1e-400", true, 0.0}, // below double precision: zero
        {"1e309", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1,5", false, 0},
        {"0x1p3", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        auto v = ParseDouble(c.text);
        EXPECT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
        if (c.valid && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(IntParse, AcceptsSignedDecimal32BitIntegers) {
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"15", true, 15},
        {"-7", true, -7},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"$1F", false, 0},
        {"0x1F", false, 0},
        {"1 ", false, 0},
        {"abc", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        auto v = ParseInt(c.text);
        EXPECT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
        if (c.valid && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(Conversions, ErrorsQuoteTheTextThatFailed) {
    try {
        StrToFloat("x1.5");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1.5' is not a valid floating point value");
    }
    try {
        StrToInt("");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_STREQ(ListIndexError(7).what(), "List index out of bounds (7)");
}

// What the user types into a coordinate: the nearest float to the decimal
// typed, a comma for the point, blanks around it; anything that is not a
// finite number is refused with the reason.
TEST(TypedNumber, TakesFiniteNumbersWithAPointOrACommaAndSaysWhyNot) {
    struct Case {
        const char* text;
        std::optional<float> value;
        const char* problem;
    };
    const Case cases[] = {
        {"1.5", 1.5f, ""},
        {"1,5", 1.5f, ""},
        {" -2 ", -2.0f, ""},
        {"\t0,28\t", 0.28f, ""},
        {"+.5", 0.5f, ""},
        {"-0", -0.0f, ""},
        {"0.1", 0.1f, ""}, // the nearest float, not a double's rounding of it
        {"3.4e38", 3.4e38f, ""},
        {"1e-50", 0.0f, ""}, // too small to hold: zero
        {"", std::nullopt, "no number typed"},
        {"   ", std::nullopt, "no number typed"},
        {"abc", std::nullopt, "not a number: abc"},
        {"1,000.5", std::nullopt, "not a number: 1,000.5"},
        {"1,2,3", std::nullopt, "not a number: 1,2,3"},
        {"1 5", std::nullopt, "not a number: 1 5"},
        {"0x10", std::nullopt, "not a number: 0x10"},
        {"nan", std::nullopt, "not a finite number: nan"},
        {"inf", std::nullopt, "not a finite number: inf"},
        {" -Infinity", std::nullopt, "not a finite number: -Infinity"},
        {"1e40", std::nullopt, "too large for a coordinate: 1e40"},
        {"-1e99", std::nullopt, "too large for a coordinate: -1e99"},
        {"3.5e38", std::nullopt, "too large for a coordinate: 3.5e38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const TypedNumber typed = ParseTypedNumber(c.text);
        ASSERT_EQ(typed.value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(std::bit_cast<uint32_t>(*typed.value), std::bit_cast<uint32_t>(*c.value));
        }
        EXPECT_EQ(typed.problem, c.problem);
    }
}

TEST(Conversions, IgnoreTheLocalesDecimalComma) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // Linux's names, then Windows' own.
    bool comma = false;
    for (const char* name :
         {"de_DE.UTF-8", "pl_PL.UTF-8", "German_Germany.1252", "Polish_Poland.1250"})
        if (!comma && std::setlocale(LC_ALL, name))
            comma = true;
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FloatToStr(1.5f), "1.5");
    EXPECT_EQ(ParseFloat("1.5"), 1.5f);
    EXPECT_FALSE(ParseFloat("1,5").has_value());
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace qfa
