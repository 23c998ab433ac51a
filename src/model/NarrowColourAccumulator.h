// The frame-colour sums of larger sets, kept narrow while the walk runs.
//
// The total is ColourAccumulator's: four 64-bit words a pixel (count, red,
// green, blue). Beside it each thread adds its points into sums of its own
// packed in one 64-bit word a pixel, four 16-bit fields: count, red, green,
// blue from the low bits up. A point is then one 64-bit add, as cheap as the
// grey walk's increment, and a thread's sums take 8 bytes a pixel instead
// of 32 (at 512 x 512, 2 MiB a thread instead of 8), so most of them stay in
// the caches. No field may carry into the next, so a pixel whose count
// reaches the spill count (at most 256: 255 · 256 < 2^16) has its fields
// added into the total at once, atomically as other threads may spill the
// same pixel, and starts again from zero. After each segment every thread's
// sums are added into the total and cleared.
//
// A point taken back (a chunk walked again from the true point, which the
// walk does after its threads have stopped, see ChunkedWalk.h) is taken from
// the total itself: a thread's sums then only ever grow, and no field passes
// 2^16 whatever the order of adds, spills and removals. The total holds the
// exact sums once the segment is folded (its 64-bit words wrap only in
// between, while a removed point still waits in a thread's sums).
//
// Memory: the total and 8 bytes a pixel a thread; RandomWalk uses this form
// where that fits the walk's bound (WalkLook.h), ColourAccumulator (32 bytes
// a pixel a thread, no total beside them) where it does not.
#pragma once

#include "ColourAccumulator.h"

#include <cstdint>
#include <vector>

// The largest spill count: 255 · 256 still fits a 16-bit field.
constexpr std::uint32_t kMaxColourSpill = 256;

// A map's colour as the packed sums take it: 1, red, green, blue (0 .. 255)
// in 16-bit fields from the low bits up.
constexpr std::uint64_t PackedColour(std::uint64_t red, std::uint64_t green, std::uint64_t blue)
{
    return 1u | red << 16 | green << 32 | blue << 48;
}

// The hit sink of the narrow colour sums (see WalkChain.h).
struct NarrowColourSink {
    std::uint64_t* sums;           // this thread's, a packed word a pixel
    const std::uint64_t* colours;  // a packed word a map
    std::uint64_t* total;          // kColourWords a pixel
    std::uint32_t spillAt;         // 1 .. kMaxColourSpill

    void Add(std::uint32_t pixel, std::uint32_t map)
    {
        const std::uint64_t sum = sums[pixel] + colours[map];
        sums[pixel] = sum;
        if ((sum & 0xffffu) >= spillAt) [[unlikely]]
            Spill(sums + pixel, total + std::size_t{kColourWords} * pixel);
    }
    // Only while no thread walks.
    void Remove(std::uint32_t pixel, std::uint32_t map)
    {
        std::uint64_t* t = total + std::size_t{kColourWords} * pixel;
        const std::uint64_t c = colours[map];
        for (int i = 0; i < kColourWords; ++i)
            t[i] -= (c >> (16 * i)) & 0xffffu;
    }

    // Adds a pixel's packed sums into its total and clears them.
    static void Spill(std::uint64_t* sums, std::uint64_t* total);
};

// The accumulation policy of RunChunkedWalk for NarrowColourSink.
class NarrowColourAccumulator {
public:
    using Sink = NarrowColourSink;

    // Before each walk: the total (all zero, or a walk's sums to go on
    // from; kColourWords · (R·R + 1) words) and the maps' colours
    // (kColourWords a map: 1 and channels 0 .. 255), the total kept alive
    // by the caller for the walk; `spillAt` 1 .. kMaxColourSpill.
    void Attach(ColourSumBuffer* total, const std::uint64_t* colours, int nmaps,
                std::uint32_t spillAt = kMaxColourSpill);

    void Prepare(int threads, bool firstSegment);
    Sink SinkFor(int thread)
    {
        return {scratch_[static_cast<std::size_t>(thread)].data(), colours_.data(), total_->data(), spillAt_};
    }
    void Fold(bool firstSegment);

private:
    ColourSumBuffer* total_ = nullptr;
    std::vector<std::uint64_t> colours_;
    std::vector<std::vector<std::uint64_t>> scratch_;
    std::uint32_t spillAt_ = kMaxColourSpill;
    bool cleared_ = false; // every thread's sums are zero (a walk that stopped leaves them not)
};
