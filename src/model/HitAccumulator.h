// The grey walk's counts, summed by the threads of a chunked walk
// (ChunkedWalk.h) and folded segment by segment into a total that saturates
// at 2^32 − 1. Its own module so that other accumulations (ColourAccumulator.h)
// can build on it without including the walk.
#pragma once

#include "WalkChain.h"

#include <cstdint>
#include <span>
#include <vector>

// total[i] := min(total[i] + part[i], 2^32 − 1).
void AddSaturating(std::span<std::uint32_t> total, std::span<const std::uint32_t> part);

// The grey walk's counts: `total` (R·R + 1 entries, the last the discard
// slot) is the saturating result; threads other than the first count into
// scratch buffers owned by the accumulator and kept from walk to walk.
class HitAccumulator {
public:
    using Sink = HitCounter;

    // The total to count into, before each walk. REQUIRES: all zero.
    void Attach(std::vector<std::uint32_t>* total) { total_ = total; }

    // Before each segment: zeroed counts for `threads` sinks.
    void Prepare(int threads, bool firstSegment);
    Sink SinkFor(int thread) { return {buffers_[static_cast<std::size_t>(thread)]}; }
    // After each segment: its counts (fewer than 2^32 points) into the total.
    void Fold(bool firstSegment);

private:
    std::vector<std::uint32_t>* total_ = nullptr;
    std::vector<std::vector<std::uint32_t>> scratch_;
    std::vector<std::uint32_t*> buffers_;
};
