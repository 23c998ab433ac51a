/*
 * Works out how large a walk's counts or sums are and in which form they are kept, from
 * resolution, look and number of maps. SubPixels sizes one plane and ColourSums picks out frame
 * colours of more than kMaxPlaneMaps maps; the other sizes build on these two. WalkFits compares
 * the total plus one thread with kWalkMemoryBound, and WalkThreadsThatFit divides what the total
 * leaves. The functions keep no state, so the answers agree as long as callers pass the same three
 * values.
 */
#include "WalkLook.h"

#include "TiledCounts.h"

#include <algorithm>

namespace {

std::uint64_t SubPixels(int resolution, const WalkLook& look)
{
    // Widened before multiplying, so the square is taken in 64 bits: 1000 pixels at S = 2 give
    // 2000 · 2000 + 1 = 4000001.
    const std::uint64_t side = static_cast<std::uint64_t>(resolution) * static_cast<std::uint64_t>(look.supersample);
    return side * side + 1; // with the discard slot
}

bool ColourSums(const WalkLook& look, int nmaps)
{
    return look.colour == WalkColour::Frames && nmaps > kMaxPlaneMaps;
}

} // namespace

bool WalkLookValid(const WalkLook& look)
{
    const bool colour = look.colour == WalkColour::Grey || look.colour == WalkColour::Frames;
    const bool tone = look.tone == WalkTone::Linear || look.tone == WalkTone::Logarithmic;
    return colour && tone && look.gamma >= kMinWalkGamma && look.gamma <= kMaxWalkGamma &&
           look.supersample >= 1 && look.supersample <= kMaxSupersample;
}

std::uint64_t WalkCounts(int resolution, const WalkLook& look, int nmaps)
{
    if (ColourSums(look, nmaps))
        return 0;
    const std::uint64_t planes = look.colour == WalkColour::Frames ? static_cast<std::uint64_t>(std::max(nmaps, 1)) : 1;
    return SubPixels(resolution, look) * planes;
}

WalkCountsForm WalkCountsFormFor(int resolution, const WalkLook& look, int nmaps)
{
    const std::uint64_t counts = WalkCounts(resolution, look, nmaps);
    if (counts > kTiledCountsFrom)
        return WalkCountsForm::Tiled;
    // Both limits are strict: in grey, 2896 a side (8386817 counts with the discard slot) stays
    // Direct, 2897 is Narrow.
    const std::uint64_t narrowFrom = look.colour == WalkColour::Frames ? kNarrowPlaneCountsFrom : kNarrowCountsFrom;
    return counts > narrowFrom ? WalkCountsForm::Narrow : WalkCountsForm::Direct;
}

bool WalkColourSumsNarrow(int resolution, const WalkLook& look, int nmaps)
{
    // 40 bytes a sub-pixel reach the bound at a side of 10362; from 10363 on the sums are wide.
    return ColourSums(look, nmaps) && SubPixels(resolution, look) * (32 + 8) <= kWalkMemoryBound;
}

std::uint64_t WalkThreadBytes(int resolution, const WalkLook& look, int nmaps)
{
    if (ColourSums(look, nmaps))
        return SubPixels(resolution, look) * (WalkColourSumsNarrow(resolution, look, nmaps) ? 8 : 32);
    const std::uint64_t counts = WalkCounts(resolution, look, nmaps);
    switch (WalkCountsFormFor(resolution, look, nmaps)) {
    case WalkCountsForm::Direct: return counts * 4;
    case WalkCountsForm::Narrow: return counts; // and a few KiB of wrapped counts
    case WalkCountsForm::Tiled: break;
    }
    // A thread's buckets: 16-bit offsets, kBucketStride a tile.
    constexpr std::uint64_t kTile = std::uint64_t{1} << kTileBits;
    // Rounded up to whole tiles, since a partly used last tile still needs a full bucket.
    return (counts + kTile - 1) / kTile * kBucketStride * sizeof(std::uint16_t);
}

std::uint64_t WalkTotalBytes(int resolution, const WalkLook& look, int nmaps)
{
    if (WalkColourSumsNarrow(resolution, look, nmaps))
        return SubPixels(resolution, look) * 32;
    // Wide colour sums come here too, and their count of 0 makes the total 0 bytes.
    return WalkCounts(resolution, look, nmaps) * 4;
}

std::uint64_t WalkLeastBytes(int resolution, const WalkLook& look, int nmaps)
{
    return WalkTotalBytes(resolution, look, nmaps) + WalkThreadBytes(resolution, look, nmaps);
}

bool WalkFits(int resolution, const WalkLook& look, int nmaps)
{
    return WalkLeastBytes(resolution, look, nmaps) <= kWalkMemoryBound;
}

int WalkThreadsThatFit(int resolution, const WalkLook& look, int nmaps, int wanted)
{
    const std::uint64_t total = WalkTotalBytes(resolution, look, nmaps);
    // The comparison keeps the unsigned subtraction from wrapping when the total alone exceeds the
    // bound.
    const std::uint64_t room = kWalkMemoryBound > total ? kWalkMemoryBound - total : 0;
    const std::uint64_t threads = room / WalkThreadBytes(resolution, look, nmaps);
    return static_cast<int>(std::clamp<std::uint64_t>(threads, 1, static_cast<std::uint64_t>(std::max(wanted, 1))));
}
