/*
 * Clamps and rounds each channel to a byte before the weighted sum packs them; unpacking shifts
 * and masks.
 */
#include "ColorValue.h"

#include "Rounding.h"

namespace {

ColorValue ChannelByte(double v)
{
    if (!(v > 0.0)) // also NaN
        return 0;
    if (v >= 1.0)
        return 255;
    // 0.5 gives 127.5, a tie, which goes to the even 128.
    return static_cast<ColorValue>(RoundHalfEven(255.0 * v));
}

} // namespace

ColorValue RGBToColor(double r, double g, double b)
{
    return ChannelByte(r) + 256u * ChannelByte(g) + 65536u * ChannelByte(b);
}

RGB ColorToRGB(ColorValue value)
{
    return {static_cast<double>(value & 255u) / 255.0, static_cast<double>((value >> 8) & 255u) / 255.0,
            static_cast<double>((value >> 16) & 255u) / 255.0};
}
