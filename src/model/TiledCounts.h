// Counting a walk's points tile by tile, for counts far larger than the
// caches.
//
// At print sizes the counts (4 bytes a pixel: 1 GiB at 16384 x 16384) lie
// far outside the caches, and a count incremented at a random pixel costs a
// trip to memory for every point: a line read, and later written back. Here
// each thread first drops its points into buckets, one a tile of 2^16
// counts (256 KiB, which a core's second-level cache holds), each point as
// its 16-bit offset in the tile. A full bucket is added into its tile in one
// go, so the tile's lines come from memory once for thousands of points, and
// a bucket itself is written and read in order.
//
// Threads share one set of counts (`SharedTiles`): a bucket is added into its
// tile under that tile's lock, so no thread needs counts of its own.
//
// Exactness. The counts are 32-bit and wrap; a walk adds at most 2^31 points
// between two calls of `Settle` (a segment of the chunked walk, ChunkedWalk.h).
// At `Begin`, every tile with a count of 2^31 or more moves to 64-bit counts
// of its own ("wide"); every other count then stays below 2^32 whatever the
// segment adds, so its wrapping sum of adds and removes is exact in any
// order. `Settle` puts the wide counts back, saturated at 2^32 − 1. So the
// counts are exactly min(points, 2^32 − 1), as the direct counting keeps
// them (HitAccumulator.h).
//
// Threads: AddBucket may run on several threads at once; Begin, Remove and
// Settle only while no other thread adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

constexpr int kTileBits = 16;   // 2^16 counts a tile
constexpr int kBucketBits = 15; // 2^15 points a tile's bucket
constexpr std::uint32_t kBucketCapacity = 1u << kBucketBits;
// The walk's loop checks for full buckets every so many steps (of at most 16
// points each), so a bucket has room for that many points beyond its
// capacity.
constexpr long long kStepsBetweenBucketChecks = 64;
constexpr std::uint32_t kBucketSlack = 16 * kStepsBetweenBucketChecks;
constexpr std::size_t kBucketStride = kBucketCapacity + kBucketSlack;

// The counts every thread adds into, tile by tile.
class SharedTiles {
public:
    // Counts into `counts` (`n` of them, kept by the caller until the next
    // Attach). REQUIRES: 1 ≤ n ≤ 2^32.
    void Attach(std::uint32_t* counts, std::size_t n);

    std::size_t Tiles() const { return tiles_; }

    // Before the points of a segment: tiles whose counts may reach 2^32 in
    // it go wide. `fresh`: every count is zero (nothing to look at).
    void Begin(bool fresh);

    // Adds one point at tile · 2^16 + offsets[i] for each of the `n` offsets.
    void AddBucket(std::size_t tile, const std::uint16_t* offsets, std::uint32_t n);

    // Takes back one point at `index` (a walk undoing a chunk).
    void Remove(std::size_t index);

    // The wide tiles' counts, saturated, back into the 32-bit counts.
    void Settle();

private:
    std::uint32_t* counts_ = nullptr;
    std::size_t size_ = 0;
    std::size_t tiles_ = 0;
    std::unique_ptr<std::mutex[]> locks_;
    std::vector<std::unique_ptr<std::uint64_t[]>> wide_; // empty for a 32-bit tile
};

class TileBuckets;

// The hit sink of tiled counting (see WalkChain.h): a point goes into its
// tile's bucket; full buckets go into the shared counts at Check(), which
// must come at least every kStepsBetweenChecks steps of at most 16 points
// (a sink built on this one forwards both).
struct TiledCounter {
    static constexpr long long kStepsBetweenChecks = kStepsBetweenBucketChecks;

    std::uint16_t* entries; // kBucketStride a tile
    std::uint32_t* fill;    // points in each tile's bucket
    TileBuckets* owner;
    SharedTiles* tiles;
    std::uint32_t filled = 0; // the fill counts since the last check, or-ed

    void Add(std::uint32_t pixel, std::uint32_t /*map*/);
    void Remove(std::uint32_t pixel, std::uint32_t /*map*/) { tiles->Remove(pixel); }
    // Full buckets into the shared counts; called by the walk's loop.
    void Check();
};

// One thread's buckets. Memory: about a byte a count (2^15 + 1024 16-bit
// offsets a tile of 2^16 counts), reserved once and touched only where points fall
// (a bucket's pages are taken from the system when first written), kept
// from walk to walk.
class TileBuckets {
public:
    // Empty buckets for `tiles`' tiles (kept by the caller).
    void Prepare(SharedTiles* tiles);
    TiledCounter Sink() { return {entries_.get(), fill_.data(), this, tiles_}; }

    // One tile's bucket, every full one, or all, into the shared counts.
    void Flush(std::uint32_t tile);
    void FlushFull();
    void FlushAll();

private:
    SharedTiles* tiles_ = nullptr;
    std::size_t reserved_ = 0; // tiles the entries have room for
    std::unique_ptr<std::uint16_t[]> entries_;
    std::vector<std::uint32_t> fill_;
};

inline void TiledCounter::Add(std::uint32_t pixel, std::uint32_t /*map*/)
{
    const std::uint32_t tile = pixel >> kTileBits;
    const std::uint32_t n = fill[tile] + 1;
    entries[std::size_t{tile} * kBucketStride + n - 1] = static_cast<std::uint16_t>(pixel); // the offset in the tile
    fill[tile] = n;
    // Below the capacity (a power of two) the or-ed counts stay below it.
    filled |= n;
}

inline void TiledCounter::Check()
{
    if (filled >= kBucketCapacity)
        owner->FlushFull();
    filled = 0;
}
