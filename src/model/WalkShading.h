// The walk's counts (grey) or colour sums (frame colours) turned into the
// picture of a WalkLook (see WalkLook.h for the look's rules).
//
// Levels are in 0 .. 255 as doubles: Linear is count · (255 / White), the
// classic product, at most 255; Logarithmic is 255 · log(1 + count) /
// log(1 + White), at most 255; a gamma other than 1 makes it
// 255 · (level / 255)^(1 / gamma). A sub-pixel's channel is the level (grey)
// or level · (hue / 255), hue = the channel's sum / count (frame colours; an
// empty sub-pixel is black). A picture pixel is the mean of its S × S
// sub-pixels' channels, rounded half to even. The classic look goes through
// CountsToGrey and so is the classic picture byte for byte.
//
// Sub-pixel (row, column) lies in picture pixel (row / S, column / S); row 0
// is the bottom row in both.
#pragma once

#include "WalkChain.h"
#include "WalkLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

// The brightness levels of one look and white level, for one count at a time.
class ToneCurve {
public:
    ToneCurve(const WalkLook& look, int white);
    double Level(std::uint64_t count) const;

private:
    WalkLook look_;
    std::uint64_t white_;
    double scale_;   // linear: 255 / White
    double logWhite_;
};

// ToneCurve's levels of the small counts, which are nearly all of them,
// computed once.
class LevelTable {
public:
    LevelTable(const WalkLook& look, int white);
    double operator()(std::uint64_t count) const
    {
        return count < table_.size() ? table_[count] : curve_.Level(count);
    }

private:
    ToneCurve curve_;
    std::vector<double> table_;
};

// A level in 0 .. 255 as a byte: rounded half to even (as nearbyint in the
// rounding mode the program never leaves, without a library call a
// channel), 255 at and above 255. REQUIRES: v ≥ 0.
inline std::uint8_t ShadeByte(double v)
{
    return v < 255.0 ? static_cast<std::uint8_t>(walkchain::RoundToBits(v)) : 255;
}

// shadeRows(begin, end) over bands of the `rows` rows, on several threads
// when there are `work` sub-pixels enough to repay them; returns the largest
// of the bands' results. Each band writes only its own rows.
template <class ShadeRows>
std::uint64_t ForRowBands(std::size_t rows, std::size_t work, ShadeRows shadeRows)
{
    constexpr std::size_t kWorkPerThread = std::size_t{1} << 16;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t bands = std::clamp<std::size_t>(work / kWorkPerThread, 1, std::min<std::size_t>(cores, rows));
    std::vector<std::uint64_t> largest(bands, 0);
    std::vector<std::thread> helpers;
    auto band = [&](std::size_t b) { largest[b] = shadeRows(rows * b / bands, rows * (b + 1) / bands); };
    for (std::size_t b = 1; b < bands; ++b) {
        try {
            helpers.emplace_back(band, b);
        } catch (const std::system_error&) {
            band(b); // no thread to be had: this one does the band
        }
    }
    band(0);
    for (std::thread& t : helpers)
        t.join();
    return *std::max_element(largest.begin(), largest.end());
}

// A sub-pixel of the frame-colour walk: its count and its red, green and
// blue sums (of colour bytes 0 .. 255).
using ColourSum = std::array<std::uint64_t, 4>;

// The picture of the frame-colour walk; `sumsOf(i)` gives sub-pixel i's
// ColourSum, i = row · (resolution · S) + column. Returns the largest count.
template <class SumsOf>
std::uint64_t ShadeColour(int resolution, const WalkLook& look, int white, std::span<std::uint8_t> pix, SumsOf sumsOf);

// The grey picture of `counts` (the classic picture: count · 255 / white, rounded half to even, saturated at 255) into `pix`, 3 bytes
// a count. Returns the largest count.
std::uint32_t CountsToGrey(std::span<const std::uint32_t> counts, int white, std::span<std::uint8_t> pix);

// `counts`: (resolution · S)² sub-pixel counts; `pix`: resolution² · 3 bytes.
// Returns the largest count.
std::uint64_t ShadeCounts(std::span<const std::uint32_t> counts, int resolution, const WalkLook& look, int white,
                          std::span<std::uint8_t> pix);

// `sums`: kColourWords words a sub-pixel (count, red, green, blue, colours in
// 0 .. 255), (resolution · S)² sub-pixels, then anything (the discard slot).
// Returns the largest count.
std::uint64_t ShadeColourSums(std::span<const std::uint64_t> sums, int resolution, const WalkLook& look,
                              int white, std::span<std::uint8_t> pix);

template <class SumsOf>
std::uint64_t ShadeColour(int resolution, const WalkLook& look, int white, std::span<std::uint8_t> pix, SumsOf sumsOf)
{
    const std::size_t r = static_cast<std::size_t>(resolution);
    const std::size_t s = static_cast<std::size_t>(look.supersample);
    const std::size_t sub = r * s;
    const LevelTable level(look, white);
    const double area = static_cast<double>(s * s);
    auto shadeRows = [&](std::size_t rowBegin, std::size_t rowEnd) {
        std::uint64_t mx = 0;
        for (std::size_t row = rowBegin; row < rowEnd; ++row) {
            for (std::size_t col = 0; col < r; ++col) {
                double rgb[3] = {0.0, 0.0, 0.0};
                for (std::size_t i = 0; i < s; ++i) {
                    const std::size_t first = (row * s + i) * sub + col * s;
                    for (std::size_t j = 0; j < s; ++j) {
                        const ColourSum p = sumsOf(first + j);
                        if (p[0] == 0)
                            continue;
                        mx = p[0] > mx ? p[0] : mx;
                        const double l = level(p[0]);
                        const double n = static_cast<double>(p[0]);
                        // (sum / count) / 255 is exactly 1 for a full channel,
                        // so one map's colour comes out as its own bytes.
                        for (int c = 0; c < 3; ++c)
                            rgb[c] += l * ((static_cast<double>(p[1 + c]) / n) / 255.0);
                    }
                }
                std::uint8_t* out = pix.data() + (row * r + col) * 3;
                for (int c = 0; c < 3; ++c)
                    out[c] = ShadeByte(rgb[c] / area);
            }
        }
        return mx;
    };
    return ForRowBands(r, sub * sub, shadeRows);
}
