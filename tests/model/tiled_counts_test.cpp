// Tiled counting below the walk: what a bucket adds, what a removal takes
// back, and counts near 2^32, which the walk's tests cannot reach in any
// reasonable time (the walk's own counts are checked against the single
// chain in random_walk_test.cpp and shared_walk_test.cpp).
#include "model/TiledCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kTile = std::size_t{1} << kTileBits;

// Adds `times` points at each of `indices` through one thread's buckets.
void Count(TileBuckets& buckets, const std::vector<std::uint32_t>& indices, int times)
{
    TiledCounter sink = buckets.Sink();
    for (int t = 0; t < times; ++t) {
        for (std::uint32_t i : indices)
            sink.Add(i, 0);
        sink.Check(); // as the walk's loop does between its pieces of steps
    }
    buckets.FlushAll();
}

} // namespace

TEST(TiledCounts, BucketsAddEveryPointIntoItsTileWhateverTheThread)
{
    // Three tiles, the last one short; buckets fill and flush many times,
    // and two threads add into the same tiles at once.
    std::vector<std::uint32_t> counts(2 * kTile + 5, 0u);
    SharedTiles tiles;
    tiles.Attach(counts.data(), counts.size());
    ASSERT_EQ(tiles.Tiles(), 3u);
    tiles.Begin(true);
    const std::vector<std::uint32_t> where = {0, 1, 65535, 65536, 131071, 131072, 131076};
    TileBuckets a, b;
    a.Prepare(&tiles);
    b.Prepare(&tiles);
    std::thread other([&] { Count(b, where, 70001); });
    Count(a, where, 50000);
    other.join();
    tiles.Settle();
    std::vector<std::uint32_t> expected(counts.size(), 0u);
    for (std::uint32_t i : where)
        expected[i] = 120001;
    EXPECT_EQ(counts, expected);
}

TEST(TiledCounts, CountsNearTheLargestSaturateExactlyAsTheDirectCountsDo)
{
    // A walk that goes on from saved counts: tile 0 holds counts that the
    // next 2^31 points could carry past 2^32 − 1, tile 1 does not.
    std::vector<std::uint32_t> counts(2 * kTile, 0u);
    counts[3] = kMost - 2;         // passes the largest: stays there
    counts[4] = kMost;             // already saturated: a removal of a point
                                   // added in this segment keeps it there
    counts[5] = (1u << 31) + 7;    // a wide count that stays below the largest
    counts[kTile + 9] = (1u << 31) - 1; // the largest count that stays 32-bit
    SharedTiles tiles;
    tiles.Attach(counts.data(), counts.size());
    tiles.Begin(false);

    TileBuckets buckets;
    buckets.Prepare(&tiles);
    Count(buckets, {3, 4, 5, static_cast<std::uint32_t>(kTile + 9)}, 10);
    // Chunks taken back: removals after their points were added.
    tiles.Remove(4);
    tiles.Remove(5);
    tiles.Remove(5);
    tiles.Remove(kTile + 9);
    tiles.Settle();

    EXPECT_EQ(counts[3], kMost);
    EXPECT_EQ(counts[4], kMost);
    EXPECT_EQ(counts[5], (1u << 31) + 15);
    EXPECT_EQ(counts[kTile + 9], (1u << 31) + 8);

    // After Settle the tile is 32-bit again until the next Begin looks.
    tiles.Begin(false);
    Count(buckets, {3}, 1);
    tiles.Settle();
    EXPECT_EQ(counts[3], kMost);
}
