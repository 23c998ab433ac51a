/*
 * Checks the raster helpers of the fit against results found in a simpler way. The distance
 * transform is compared pixel by pixel with a brute-force search, the overlap score with counts
 * taken by hand from shifted blocks, and resampling with the mean grey of its input. Sets are flat
 * arrays of size * size entries, with pixel (r, c) at r * size + c.
 */
#include "fit/FitRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Set = std::vector<std::uint8_t>;

// The plain definition: the nearest set pixel by looking at all of them.
std::vector<float> BruteDistance(const Set& set, int size)
{
    // The starting value doubles as the answer for an empty set. It exceeds any distance inside
    // the raster, whose diagonal is below 1.4143 * size.
    std::vector<float> d(set.size(), 2.0f * float(size));
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            for (int r2 = 0; r2 < size; ++r2)
                for (int c2 = 0; c2 < size; ++c2)
                    if (set[std::size_t(r2 * size + c2)])
                        d[std::size_t(r * size + c)] = std::min(
                            d[std::size_t(r * size + c)], float(std::hypot(double(r - r2), double(c - c2))));
    return d;
}

// The fixed seed makes a failure repeatable. The pattern may still differ between standard
// libraries, so no expected value is tied to it.
Set RandomSet(int size, double density, unsigned seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution lit(density);
    Set s(std::size_t(size * size));
    for (auto& v : s)
        v = lit(random) ? 1 : 0;
    return s;
}

// r0 + side and c0 + side must not exceed size: nothing is clipped, and a column past the edge
// would land in the next row.
Set Square(int size, int r0, int c0, int side)
{
    Set s(std::size_t(size * size), 0);
    for (int r = r0; r < r0 + side; ++r)
        for (int c = c0; c < c0 + side; ++c)
            s[std::size_t(r * size + c)] = 1;
    return s;
}

TEST(DistanceToSet, MatchesTheBruteForceDefinition)
{
    struct Case {
        const char* name;
        int size;
        Set set;
    };
    Set corner(49, 0);
    corner[0] = 1;
    Set oneRight(25 * 25, 0);
    oneRight[24 * 25 + 24] = 1;
    const Case cases[] = {
        {"one pixel in a corner", 7, corner},
        {"one pixel at the far corner", 25, oneRight},
        {"sparse dust", 23, RandomSet(23, 0.02, 1)},
        {"dense noise", 16, RandomSet(16, 0.5, 2)},
        {"a block", 20, Square(20, 5, 8, 6)},
        {"every pixel", 9, Set(81, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> fast = DistanceToSet(c.set, c.size);
        const std::vector<float> slow = BruteDistance(c.set, c.size);
        for (std::size_t i = 0; i < fast.size(); ++i)
            ASSERT_NEAR(fast[i], slow[i], 1e-3) << "pixel " << i;
    }
}

TEST(DistanceToSet, AnEmptySetIsFartherThanAnyPixel)
{
    // 2 * 10 = 20, while the two farthest pixels are 9 * sqrt(2) = 12.73 apart.
    for (float d : DistanceToSet(Set(100, 0), 10))
        EXPECT_EQ(d, 20.0f);
}

TEST(TolerantOverlap, CountsNearMissesOnlyWithinTheTolerance)
{
    const int n = 32;
    const Set block = Square(n, 8, 8, 12);
    struct Case {
        const char* name;
        Set other;
        double tolerance;
        // Shared pixels plus near misses, over the union. Three columns over, 12 x 9 = 108 pixels
        // are shared and the union is 12 x 15 = 180; a tolerance of one pixel adds a column of 12
        // on either side, so (108 + 24) / 180 = 0.7333.
        double expected;
    };
    // One column over: 12 x 13 union, 12 x 11 overlap.
    const Case cases[] = {
        {"identical", block, 0.0, 1.0},
        {"one pixel over, plain IoU", Square(n, 8, 9, 12), 0.0, 132.0 / 156.0},
        {"one pixel over, within one pixel", Square(n, 8, 9, 12), 1.0, 1.0},
        {"three pixels over, within one pixel", Square(n, 8, 11, 12), 1.0, (108.0 + 24.0) / 180.0},
        {"disjoint", Square(n, 24, 24, 4), 1.0, 0.0},
        {"nothing drawn", Set(std::size_t(n * n), 0), 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TolerantOverlap(block, c.other, n, c.tolerance), c.expected, 1e-9);
        EXPECT_NEAR(TolerantOverlap(c.other, block, n, c.tolerance), c.expected, 1e-9) << "not symmetric";
    }
    // Two empty sets have an empty union, so the result is set to 1 where the ratio would be 0 /
    // 0.
    EXPECT_EQ(TolerantOverlap(Set(16, 0), Set(16, 0), 4, 1.0), 1.0);
}

TEST(ResampleRaster, KeepsTheMeanGreyAtAnyRatio)
{
    FitRaster r = BlankRaster(30);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> grey(0.0f, 1.0f);
    for (float& v : r.value)
        v = grey(random);
    double mean = 0.0;
    for (float v : r.value)
        mean += v / 900.0;
    // Sizes below, equal to and above 30, mostly at ratios that are not whole. At 7, merely
    // picking 49 of the 900 greys would miss the mean, so the others have to contribute too.
    for (int size : {7, 16, 30, 64, 101}) {
        SCOPED_TRACE(size);
        const FitRaster out = ResampleRaster(r, size);
        ASSERT_EQ(out.value.size(), std::size_t(size * size));
        double m = 0.0;
        for (float v : out.value)
            m += v / double(size * size);
        EXPECT_NEAR(m, mean, 1e-4);
    }
}

} // namespace
