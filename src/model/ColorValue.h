// Conversions between the model's RGB triples (doubles, nominally 0 .. 1) and
// the 32-bit colour value the colour dialog and the swatches work with: red
// in the lowest byte, green in the second, blue in the third, top byte 0.
#pragma once

#include "Frame.h"

#include <cstdint>

using ColorValue = std::uint32_t;

// round(255 r) + 256 · round(255 g) + 65536 · round(255 b), halves to even.
// A set-up file may hold components outside 0 .. 1; each byte is clamped to
// 0 .. 255 (NaN gives 0) so one channel can never spill into its neighbour.
ColorValue RGBToColor(double r, double g, double b);
inline ColorValue RGBToColor(const RGB& c)
{
    return RGBToColor(c[0], c[1], c[2]);
}

// Each byte / 255; the top byte is ignored.
RGB ColorToRGB(ColorValue value);
