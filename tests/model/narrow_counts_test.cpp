// Counts kept a byte a count in each thread, below the walk: bytes that wrap
// while two threads add to the same counts, points taken back, and counts
// near 2^32, which the walk's tests cannot reach in any reasonable time
// (the walk's own counts are checked against the single chain in
// random_walk_test.cpp and shared_walk_test.cpp).
#include "model/NarrowHitAccumulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();

// Adds `times` points at each of `indices` through one thread's sink,
// checking it as the walk's loop does between its pieces of steps.
void Count(NarrowCounter sink, const std::vector<std::uint32_t>& indices, int times)
{
    for (int t = 0; t < times; ++t) {
        for (std::uint32_t i : indices)
            sink.Add(i, 0);
        sink.Check();
    }
}

} // namespace

TEST(NarrowCounts, BytesThatWrapReachTheTotalWhateverTheThread)
{
    // Two threads add to the same counts at once, so both add wrapped bytes
    // into the same totals; one count gets exactly 256 points a thread (its
    // bytes end at zero), one 255 (they never wrap), and one 600 between two
    // checks (two wraps noted before the check).
    std::vector<std::uint32_t> total(9, 0u);
    NarrowHitAccumulator acc;
    acc.Attach(&total);
    acc.Prepare(2, true);
    const std::vector<std::uint32_t> where = {0, 3, 3, 8};
    std::thread other([&] { Count(acc.SinkFor(1), where, 70001); });
    Count(acc.SinkFor(0), where, 50000);
    other.join();
    NarrowCounter exact = acc.SinkFor(0);
    Count(exact, {5}, 256);
    Count(acc.SinkFor(1), {5, 6}, 256);
    Count(acc.SinkFor(1), std::vector<std::uint32_t>(600, 2), 1);
    Count(acc.SinkFor(0), {7}, 255);
    // Chunks taken back after the threads have stopped.
    exact.Remove(0, 0);
    exact.Remove(7, 0);
    acc.Fold(true);
    EXPECT_EQ(total, (std::vector<std::uint32_t>{120000, 0, 600, 240002, 0, 512, 256, 254, 120001}));

    // The next segment starts from these counts with cleared bytes.
    acc.Prepare(2, false);
    Count(acc.SinkFor(1), {1, 5}, 300);
    acc.Fold(false);
    EXPECT_EQ(total[1], 300u);
    EXPECT_EQ(total[5], 812u);
    EXPECT_EQ(total[0], 120000u);
}

TEST(NarrowCounts, CountsNearTheLargestSaturateExactlyAsTheDirectCountsDo)
{
    // A walk that goes on from saved counts that the next 2^31 points could
    // carry past 2^32 − 1.
    std::vector<std::uint32_t> total(6, 0u);
    total[0] = kMost - 2;         // passes the largest: stays there
    total[1] = kMost;             // already saturated: a removal of a point
                                  // added in this segment keeps it there
    total[2] = (1u << 31) + 7;    // at or above 2^31, stays below the largest
    total[3] = (1u << 31) - 1;    // the largest count not noted at the start
    total[4] = kMost - 300;       // wrapped bytes carry it past the largest
    NarrowHitAccumulator acc;
    acc.Attach(&total);
    acc.Prepare(1, false);
    Count(acc.SinkFor(0), {0, 1, 2, 3}, 10);
    Count(acc.SinkFor(0), {4}, 700);
    NarrowCounter sink = acc.SinkFor(0);
    sink.Remove(1, 0);
    sink.Remove(2, 0);
    sink.Remove(2, 0);
    sink.Remove(3, 0);
    acc.Fold(false);
    EXPECT_EQ(total, (std::vector<std::uint32_t>{kMost, kMost, (1u << 31) + 15, (1u << 31) + 8, kMost, 0}));

    // Saturated counts are noted again at the next segment's start.
    acc.Prepare(1, false);
    Count(acc.SinkFor(0), {0, 4, 5}, 1000);
    acc.Fold(false);
    EXPECT_EQ(total[0], kMost);
    EXPECT_EQ(total[4], kMost);
    EXPECT_EQ(total[5], 1000u);
}
