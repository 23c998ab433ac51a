// The fixed number texts: 23-character reals rounded half up, integers, and
// the token grammar the reader accepts.
#include "io/SetupNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// Checks the conversions between numbers and the texts of a set-up file, in both directions.
// Tables pair values with the exact text FormatSetupReal must give, and tokens with the value
// ParseSetupReal or ParseSetupInt must return, where nullopt stands for a refusal. The last test
// joins the two sides: it formats, parses and formats again, and expects the text to stay the
// same. One test switches the process-wide locale and has to put it back.
TEST(SetupNumbers, RealsAreWrittenInTheFixedForm)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, " 1.00000000000000E+0000"},
        {-0.5, "-5.00000000000000E-0001"},
        {12.0, " 1.20000000000000E+0001"},
        {0.0, " 0.00000000000000E+0000"},
        {-0.0, "-0.00000000000000E+0000"},
        {0.1171875, " 1.17187500000000E-0001"},
        {0.34, " 3.40000000000000E-0001"}, // binary value 0.34000000000000002442…
        {2.0 / 3.0, " 6.66666666666667E-0001"},
        // Ties at the 16th digit (exact in binary) go up, not to even.
        {1234567890123445.0, " 1.23456789012345E+0015"},
        {-1234567890123445.0, "-1.23456789012345E+0015"},
        {123456789012344.5, " 1.23456789012345E+0014"},
        {1234567890123455.0, " 1.23456789012346E+0015"},
        // Below the tie the digit stays: 9.99999999999999|47…
        {9.999999999999995, " 9.99999999999999E+0000"},
        // A carry through every digit moves the exponent: 9.99999999999999|82…
        {std::nextafter(10.0, 0.0), " 1.00000000000000E+0001"},
        {1e-300, " 1.00000000000000E-0300"},
        {-1e300, "-1.00000000000000E+0300"},
        {std::numeric_limits<double>::max(), " 1.79769313486232E+0308"},
        {std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-0324"},
        {1e-5, " 1.00000000000000E-0005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = FormatSetupReal(c.value);
        EXPECT_EQ(text, c.text);
        // One sign or blank, a digit, the point, 14 decimals, "E", the exponent's sign and its
        // four digits make 23, whatever the value.
        EXPECT_EQ(text.size(), 23u);
    }
}

// The writer still fills the fixed width for NaN and the infinities, but the result must not
// parse, so such a value cannot come back as a number.
TEST(SetupNumbers, NonFiniteValuesGetTextsNoReaderTakes)
{
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        const std::string text = FormatSetupReal(v);
        EXPECT_EQ(text.size(), 23u);
        // Cuts trailing blanks first, so that the refusal is due to the word itself and not to the
        // padding.
        EXPECT_FALSE(ParseSetupReal(text.substr(0, text.find_last_not_of(' ') + 1)));
    }
}

TEST(SetupNumbers, IntegersArePlainDecimal)
{
    EXPECT_EQ(FormatSetupInt(0), "0");
    EXPECT_EQ(FormatSetupInt(51), "51");
    EXPECT_EQ(FormatSetupInt(-1), "-1");
    // The smallest int has no positive counterpart, so a formatter that negates first would
    // overflow here.
    EXPECT_EQ(FormatSetupInt(std::numeric_limits<int>::min()), "-2147483648");
}

TEST(SetupNumbers, TheLocaleDoesNotChangeTheDecimalPoint)
{
    // A comma locale may be missing on the machine; then this only checks "C".
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A copy is needed: the next setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FormatSetupReal(-0.5), "-5.00000000000000E-0001");
    EXPECT_EQ(ParseSetupReal("2.5"), 2.5);
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this line and later
    // tests get their locale back.
    std::setlocale(LC_ALL, saved.c_str());
}

// A token must be a complete decimal number from its first to its last character. Too small a
// number becomes 0, while too large a one is refused, except for the narrow band above the largest
// double that its own 15-digit text needs: 1.79769313486232E+0308 reads as the maximum,
// 1.79769313486233E+0308 is refused.
TEST(SetupNumbers, RealTokens)
{
    const struct {
        const char* token;
        std::optional<double> value;
    } cases[] = {
        {"1.00000000000000E+0000", 1.0},
        {"-5.00000000000000E-0001", -0.5},
        {"12", 12.0},
        {"+3", 3.0},
        {"-0", -0.0},
        {"2.", 2.0},
        {".25", 0.25},
        {"1.5e-3", 0.0015},
        {"1E3", 1000.0},
        {"1e-400", 0.0}, // below the smallest subnormal
        {"4.94065645841247E-0324", std::numeric_limits<double>::denorm_min()},
        {"0e999999999999", 0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"abc", std::nullopt},
        {"1.5x", std::nullopt},
        {"--1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        // The largest double's own text lies past it, rounded up to 15
        // digits; it and the texts below it read as that double, the first
        // text beyond it does not.
        {"1.79769313486232E+0308", std::numeric_limits<double>::max()},
        {"-1.79769313486232E+0308", -std::numeric_limits<double>::max()},
        {"17976931348623.2e+295", std::numeric_limits<double>::max()},
        {"1.797693134862319999E+308", std::numeric_limits<double>::max()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.797693134862320001E+308", std::nullopt},
        {"1.79769313486233E+0308", std::nullopt},
        {"1.79769313486232E+0309", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const auto value = ParseSetupReal(c.token);
        // Stops on a mismatch, so the expected optional is not dereferenced below when it is
        // empty.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.value);
            // -0.0 equals 0.0 under ==, so only the sign bit shows that "-0" kept its sign.
            EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
        }
    }
}

// Signs and leading zeros are fine; a fraction, an exponent, a blank or a value outside int gives
// nullopt. 2147483647 is taken and 2147483648, one more, is not.
TEST(SetupNumbers, IntegerTokens)
{
    const struct {
        const char* token;
        std::optional<int> value;
    } cases[] = {
        {"51", 51},         {"-1", -1},           {"+7", 7},
        {"007", 7},         {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},             {"99999999999999999999", std::nullopt},
        {"51.0", std::nullopt}, {"5e1", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt},    {"x1", std::nullopt},  {" 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(ParseSetupInt(c.token), c.value);
    }
}

TEST(SetupNumbers, EveryWrittenRealReadsBackToTheSameText)
{
    // Written, read and written again, a value keeps its text: the 15 digits
    // survive the trip through a double.
    const double values[] = {0.34, -0.1, 1.0 / 3.0, 6.4, -5.4, 0.5407, 123456.789, 3.3e-250,
                             9.87654321098765e200, -2.5e-7};
    for (double v : values) {
        SCOPED_TRACE(v);
        const std::string text = FormatSetupReal(v);
        // Drops the blank that stands in the sign's place for a non-negative value; a minus stays,
        // as it is part of the token.
        const auto back = ParseSetupReal(text.substr(text[0] == ' ' ? 1 : 0));
        ASSERT_TRUE(back);
        EXPECT_EQ(FormatSetupReal(*back), text);
        // Rounding to 15 digits moves a value by at most half a unit of the 14th decimal. Relative
        // to a leading part of 1, the worst case, that is 0.5e-14, or 5e-15.
        EXPECT_NEAR(*back, v, std::fabs(v) * 5e-15);
    }
}

} // namespace
