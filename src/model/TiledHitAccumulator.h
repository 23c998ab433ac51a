// The walk's counts for pictures far larger than the caches: accumulation
// policies of the chunked walk (ChunkedWalk.h) over tiled counting
// (TiledCounts.h), for the grey counts and for the frame colours' planes of
// counts, one a map. They give exactly HitAccumulator's and
// MapPlaneAccumulator's counts, saturation included, and keep no counts per
// thread: all threads add into the total, tile by tile, and each keeps only
// its buckets (about a byte a count, touched where points fall).
#pragma once

#include "TiledCounts.h"

#include <cstdint>
#include <vector>

class TiledHitAccumulator {
public:
    using Sink = TiledCounter;

    // The total to count into, before each walk: all zero, or the counts of
    // the walk's points so far when it goes on from a saved position.
    void Attach(std::vector<std::uint32_t>* total);

    void Prepare(int threads, bool firstSegment);
    Sink SinkFor(int thread) { return buckets_[static_cast<std::size_t>(thread)].Sink(); }
    // A thread's last points into the total, on that thread, as it finishes
    // its part of a segment.
    void ThreadDone(int thread) { buckets_[static_cast<std::size_t>(thread)].FlushAll(); }
    // After each segment: what the rewalked chunks left in the buckets, then
    // the total complete and saturated.
    void Fold(bool firstSegment);

private:
    std::vector<std::uint32_t>* total_ = nullptr;
    bool fresh_ = true; // no segment of this walk has run yet
    int threads_ = 0;   // of the segment under way
    SharedTiles tiles_;
    std::vector<TileBuckets> buckets_;
};

// The hit sink of the tiled planes: plane `map` starts at map · stride.
struct TiledPlaneCounter {
    static constexpr long long kStepsBetweenChecks = TiledCounter::kStepsBetweenChecks;

    TiledCounter counts;
    std::uint32_t stride; // R·R + 1

    void Add(std::uint32_t pixel, std::uint32_t map) { counts.Add(map * stride + pixel, 0); }
    void Remove(std::uint32_t pixel, std::uint32_t map) { counts.Remove(map * stride + pixel, 0); }
    void Check() { counts.Check(); }
};

// The planes of counts, one a map, tiled as one array.
class TiledPlaneAccumulator : public TiledHitAccumulator {
public:
    using Sink = TiledPlaneCounter;

    // The total: nmaps planes of `stride` counts, all zero (or a walk's so
    // far); REQUIRES: fewer than 2^32 counts in all.
    void Attach(std::vector<std::uint32_t>* total, std::uint32_t stride)
    {
        TiledHitAccumulator::Attach(total);
        stride_ = stride;
    }
    Sink SinkFor(int thread) { return {TiledHitAccumulator::SinkFor(thread), stride_}; }

private:
    std::uint32_t stride_ = 0;
};
