// Colour values: red in the lowest byte, halves rounded to even.
#include "model/ColorValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Pins both directions of the colour packing: three doubles in 0..1 become one 24-bit integer, and
// the integer is split back into channel fractions. The first test covers byte order, rounding,
// clamping and NaN, the second the division by 255 and the round trip.
TEST(ColorValue, RGBToColorRoundsEachChannelIntoItsByte)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double r, g, b;
        ColorValue expected;
    } cases[] = {
        {"black", 0.0, 0.0, 0.0, 0x000000u},
        {"white", 1.0, 1.0, 1.0, 0xFFFFFFu},
        {"red is the low byte", 1.0, 0.0, 0.0, 0x0000FFu},
        {"blue is the third byte", 0.0, 0.0, 1.0, 0xFF0000u},
        {"start centre colour: red 30", 0.1171875, 0.0, 0.0, 30u}, // 29.88
        {"half rounds to even (down)", 0.5, 0.0, 0.0, 128u},        // 127.5 → 128
        {"half rounds to even (up)", 2.5 / 255.0, 0.0, 0.0, 2u},     // 2.5 → 2
        {"out of range is clamped per byte", 1.5, -0.2, 2.0, 0xFF00FFu},
        {"NaN gives 0", nan, 1.0, nan, 0x00FF00u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RGBToColor(c.r, c.g, c.b), c.expected);
    }
}

TEST(ColorValue, ColorToRGBDividesEachByteAndIgnoresTheTopByte)
{
    const RGB c = ColorToRGB(0xAB0080FFu); // red 255, green 128, blue 0
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(c[1], 128.0 / 255.0);
    EXPECT_EQ(c[2], 0.0);
    // Packing must undo unpacking for every byte: 0x7F gives 127 / 255, which times 255 lands
    // within rounding error of 127, far from a half, so the same byte comes back.
    for (ColorValue v : {0x000000u, 0x123456u, 0xFFFFFFu, 0x01FE7Fu})
        EXPECT_EQ(RGBToColor(ColorToRGB(v)), v) << std::hex << v;
}

} // namespace
