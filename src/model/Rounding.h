// Rounding of doubles to integers, to the nearest integer with halves to the
// even neighbour, as the program rounds everywhere (pixel indices, track bar
// positions, colour bytes, grey values).
#pragma once

#include <cmath>
#include <cstdint>

// REQUIRES: v is finite and rounds into the range of int64_t. Callers that may
// see other values test the range on the double first (a conversion of an
// out-of-range double is undefined behaviour).
inline std::int64_t RoundHalfEven(double v)
{
    // nearbyint rounds in the current mode, which the program never changes
    // from round-to-nearest-even.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// Rounds v and stores it in `out` when the result lies in lo .. hi; false
// (and `out` untouched) for anything else, infinities and NaN included.
inline bool RoundHalfEvenInRange(double v, std::int64_t lo, std::int64_t hi, std::int64_t& out)
{
    const double r = std::nearbyint(v);
    if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi)))
        return false;
    out = static_cast<std::int64_t>(r);
    return true;
}
