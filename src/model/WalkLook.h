// How the random walk's counts become a picture: the colour, the tone curve,
// the gamma and the supersampling. The classic look (grey, linear, gamma 1,
// no supersampling) is the default and gives the classic grey picture byte
// for byte; the others are the user's choice and are stored in set-up files.
//
// - Colour Grey: every channel is the brightness. Frames: each counted point
//   adds its map's colour (the frame's `col`, each channel held to 0 .. 1 and
//   taken as round(255 · c), as the colour swatches show it) to its pixel's
//   sums; the pixel's hue is its sums divided by its count, times the
//   brightness.
// - Tone Linear: brightness = count / White, at most 1 (the classic white
//   level). Logarithmic: log(1 + count) / log(1 + White), at most 1, so White
//   keeps its meaning (that count is full brightness) while the faint
//   outskirts show beside the dense core.
// - Gamma 1 .. 4: brightness^(1 / gamma).
// - Supersample S = 1 .. 4: the walk counts at S times the picture's
//   resolution in each direction, and each picture pixel is the mean of its
//   S × S sub-pixels' colours (a box filter).
//
// Memory: grey keeps a 32-bit count a sub-pixel, frame colours of up to 16
// maps a count a map and sub-pixel: a total of 4 bytes a count. Beside it
// each thread keeps counts of its own (4 bytes a count), or a byte a count
// (more than kNarrowCountsFrom counts, kNarrowPlaneCountsFrom in frame
// colours; NarrowHitAccumulator.h), or, where the counts are tiled (more
// than kTiledCountsFrom of them, TiledCounts.h), its buckets (about 1 byte
// a count). Frame colours of larger sets keep a count and three colour sums: a total of 32 bytes a sub-pixel and 8 a thread, or,
// where those do not fit, 32 bytes a sub-pixel and thread, the first
// thread's being the total. A walk whose single thread does not fit kWalkMemoryBound
// is refused by its callers (WalkFits); otherwise the walk runs on as many
// threads as fit.
#pragma once

#include <cstdint>

enum class WalkColour { Grey, Frames };
enum class WalkTone { Linear, Logarithmic };

constexpr double kMinWalkGamma = 1.0;
constexpr double kMaxWalkGamma = 4.0;
constexpr int kMaxSupersample = 4;

struct WalkLook {
    WalkColour colour = WalkColour::Grey;
    WalkTone tone = WalkTone::Linear;
    double gamma = 1.0;  // kMinWalkGamma .. kMaxWalkGamma
    int supersample = 1; // 1 .. kMaxSupersample

    bool Classic() const
    {
        return colour == WalkColour::Grey && tone == WalkTone::Linear && gamma == 1.0 && supersample == 1;
    }
    bool operator==(const WalkLook&) const = default;
};

// Whether every field lies in its range (a NaN gamma does not).
bool WalkLookValid(const WalkLook& look);

// The bound on the walk's sums, all threads together: 4 GiB.
constexpr std::uint64_t kWalkMemoryBound = std::uint64_t{4} << 30;

// Frame colours count per map (4 bytes a map) up to this many maps.
constexpr int kMaxPlaneMaps = 16;

// Counts above this many are kept a byte a count in each thread beside the
// total: a thread's 32-bit counts (32 MiB, 2896 x 2896) no longer stay in
// the caches, its bytes do. In frame colours each point lands in its map's
// plane, so the counts a walk touches spread over every plane and leave
// the caches sooner: there from 8 MiB of counts (docs/PERFORMANCE.md).
constexpr std::uint64_t kNarrowCountsFrom = std::uint64_t{1} << 23;
constexpr std::uint64_t kNarrowPlaneCountsFrom = std::uint64_t{1} << 21;

// Counts above this many are tiled: even their bytes (32 MiB, 5792 x 5792)
// no longer stay in the last-level cache, and buckets cost less than
// increments in place (docs/PERFORMANCE.md).
constexpr std::uint64_t kTiledCountsFrom = std::uint64_t{1} << 25;

// The 32-bit counts a walk keeps in its total for a picture of `resolution`
// pixels a side in `look`, for a set of `nmaps` maps (the sub-pixels,
// resolution · S a side, plus a discard slot, once or a map); 0 for the
// colour sums of larger sets.
std::uint64_t WalkCounts(int resolution, const WalkLook& look, int nmaps);

// How a walk keeps its counts: each thread 4 bytes a count of its own
// (HitAccumulator.h), a byte a count beside the total
// (NarrowHitAccumulator.h), or buckets beside the total (TiledCounts.h).
enum class WalkCountsForm { Direct, Narrow, Tiled };
WalkCountsForm WalkCountsFormFor(int resolution, const WalkLook& look, int nmaps);

// Frame colours of larger sets: whether the walk keeps their sums narrow
// (a total of 32 bytes a sub-pixel and 8 a thread beside it,
// NarrowColourAccumulator.h), which it does wherever the total and one
// thread fit the bound; else each thread keeps 32 bytes a sub-pixel and no
// total (ColourAccumulator.h).
bool WalkColourSumsNarrow(int resolution, const WalkLook& look, int nmaps);

// Bytes of sums one thread keeps beside the total, and the total's bytes.
std::uint64_t WalkThreadBytes(int resolution, const WalkLook& look, int nmaps);
std::uint64_t WalkTotalBytes(int resolution, const WalkLook& look, int nmaps);

// The bytes a walk on one thread keeps (with the total where there is one),
// and whether they fit in kWalkMemoryBound.
std::uint64_t WalkLeastBytes(int resolution, const WalkLook& look, int nmaps);
bool WalkFits(int resolution, const WalkLook& look, int nmaps);

// How many of `wanted` threads fit in the bound (at least 1; the caller has
// checked WalkFits).
int WalkThreadsThatFit(int resolution, const WalkLook& look, int nmaps, int wanted);
