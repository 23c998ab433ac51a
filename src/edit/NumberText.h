// Numbers as the user reads and types them: the shortest text that reads
// back to the same double, and a strict reader that accepts only a whole,
// finite number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The shortest decimal text that reads back to exactly `value`
// ("0.1", "1e-300", "-0"). Infinities and NaN give "inf", "-inf", "nan".
std::string ShortestText(double value);

// The number in `text`: surrounding blanks and one leading '+' are allowed,
// nothing else around it. Empty for anything that is not a finite double
// (no number, trailing characters, NaN, infinity, out of range).
std::optional<double> ReadFinite(std::string_view text);
