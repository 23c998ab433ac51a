#include "io/SetupNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

constexpr int kMantissaDigits = 15;

// Every double is a dyadic fraction with at most 767 significant decimal
// digits, so this many digits after the point give its exact expansion.
constexpr int kExactPrecision = 770;

struct Decimal {
    std::string digits; // the first kMantissaDigits significant digits
    int exponent = 0;   // of the first digit
};

// The magnitude's first 15 significant digits, rounded half up on the exact
// value. The run time's own conversions round half to even (and printf also
// follows the rounding mode), so the rounding is done here on the truncated
// exact expansion: up exactly when the 16th digit is 5 or more.
Decimal RoundHalfUp(double magnitude)
{
    char buf[kExactPrecision + 16];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   kExactPrecision);
    // buf holds "d.ddd…de±xx".
    Decimal d;
    d.digits.push_back(buf[0]);
    d.digits.append(buf + 2, kMantissaDigits - 1);
    const char next = buf[2 + kMantissaDigits - 1];
    const char* e = buf + 2 + kExactPrecision; // the 'e'
    const char* expBegin = e + 1 + (e[1] == '+' ? 1 : 0);
    std::from_chars(expBegin, res.ptr, d.exponent);

    if (next >= '5') {
        int i = kMantissaDigits - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else { // 9.99…9|5 became 10.0…0
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    return d;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The grammar of a real (see the header). For a valid token it also gives the
// power of ten of its first non-zero digit, which tells an overflow from an
// underflow when the conversion reports the value out of range.
struct RealShape {
    bool valid = false;
    bool allZero = true;
    long long decimalExponent = 0; // power of ten of the first non-zero digit
};

RealShape ScanReal(std::string_view t)
{
    RealShape s;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    long long intDigits = 0;
    long long firstNonZero = 0; // power of ten of that digit before the exponent
    bool seen = false;
    long long seenAt = 0;
    while (i < t.size() && IsDigit(t[i])) {
        if (t[i] != '0' && !seen) {
            seen = true;
            seenAt = intDigits;
        }
        ++intDigits;
        ++i;
    }
    if (seen)
        firstNonZero = intDigits - 1 - seenAt;
    long long fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            ++fracDigits;
            if (t[i] != '0' && !seen) {
                seen = true;
                firstNonZero = -fracDigits;
            }
            ++i;
        }
    }
    if (intDigits + fracDigits == 0)
        return s;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            negative = t[i++] == '-';
        if (i == t.size() || !IsDigit(t[i]))
            return s;
        while (i < t.size() && IsDigit(t[i])) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (negative)
            exponent = -exponent;
    }
    if (i != t.size())
        return s;
    s.valid = true;
    s.allZero = !seen;
    s.decimalExponent = firstNonZero + exponent;
    return s;
}

// The digits of a valid token from its first non-zero digit to its last
// non-zero one, without the point: "0012.50e3" gives "125".
std::string SignificantDigits(std::string_view t)
{
    std::string digits;
    for (char c : t) {
        if (c == 'E' || c == 'e')
            break;
        if (IsDigit(c) && (c != '0' || !digits.empty()))
            digits.push_back(c);
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits;
}

// The writer's 15 digits round the largest double (1.7976931348623157e308)
// and the doubles just below it up to 1.79769313486232E+0308, which lies
// past it. Texts up to that one read as the largest double, so every finite
// value the program holds is saved and read back.
constexpr std::string_view kLargestWrittenDigits = "179769313486232";
constexpr long long kLargestExponent = 308;

bool WithinWrittenLargest(std::string_view t, const RealShape& shape)
{
    return shape.decimalExponent == kLargestExponent && SignificantDigits(t) <= kLargestWrittenDigits;
}

} // namespace

std::string FormatSetupReal(double v)
{
    std::string out(1, std::signbit(v) ? '-' : ' ');
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "NAN" : "INF";
        out.resize(23, ' ');
        return out;
    }
    const double magnitude = std::fabs(v);
    if (magnitude == 0.0)
        return out + "0.00000000000000E+0000";

    const Decimal d = RoundHalfUp(magnitude);
    out += d.digits[0];
    out += '.';
    out.append(d.digits, 1, std::string::npos);
    out += 'E';
    out += d.exponent < 0 ? '-' : '+';
    const std::string e = std::to_string(std::abs(d.exponent));
    out.append(4 - e.size(), '0');
    out += e;
    return out;
}

std::string FormatSetupInt(int v)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::optional<double> ParseSetupReal(std::string_view token)
{
    const RealShape shape = ScanReal(token);
    if (!shape.valid)
        return std::nullopt;
    const bool negative = token.front() == '-';
    if (token.front() == '+' || token.front() == '-')
        token.remove_prefix(1);
    double value = 0.0;
    if (!shape.allZero) {
        const auto res = std::from_chars(token.data(), token.data() + token.size(), value,
                                         std::chars_format::general);
        if (res.ec == std::errc::result_out_of_range) {
            // Out of range is either past the largest double, which no
            // reader can take unless it is the writer's text of that double,
            // or below the smallest subnormal, which is 0.
            if (shape.decimalExponent <= 0)
                value = 0.0;
            else if (WithinWrittenLargest(token, shape))
                value = std::numeric_limits<double>::max();
            else
                return std::nullopt;
        } else if (res.ec != std::errc() || res.ptr != token.data() + token.size()) {
            return std::nullopt;
        }
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> ParseSetupInt(std::string_view token)
{
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    if (token.empty() || !IsDigit(token.front()))
        return std::nullopt;
    // Parse the magnitude wider than int, so that -2147483648 is reachable.
    long long magnitude = 0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), magnitude);
    if (res.ec != std::errc() || res.ptr != token.data() + token.size())
        return std::nullopt;
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}
