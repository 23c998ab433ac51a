/*
 * Converts doubles to text and back without loss through to_chars and from_chars, which ignore the
 * locale.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::string ShortestText(double value)
{
    char buffer[64];
    // to_chars writes no terminator, so result.ptr marks the end of the text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ReadFinite(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // from_chars takes no sign of its own after the '+': "+-1" is no number.
    if (text.empty() || (plus && text.front() == '-'))
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first foreign character and accepts "inf" and "nan", so "1.5x" fails
    // on the pointer and "inf" on isfinite.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
