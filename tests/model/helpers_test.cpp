// The generator's sequence, rounding and the weight split.
#include "model/Generator.h"
#include "model/Rounding.h"
#include "model/WeightSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks three small numeric helpers that have to give exact results: the generator, rounding of
// halves to even, and the splitting of a colour weight into draws. The generator tests follow the
// seed from 0, since each draw advances it once whatever bound is asked for. The rounding tests
// cover plain rounding and the form that also checks a range. The weight tests compare the list of
// draws with the gathered form, which must describe the same drawing.
TEST(Generator, IsTheLinearCongruentialSequenceFromZero)
{
    Generator gen;
    EXPECT_EQ(gen.Random(0x80000000u), 0u); // seed 1: 2^31 · 1 >> 32
    EXPECT_EQ(gen.seed, 1u);
    gen.Random(7);
    EXPECT_EQ(gen.seed, 134775814u); // 1 · 134775813 + 1
    // The draw is the high half of n · seed.
    Generator g2;
    g2.seed = 0xFFFFFFFEu;
    // Unsigned arithmetic wraps modulo 2^32 just as the seed does, giving 4025415671 here. The
    // product with 1000 is taken in 64 bits, or its high half would be lost; the draw is 937.
    const std::uint32_t next = 0xFFFFFFFEu * 134775813u + 1u;
    EXPECT_EQ(g2.Random(1000), static_cast<std::uint32_t>((1000ull * next) >> 32));
}

TEST(Generator, StartUpDrawsGiveTheDefaultRotationSpeeds)
{
    Generator gen;
    // Only the number of these two draws matters, not their bound: they move the seed to where the
    // speeds are taken. The next values 154, 36 and 49 match the speeds 6.4, −5.4 and −4.1
    // expected in model_test.cpp, as (n − 90) / 10.
    gen.Random(10000);
    gen.Random(10000);
    EXPECT_EQ(gen.Random(180), 154u);
    EXPECT_EQ(gen.Random(180), 36u);
    EXPECT_EQ(gen.Random(180), 49u);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999999, 2}, {2.5000001, 3}, {254.99, 255}, {637.5, 638}, {510.5, 510}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
    }
}

TEST(Rounding, RangeCheckRejectsWhatCannotBeAnIndex)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A marker value: a rejected input must leave the output as it was, so 42 has to survive every
    // turn of the loop.
    std::int64_t out = 42;
    // The range applies to the rounded value: −0.6 goes to −1 and 511.5 to the even 512, both
    // outside 0..511, while −0.5 below rounds to 0 and is accepted.
    for (double v : {inf, -inf, nan, 1e300, -0.6, 511.5, 512.0}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(RoundHalfEvenInRange(v, 0, 511, out));
        EXPECT_EQ(out, 42);
    }
    EXPECT_TRUE(RoundHalfEvenInRange(-0.5, 0, 511, out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(RoundHalfEvenInRange(511.49, 0, 511, out));
    EXPECT_EQ(out, 511);
}

TEST(WeightSplit, SplitsWeightsAboveOneIntoSeveralDraws)
{
    // The largest channel sets the number of draws: 2.5 is used up as 1, 1 and 0.5, while 0.3 goes
    // entirely into the first draw and adds 0 to the later ones.
    const struct {
        const char* name;
        RGB w;
        std::vector<RGB> draws;
    } cases[] = {
        {"mixed", {2.5, 0.3, 0.0}, {{1.0, 0.3, 0.0}, {1.0, 0.0, 0.0}, {0.5, 0.0, 0.0}}},
        {"all zero", {0.0, 0.0, 0.0}, {}},
        {"exactly one", {1.0, 1.0, 1.0}, {{1.0, 1.0, 1.0}}},
        {"all negative", {-1.0, -0.5, 0.0}, {}},
        {"negative rides on the first draw", {1.5, -0.25, 0.0}, {{1.0, -0.25, 0.0}, {0.5, 0.0, 0.0}}},
        {"not a number is no weight", {std::nan(""), 0.5, 0.0}, {{0.0, 0.5, 0.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RGB> draws = WeightSplit(c.w);
        // Fatal on purpose, because the loop below indexes both lists by the same i.
        ASSERT_EQ(draws.size(), c.draws.size());
        for (size_t i = 0; i < draws.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_DOUBLE_EQ(draws[i][ch], c.draws[i][ch]) << "draw " << i << " channel " << ch;
    }
}

TEST(WeightSplit, HugeWeightsAreBoundedWhereMoreDrawsCannotChangeAPicture)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 255 needs exactly 255 full draws; 256, 1e9 and infinity must stop at the same number.
    // Without the bound an infinite weight would never be used up.
    for (double w : {255.0, 256.0, 1e9, inf}) {
        SCOPED_TRACE(w);
        const std::vector<RGB> draws = WeightSplit({w, 0.5, 0.0});
        ASSERT_EQ(draws.size(), 255u);
        EXPECT_EQ(draws.front()[1], 0.5);
        EXPECT_EQ(draws.back()[0], 1.0);
    }
}

// The whole draws and the part of each channel are the weight split's draws
// gathered: a drawing of n full copies and the part adds what the split adds.
TEST(WeightSplit, GatheredCopiesCountTheFullDrawsAndKeepThePart)
{
    const struct {
        const char* name;
        RGB w;
        std::array<int, 3> whole;
        RGB part;
        int draws;
    } cases[] = {
        {"mixed", {2.5, 0.3, 0.0}, {2, 0, 0}, {0.5, 0.3, 0.0}, 3},
        {"exactly one is a full draw", {1.0, 3.0, 0.0}, {1, 3, 0}, {0.0, 0.0, 0.0}, 3},
        {"negative rides as a part", {1.5, -0.25, 0.0}, {1, 0, 0}, {0.5, -0.25, 0.0}, 2},
        {"bounded at 255 full draws", {1e9, 254.5, 0.5}, {255, 254, 0}, {0.0, 0.5, 0.5}, 255},
        {"nothing to draw", {0.0, -1.0, 0.0}, {0, 0, 0}, {0.0, 0.0, 0.0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GatheredCopies g = GatherCopies(c.w);
        EXPECT_EQ(g.whole, c.whole);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_DOUBLE_EQ(g.part[ch], c.part[ch]) << "channel " << ch;
        EXPECT_EQ(g.draws, c.draws);
        // Ties the two forms together: for 254.5 the 254 whole draws and the part of 0.5 make 255,
        // the length of the split's list.
        EXPECT_EQ(g.draws, static_cast<int>(WeightSplit(c.w).size()));
    }
}

} // namespace
