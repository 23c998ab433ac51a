#include "TiledCounts.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

constexpr std::size_t kTileCounts = std::size_t{1} << kTileBits;
// A count at or above this may pass 2^32 − 1 within one segment's 2^31 points.
constexpr std::uint32_t kWideFrom = 1u << 31;

} // namespace

void SharedTiles::Attach(std::uint32_t* counts, std::size_t n)
{
    assert(n >= 1 && n <= (std::size_t{1} << 32) && "SharedTiles::Attach: 1 .. 2^32 counts");
    const std::size_t tiles = (n + kTileCounts - 1) >> kTileBits;
    if (tiles != tiles_) {
        locks_ = std::make_unique<std::mutex[]>(tiles);
        tiles_ = tiles;
    }
    wide_.clear();
    wide_.resize(tiles);
    counts_ = counts;
    size_ = n;
}

void SharedTiles::Begin(bool fresh)
{
    if (fresh)
        return;
    for (std::size_t t = 0; t < tiles_; ++t) {
        const std::size_t first = t << kTileBits;
        const std::size_t last = std::min(size_, first + kTileCounts);
        if (wide_[t] || std::all_of(counts_ + first, counts_ + last, [](std::uint32_t c) { return c < kWideFrom; }))
            continue;
        wide_[t] = std::make_unique<std::uint64_t[]>(kTileCounts);
        std::copy(counts_ + first, counts_ + last, wide_[t].get());
    }
}

namespace {

// ++base[offsets[i]] for each i < n. The tile's lines mostly come from
// memory on their first increment of a bucket; asking for them a few dozen
// points ahead keeps many such fetches in flight.
template <class Count>
void IncrementAll(Count* base, const std::uint16_t* offsets, std::uint32_t n)
{
    constexpr std::uint32_t kAhead = 32;
    std::uint32_t i = 0;
    for (; i + kAhead < n; ++i) {
#if defined(__GNUC__)
        __builtin_prefetch(base + offsets[i + kAhead], 1);
#endif
        ++base[offsets[i]];
    }
    for (; i < n; ++i)
        ++base[offsets[i]];
}

} // namespace

void SharedTiles::AddBucket(std::size_t tile, const std::uint16_t* offsets, std::uint32_t n)
{
    assert(tile < tiles_ && "SharedTiles::AddBucket: no such tile");
    const std::lock_guard<std::mutex> hold(locks_[tile]);
    if (std::uint64_t* wide = wide_[tile].get()) {
        IncrementAll(wide, offsets, n);
        return;
    }
    // The last tile may be short: its offsets all lie below the counts' end,
    // since they came from indices that do.
    IncrementAll(counts_ + (tile << kTileBits), offsets, n);
}

void SharedTiles::Remove(std::size_t index)
{
    assert(index < size_ && "SharedTiles::Remove: no such count");
    if (std::uint64_t* wide = wide_[index >> kTileBits].get())
        --wide[index & (kTileCounts - 1)];
    else
        --counts_[index];
}

void SharedTiles::Settle()
{
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t t = 0; t < tiles_; ++t) {
        if (!wide_[t])
            continue;
        const std::size_t first = t << kTileBits;
        const std::size_t last = std::min(size_, first + kTileCounts);
        for (std::size_t i = first; i < last; ++i)
            counts_[i] = static_cast<std::uint32_t>(std::min(wide_[t][i - first], kMost));
        wide_[t].reset();
    }
}

void TileBuckets::Prepare(SharedTiles* tiles)
{
    tiles_ = tiles;
    const std::size_t n = tiles->Tiles();
    if (n > reserved_) {
        // Not value-initialised: untouched pages cost no memory.
        entries_.reset(new std::uint16_t[n * kBucketStride]);
        reserved_ = n;
    }
    fill_.assign(n, 0u);
}

void TileBuckets::Flush(std::uint32_t tile)
{
    const std::uint32_t n = fill_[tile];
    assert(n <= kBucketStride && "TileBuckets: a bucket overflowed, its sink was not checked in time");
    if (n == 0)
        return;
    tiles_->AddBucket(tile, entries_.get() + std::size_t{tile} * kBucketStride, n);
    fill_[tile] = 0;
}

void TileBuckets::FlushFull()
{
    for (std::uint32_t t = 0; t < fill_.size(); ++t)
        if (fill_[t] >= kBucketCapacity)
            Flush(t);
}

void TileBuckets::FlushAll()
{
    for (std::uint32_t t = 0; t < fill_.size(); ++t)
        Flush(t);
}
