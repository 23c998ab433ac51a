// The walk's counts kept a byte a count in each thread.
//
// Where a thread's 32-bit counts no longer stay in the caches (from 1024 x
// 1024 counts on, and the frame colours' planes, one a map), a byte a count
// takes a quarter of the room: at 4096 x 4096, 16 MiB a thread instead of
// 64, which the last-level cache holds. A point is one byte incremented in
// the thread's own counts; when a byte wraps from 255 to 0, its 256 points
// go into the total at once, atomically, as other threads may add to the
// same count. After each segment every thread's bytes are added into the
// total and cleared.
//
// A point taken back (a chunk walked again from the true point, which the
// walk does after its threads have stopped, see ChunkedWalk.h) comes off
// the total itself, so a thread's bytes only ever count up.
//
// Exactness. The total's counts are 32-bit and saturate at 2^32 − 1
// (HitAccumulator.h); a segment adds fewer than 2^31 points. While the
// segment runs, the total's counts are added to and taken from modulo 2^32:
// a count below 2^31 at the segment's start ends below 2^32, so its
// wrapping sum is exact. The few counts at or above 2^31 are noted at the
// segment's start and saturated at its end from what the segment added
// (which is below 2^31, so the wrapped difference is that number itself).
// The result is exactly HitAccumulator's.
//
// Memory: the total (4 bytes a count) and a byte a count a thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The hit sink of the narrow counts (see WalkChain.h). A byte that wraps
// notes its count; Check, which the walk's loop calls at least every
// kStepsBetweenChecks steps of at most 16 points, adds the noted counts'
// 256 points into the total. A locked add among the steps would wait for
// every store before it, each time.
struct NarrowCounter {
    static constexpr long long kStepsBetweenChecks = 64;
    static constexpr std::size_t kMostWrapped = 16 * kStepsBetweenChecks;

    std::uint8_t* counts;   // this thread's, a byte a count
    std::uint32_t* total;   // shared by the threads
    std::uint32_t* wrapped; // kMostWrapped counts whose byte wrapped since the last check
    std::uint32_t nwrapped = 0;

    void Add(std::uint32_t pixel, std::uint32_t /*map*/)
    {
        const auto n = static_cast<std::uint8_t>(counts[pixel] + 1);
        counts[pixel] = n;
        if (n == 0) [[unlikely]]
            wrapped[nwrapped++] = pixel;
    }
    // Only while no thread walks.
    void Remove(std::uint32_t pixel, std::uint32_t /*map*/) { --total[pixel]; }
    void Check()
    {
        for (std::uint32_t i = 0; i < nwrapped; ++i)
            std::atomic_ref<std::uint32_t>(total[wrapped[i]]).fetch_add(256, std::memory_order_relaxed);
        nwrapped = 0;
    }
};

// The accumulation policy of RunChunkedWalk for NarrowCounter.
class NarrowHitAccumulator {
public:
    using Sink = NarrowCounter;

    // The total to count into, before each walk: all zero, or the counts of
    // the walk's points so far when it goes on from a saved position. Fewer
    // than 2^32 counts.
    void Attach(std::vector<std::uint32_t>* total);

    void Prepare(int threads, bool firstSegment);
    Sink SinkFor(int thread)
    {
        const auto t = static_cast<std::size_t>(thread);
        return {scratch_[t].data(), total_->data(), wrapped_[t].data()};
    }
    // After each segment: every thread's bytes into the total, saturated.
    void Fold(bool firstSegment);

private:
    std::vector<std::uint32_t>* total_ = nullptr;
    bool fresh_ = true;    // no segment of this walk has run yet
    bool cleared_ = false; // every thread's bytes are zero (a walk that stopped leaves them not)
    std::vector<std::vector<std::uint8_t>> scratch_;
    std::vector<std::vector<std::uint32_t>> wrapped_; // NarrowCounter::kMostWrapped a thread
    // Counts at 2^31 or more when the segment began: index, count.
    std::vector<std::pair<std::size_t, std::uint32_t>> high_;
};

// The sink of the frame colours' planes of counts, plane `map` at map · stride.
struct NarrowPlaneCounter {
    static constexpr long long kStepsBetweenChecks = NarrowCounter::kStepsBetweenChecks;

    NarrowCounter counts;
    std::uint32_t stride; // R·R + 1

    void Add(std::uint32_t pixel, std::uint32_t map) { counts.Add(map * stride + pixel, 0); }
    void Remove(std::uint32_t pixel, std::uint32_t map) { counts.Remove(map * stride + pixel, 0); }
    void Check() { counts.Check(); }
};

// The planes of counts, one a map, kept narrow as one array.
class NarrowPlaneAccumulator : public NarrowHitAccumulator {
public:
    using Sink = NarrowPlaneCounter;

    // The total: nmaps planes of `stride` counts (fewer than 2^32 in all).
    void Attach(std::vector<std::uint32_t>* total, std::uint32_t stride)
    {
        NarrowHitAccumulator::Attach(total);
        stride_ = stride;
    }
    Sink SinkFor(int thread) { return {NarrowHitAccumulator::SinkFor(thread), stride_}; }

private:
    std::uint32_t stride_ = 0;
};
