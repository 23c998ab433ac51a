/*
 * Turns counts or colour sums into picture bytes and reports the largest count met. ToneCurve
 * computes one brightness level, and LevelTable holds the low levels ready for the sub-pixel
 * loops. ShadeCounts averages grey levels itself but hands the classic look to CountsToGrey, while
 * ShadeColourSums only adapts its word layout to the ShadeColour template.
 */
#include "WalkShading.h"

#include "ColourAccumulator.h"
#include "WalkChain.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// White is raised to at least 1, so neither the scale nor the logarithm's quotient divides by
// zero.
ToneCurve::ToneCurve(const WalkLook& look, int white)
    : look_(look),
      white_(static_cast<std::uint64_t>(std::max(white, 1))),
      scale_(255.0 / static_cast<double>(std::max(white, 1))),
      logWhite_(std::log1p(static_cast<double>(std::max(white, 1))))
{
}

double ToneCurve::Level(std::uint64_t count) const
{
    if (count >= white_)
        return 255.0; // every tone reaches full brightness at White
    double v = look_.tone == WalkTone::Linear ? static_cast<double>(count) * scale_
                                              : 255.0 * (std::log1p(static_cast<double>(count)) / logWhite_);
    // Gamma works on the level as a fraction: count 1 at White 4 is 63.75, a quarter, and gamma 2
    // makes it a half, 127.5.
    if (look_.gamma != 1.0)
        v = 255.0 * std::pow(v / 255.0, 1.0 / look_.gamma);
    return std::min(v, 255.0);
}

LevelTable::LevelTable(const WalkLook& look, int white) : curve_(look, white)
{
    // Counts from White up need no entry, as Level returns 255 for them at once; the cap holds the
    // table to 65536 doubles for a large White.
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(white, 1)), 1u << 16);
    table_.resize(n);
    for (std::uint64_t c = 0; c < n; ++c)
        table_[c] = curve_.Level(c);
}

std::uint64_t ShadeCounts(std::span<const std::uint32_t> counts, int resolution, const WalkLook& look, int white,
                          std::span<std::uint8_t> pix)
{
    const std::size_t r = static_cast<std::size_t>(resolution);
    const std::size_t s = static_cast<std::size_t>(look.supersample);
    assert(counts.size() >= r * s * r * s && pix.size() == r * r * 3 && "ShadeCounts: sizes");
    // Classic implies S = 1, and first(r * r) cuts off trailing slots because CountsToGrey wants
    // exactly 3 bytes a count.
    if (look.Classic())
        return CountsToGrey(counts.first(r * r), white, pix);

    const LevelTable level(look, white);
    const std::size_t sub = r * s;
    const double area = static_cast<double>(s * s);
    std::uint64_t mx = 0;
    for (std::size_t row = 0; row < r; ++row) {
        for (std::size_t col = 0; col < r; ++col) {
            double sum = 0.0;
            for (std::size_t i = 0; i < s; ++i) {
                const std::uint32_t* line = counts.data() + (row * s + i) * sub + col * s;
                for (std::size_t j = 0; j < s; ++j) {
                    mx = std::max<std::uint64_t>(mx, line[j]);
                    // The tone comes before the mean: at S = 2, linear, White 100, counts 400, 0,
                    // 0, 0 give 255 / 4, byte 64, where averaging the counts first would give 255.
                    sum += level(line[j]);
                }
            }
            const std::uint8_t v = ShadeByte(sum / area);
            std::uint8_t* out = pix.data() + (row * r + col) * 3;
            out[0] = v;
            out[1] = v;
            out[2] = v;
        }
    }
    return mx;
}

std::uint64_t ShadeColourSums(std::span<const std::uint64_t> sums, int resolution, const WalkLook& look, int white,
                              std::span<std::uint8_t> pix)
{
    // Used only by the assert, which vanishes under NDEBUG.
    [[maybe_unused]] const std::size_t r = static_cast<std::size_t>(resolution);
    [[maybe_unused]] const std::size_t sub = r * static_cast<std::size_t>(look.supersample);
    assert(sums.size() >= sub * sub * kColourWords && pix.size() == r * r * 3 && "ShadeColourSums: sizes");
    // ShadeColour may call this from several threads at once, so it must only read.
    return ShadeColour(resolution, look, white, pix, [&](std::size_t i) {
        const std::uint64_t* p = sums.data() + i * kColourWords;
        return ColourSum{p[0], p[1], p[2], p[3]};
    });
}

std::uint32_t CountsToGrey(std::span<const std::uint32_t> counts, int white, std::span<std::uint8_t> pix)
{
    assert(pix.size() == counts.size() * 3 && "CountsToGrey: 3 bytes a count");
    const double s = 255.0 / static_cast<double>(std::max(white, 1));
    std::uint32_t mx = 0;
    std::uint8_t* out = pix.data();
    for (const std::uint32_t count : counts) {
        mx = std::max(mx, count);
        const double v = static_cast<double>(count) * s;
        // Below 255 the rounded value is at most 255; at and above it saturates.
        const std::uint8_t grey = v < 255.0 ? static_cast<std::uint8_t>(walkchain::RoundToBits(v)) : 255;
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out += 3;
    }
    return mx;
}
