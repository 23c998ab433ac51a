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

#include "WalkLook.h"

#include <cstdint>
#include <span>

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

// `counts`: (resolution · S)² sub-pixel counts; `pix`: resolution² · 3 bytes.
// Returns the largest count.
std::uint64_t ShadeCounts(std::span<const std::uint32_t> counts, int resolution, const WalkLook& look, int white,
                          std::span<std::uint8_t> pix);

// `sums`: kColourWords words a sub-pixel (count, red, green, blue, colours in
// 0 .. 255), (resolution · S)² sub-pixels, then anything (the discard slot).
// Returns the largest count.
std::uint64_t ShadeColourSums(std::span<const std::uint64_t> sums, int resolution, const WalkLook& look,
                              int white, std::span<std::uint8_t> pix);
