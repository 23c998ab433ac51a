// The random walk: its probabilities, the integer map choice, the hit counts
// (held against a plain transcription of the walk) and the grey picture.
#include "model/Generator.h"
#include "model/MapChooser.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "model/WalkProbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A map given by the first two rows of its matrix: x' = a·x + b·y + c,
// y' = d·x + e·y + f.
struct Affine {
    double a, b, c, d, e, f;
};

Matrix ToMatrix(const Affine& m)
{
    return Matrix{{{m.a, m.b, m.c}, {m.d, m.e, m.f}, {0.0, 0.0, 1.0}}};
}

// A map that sends every point to (x, y).
Affine Constant(double x, double y)
{
    return {0.0, 0.0, x, 0.0, 0.0, y};
}

// A model whose maps are the given ones (the placements are not needed by the
// walk, which reads only `map`).
std::unique_ptr<Model> SetOf(const std::vector<Affine>& maps, bool eqweights = false)
{
    auto model = std::make_unique<Model>();
    model->nframes = static_cast<int>(maps.size()) + 1;
    model->eqweights = eqweights;
    for (std::size_t k = 0; k < maps.size(); ++k)
        model->frames[k + 1].map = ToMatrix(maps[k]);
    return model;
}

std::unique_ptr<Model> DefaultSet()
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    return model;
}

// The walk as written down, kept plain on purpose: probabilities from the
// raw weights, u = r / 2^30, the floating-point scan, both coordinates from
// the old point, nearbyint and range tests on the rounded doubles.
struct Reference {
    std::vector<long long> hits = std::vector<long long>(512 * 512);
    long long points = 0;
};

Reference ReferenceWalk(const Model& model, Generator& gen, long long npoints)
{
    Reference ref;
    const int nmaps = model.nframes - 1;
    std::vector<double> prob(static_cast<std::size_t>(model.nframes));
    double sum = 0.0;
    for (int k = 1; k <= nmaps; ++k) {
        const Matrix& m = model.frames[k].map;
        double p = model.eqweights ? 1.0 / nmaps + 0.0001
                                   : std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]);
        prob[k] = p < 0.01 ? 0.01 : p;
        sum += prob[k];
    }
    for (int k = 1; k <= nmaps; ++k)
        prob[k] /= sum;
    if (nmaps >= 1)
        prob[nmaps] = 1.5;

    ref.points = npoints == 0 ? 1 : npoints;
    if (nmaps < 1)
        return ref;
    double x = 0.0, y = 0.0;
    for (long long i = 1; i <= ref.points; ++i) {
        double u = gen.Random(1073741824u) / 1073741824.0;
        int k = 1;
        while (k < nmaps && u > prob[k]) {
            u -= prob[k];
            ++k;
        }
        const Matrix& m = model.frames[k].map;
        const double nx = m[0][0] * x + m[0][1] * y + m[0][2];
        const double ny = m[1][0] * x + m[1][1] * y + m[1][2];
        x = nx;
        y = ny;
        const double px = std::nearbyint(512 * x);
        if (px >= 0 && px <= 511) {
            const double py = std::nearbyint(512 * y);
            if (py >= 0 && py <= 511 && i > 20)
                ++ref.hits[static_cast<std::size_t>(py) * 512 + static_cast<std::size_t>(px)];
        }
    }
    return ref;
}

long long TotalHits(const RandomWalk& walk)
{
    long long total = 0;
    for (std::uint32_t h : walk.Hits())
        total += h;
    return total;
}

// Runs the product's walk and the reference from the same generator state and
// expects the same counts, the same number of points and the same generator
// state afterwards.
void ExpectSameAsReference(Model& model, long long npoints, RandomWalk& walk, std::uint32_t seed = 0)
{
    Generator mine, theirs;
    mine.seed = theirs.seed = seed;
    const long long n = walk.Run(model, mine, npoints);
    const Reference ref = ReferenceWalk(model, theirs, npoints);
    EXPECT_EQ(n, ref.points);
    EXPECT_EQ(mine.seed, theirs.seed);
    long long differing = 0;
    for (std::size_t i = 0; i < ref.hits.size(); ++i)
        if (walk.Hits()[i] != static_cast<std::uint64_t>(ref.hits[i]))
            ++differing;
    EXPECT_EQ(differing, 0) << "pixels whose counts differ from the reference";
}

TEST(WalkProbs, DensityFollowsTheAreaWithFloorAndStop)
{
    // Areas 0.5, 0.25, 0 (degenerate: raised to 0.01) and 0.24: sum 1.
    auto model = SetOf({{0.5, 0, 0, 0, 1, 0}, {0.5, 0, 0, 0, -0.5, 0}, Constant(0.5, 0.5),
                        {0.4, 0.2, 0, 0.2, 0.7, 0}});
    model->frames[0].prob = 7.0; // the base frame is never chosen nor written
    ComputeWalkProbs(*model);
    EXPECT_DOUBLE_EQ(model->frames[1].prob, 0.5);
    EXPECT_DOUBLE_EQ(model->frames[2].prob, 0.25);
    EXPECT_DOUBLE_EQ(model->frames[3].prob, 0.01);
    EXPECT_EQ(model->frames[4].prob, 1.5);
    EXPECT_EQ(model->frames[0].prob, 7.0);
}

TEST(WalkProbs, WeightsPerFrameAreEqualWhateverTheArea)
{
    auto model = SetOf({{0.9, 0, 0, 0, 0.9, 0}, Constant(0, 0), {0.1, 0, 0, 0, 0.1, 0}}, true);
    ComputeWalkProbs(*model);
    EXPECT_DOUBLE_EQ(model->frames[1].prob, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(model->frames[2].prob, 1.0 / 3.0);
    EXPECT_EQ(model->frames[3].prob, 1.5);

    // Switching the mode changes the probabilities at the next computation.
    model->eqweights = false;
    ComputeWalkProbs(*model);
    EXPECT_DOUBLE_EQ(model->frames[1].prob, 0.81 / (0.81 + 0.01 + 0.01));
}

TEST(WalkProbs, ManyEqualMapsAllGetTheFloor)
{
    // 200 maps: 1/200 + 0.0001 is below 0.01, so every raw weight is 0.01.
    auto model = SetOf(std::vector<Affine>(200, Affine{0.5, 0, 0, 0, 0.5, 0}), true);
    ComputeWalkProbs(*model);
    EXPECT_NEAR(model->frames[1].prob, 1.0 / 200, 1e-15);
    for (int k = 2; k < 200; ++k)
        EXPECT_EQ(model->frames[k].prob, model->frames[1].prob) << k;
}

TEST(WalkProbs, OneMapStopsAtOnceAndNoMapWritesNothing)
{
    auto one = SetOf({{0.5, 0, 0, 0, 0.5, 0}});
    ComputeWalkProbs(*one);
    EXPECT_EQ(one->frames[1].prob, 1.5);

    auto none = SetOf({});
    none->frames[0].prob = 7.0;
    none->frames[1].prob = 7.0; // a slot past the set
    ComputeWalkProbs(*none);
    EXPECT_EQ(none->frames[0].prob, 7.0);
    EXPECT_EQ(none->frames[1].prob, 7.0);
}

TEST(Generator, ADrawOfTwoToTheThirtyIsTheSeedShiftedByTwo)
{
    // The high half of 2^30 · seed is seed >> 2: the walk's draw needs no product.
    Generator gen;
    std::mt19937 pick(5);
    for (int i = 0; i < 1000; ++i) {
        gen.seed = i < 4 ? std::uint32_t{0xFFFFFFFCu} + i : pick();
        Generator next = gen;
        next.Random(1);
        EXPECT_EQ(gen.Random(MapChooser::kDrawRange), next.seed >> 2);
    }
}

// Probability tables for the chooser, from the walk's own computation and
// made-up ones that stress it.
struct ProbCase {
    const char* name;
    std::vector<double> probs;
};

std::vector<ProbCase> ProbCases()
{
    auto fromModel = [](Model& m) {
        ComputeWalkProbs(m);
        std::vector<double> p;
        for (int k = 1; k < m.nframes; ++k)
            p.push_back(m.frames[k].prob);
        return p;
    };
    auto dflt = DefaultSet();
    auto eq = DefaultSet();
    eq->eqweights = true;
    auto fern = SetOf({{0, 0, 0, 0, 0.16, 0},
                       {0.85, 0.04, 0, -0.04, 0.85, 0.1},
                       {0.2, -0.26, 0, 0.23, 0.22, 0.1},
                       {-0.15, 0.28, 0, 0.26, 0.24, 0.03}});
    // One very large map among tiny ones: many thresholds share a bucket.
    std::vector<Affine> crowd(60, Constant(0.5, 0.5));
    crowd[30] = {1000, 0, 0, 0, 1000, 0};
    auto crowded = SetOf(crowd);
    std::vector<double> randomSet;
    std::mt19937_64 rng(11);
    for (int k = 0; k < 300; ++k)
        randomSet.push_back(std::uniform_real_distribution<double>(0.0001, 0.01)(rng));
    double sum = 0.0;
    for (double p : randomSet)
        sum += p;
    for (double& p : randomSet)
        p /= sum;
    randomSet.back() = 1.5;

    return {
        {"default density", fromModel(*dflt)},
        {"default weights per frame", fromModel(*eq)},
        {"fern", fromModel(*fern)},
        {"crowded buckets", fromModel(*crowded)},
        {"300 random maps", randomSet},
        {"one map", {1.5}},
        {"exact halves", {0.5, 0.25, 1.5}},
        // The running sum p0 + p1 rounds to exactly 0.5, but the scan's
        // 0.5 − p0 still exceeds p1: at r = 2^29 the scan picks the third
        // map where the running sums would pick the second.
        {"subtraction rounding", {0x1.d00ad41cb936dp-3, 0x1.17fa95f1a3649p-2, 1.5}},
        {"NaN share", {0.2, kNaN, 0.3, 1.5}},
        {"infinite share", {0.0, kInf, kNaN, 1.5}},
    };
}

TEST(MapChooser, ThresholdsAreTheScansExactBoundaries)
{
    for (const ProbCase& c : ProbCases()) {
        SCOPED_TRACE(c.name);
        MapChooser chooser;
        chooser.Build(c.probs);
        const auto t = chooser.Thresholds();
        ASSERT_EQ(t.size(), c.probs.size() - 1);
        for (std::size_t k = 0; k < t.size(); ++k) {
            SCOPED_TRACE(k);
            if (k > 0) {
                EXPECT_LE(t[k - 1], t[k]);
            }
            // Below the threshold the scan stops at map k or earlier, from it on
            // it goes past: with the scan monotone in r, this pins every draw.
            if (t[k] > 0) {
                EXPECT_LE(ScanProbs(c.probs, t[k] - 1), static_cast<int>(k));
            }
            if (t[k] < MapChooser::kDrawRange) {
                EXPECT_GT(ScanProbs(c.probs, t[k]), static_cast<int>(k));
            }
        }
    }
}

TEST(MapChooser, ChoosesWhatTheScanChooses)
{
    for (const ProbCase& c : ProbCases()) {
        SCOPED_TRACE(c.name);
        MapChooser chooser;
        chooser.Build(c.probs);
        std::vector<std::uint32_t> draws = {0, 1, MapChooser::kDrawRange / 2,
                                            MapChooser::kDrawRange - 1};
        // Around every threshold and the edges of every possible bucket.
        for (std::uint32_t t : chooser.Thresholds())
            for (std::uint32_t d = 0; d < 64; ++d)
                draws.push_back((t > 32 ? t - 32 : 0) + d);
        for (std::uint32_t edge = 0; edge < MapChooser::kDrawRange; edge += 1u << 16)
            for (std::uint32_t d = 0; d < 2; ++d)
                draws.push_back(edge == 0 ? d : edge - d);
        std::mt19937 rng(3);
        for (int i = 0; i < 20000; ++i)
            draws.push_back(rng() >> 2);
        int mismatches = 0;
        for (std::uint32_t r : draws)
            if (r < MapChooser::kDrawRange && chooser.Choose(r) != ScanProbs(c.probs, r))
                ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(MapChooser, TheSubtractionRoundingDecides)
{
    const std::vector<double> probs = {0x1.d00ad41cb936dp-3, 0x1.17fa95f1a3649p-2, 1.5};
    ASSERT_EQ(probs[0] + probs[1], 0.5);
    MapChooser chooser;
    chooser.Build(probs);
    EXPECT_EQ(ScanProbs(probs, 1u << 29), 2);
    EXPECT_EQ(chooser.Choose(1u << 29), 2);
    EXPECT_EQ(chooser.Choose((1u << 29) - 1), 1);
}

TEST(MapChooser, AReusedChooserAgreesWithAFreshOne)
{
    // Sets of other sizes and of the same size with other values, then the
    // first again: nothing of an earlier set may stay behind.
    std::vector<ProbCase> cases = ProbCases();
    cases.push_back(cases.front());
    MapChooser reused;
    for (const ProbCase& c : cases) {
        SCOPED_TRACE(c.name);
        reused.Build(c.probs);
        MapChooser fresh;
        fresh.Build(c.probs);
        EXPECT_TRUE(std::ranges::equal(reused.Thresholds(), fresh.Thresholds()));
        for (std::uint32_t r = 0; r < MapChooser::kDrawRange; r += 999983)
            ASSERT_EQ(reused.Choose(r), fresh.Choose(r)) << r;
    }
}

TEST(RandomWalk, CountsWhatTheReferenceCounts)
{
    struct Case {
        const char* name;
        std::unique_ptr<Model> model;
        long long points;
    };
    std::vector<Affine> many;
    for (int k = 0; k < 150; ++k)
        many.push_back({0.1 + 0.002 * k, 0.01, 0.9 * (k % 10) / 10, 0.0, 0.1, 0.9 * (k / 15) / 10});
    // Area 0.9376 against 0.01 each: the small shares crowd into shared buckets.
    std::vector<Affine> crowd(10, Affine{0.1, 0, 0.45, 0, 0.1, 0.45});
    crowd[7] = {0.6, 0.76, 0.1, -0.76, 0.6, 0.7};
    auto eq = DefaultSet();
    eq->eqweights = true;
    Case cases[] = {
        {"default set", DefaultSet(), 200000},
        {"default set, weights per frame", std::move(eq), 200000},
        {"one map", SetOf({{0.5, 0.2, 0.1, -0.3, 0.6, 0.3}}), 50000},
        {"two maps, 1/3 and 2/3", SetOf({{0.5, 0, 0, 0, 0.5, 0}, {0.5, 0, 0.5, 0, 1, 0}}), 100000},
        {"fern", SetOf({{0, 0, 0.5, 0, 0.16, 0.08}, {0.85, 0.04, 0.07, -0.04, 0.85, 0.16},
                        {0.2, -0.26, 0.41, 0.23, 0.22, 0.07}, {-0.15, 0.28, 0.53, 0.26, 0.24, 0.05}}),
         200000},
        {"150 maps", SetOf(many, false), 100000},
        {"150 maps, weights per frame", SetOf(many, true), 100000},
        {"crowded buckets", SetOf(crowd), 100000},
        {"partly outside", SetOf({{0.7, 0.4, -0.2, -0.4, 0.7, 0.3}, {0.6, 0, 0.6, 0, 0.6, 0.6}}),
         100000},
    };
    RandomWalk walk; // one object: its scratch carries over from case to case
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsReference(*c.model, c.points, walk, 12345);
    }
}

TEST(RandomWalk, TwoMapsAreChosenWithTheirProbabilities)
{
    // Areas 0.25 and 0.5: the left map (image x < 0.5) gets 1/3 of the points.
    auto model = SetOf({{0.5, 0, 0, 0, 0.5, 0}, {0.5, 0, 0.5, 0, 1, 0}});
    RandomWalk walk;
    Generator gen;
    walk.Run(*model, gen, 300000);
    long long left = 0;
    for (int row = 0; row < 512; ++row)
        for (int col = 0; col < 256; ++col)
            left += walk.Hit(row, col);
    EXPECT_NEAR(static_cast<double>(left) / TotalHits(walk), 1.0 / 3.0, 0.005);
}

TEST(RandomWalk, TheFirstTwentyPointsAreNeverCounted)
{
    // Every point lands on pixel (row 128, column 384).
    auto model = SetOf({Constant(0.75, 0.25)});
    RandomWalk walk;
    Generator gen;
    const struct {
        long long points, walked, counted;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {20, 20, 0}, {21, 21, 1}, {1000, 1000, 980}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const std::uint32_t before = gen.seed;
        EXPECT_EQ(walk.Run(*model, gen, c.points), c.walked);
        EXPECT_EQ(walk.Hit(128, 384), c.counted);
        EXPECT_EQ(TotalHits(walk), c.counted);
        Generator expected;
        expected.seed = before;
        for (long long i = 0; i < c.walked; ++i)
            expected.Random(1);
        EXPECT_EQ(gen.seed, expected.seed) << "one draw per point";
    }
}

TEST(RandomWalk, PixelsAreRoundedHalfToEven)
{
    // Constant maps place every point exactly; R·x at a half goes to the even
    // neighbour, and anything that rounds outside 0 .. R−1 is not counted.
    const struct {
        int resolution;
        double x, y;
        int row, column; // −1: not counted
    } cases[] = {
        {512, 0.5, 0.25, 128, 256},
        {512, 0.5 / 512, 1.5 / 512, 2, 0},       // 0.5 → 0, 1.5 → 2
        {512, 2.5 / 512, 510.5 / 512, 510, 2},   // 2.5 → 2, 510.5 → 510
        {512, -0.5 / 512, 0.0, 0, 0},            // −0.5 → 0, still inside
        {512, 511.49 / 512, 0.0, 0, 511},
        {512, 511.5 / 512, 0.0, -1, -1},         // → 512
        {512, -0.51 / 512, 0.0, -1, -1},         // → −1
        {512, 0.5, 1.0, -1, -1},
        {512, 0.5, -1e300, -1, -1},
        {512, 1e300, 0.5, -1, -1},
        {512, kInf, 0.5, -1, -1},
        {512, 0.5, -kInf, -1, -1},
        {512, kNaN, 0.5, -1, -1},
        {512, 0.5, kNaN, -1, -1},
        {1, 0.5, 0.0, 0, 0},                     // odd size: 0.5 → 0 is the last column
        {2, 0.75, 0.0, -1, -1},                  // even size: 1.5 → 2 is outside
        {8, 0.5, 0.5, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << ": " << c.x << ", " << c.y);
        auto model = SetOf({Constant(c.x, c.y)});
        RandomWalk walk(c.resolution);
        Generator gen;
        walk.Run(*model, gen, 100);
        if (c.row < 0) {
            EXPECT_EQ(TotalHits(walk), 0);
        } else {
            EXPECT_EQ(walk.Hit(c.row, c.column), 80u);
            EXPECT_EQ(TotalHits(walk), 80);
        }
    }
}

TEST(RandomWalk, PointsThatRunOffOrBecomeNaNAreSkipped)
{
    const struct {
        const char* name;
        std::vector<Affine> maps;
    } cases[] = {
        {"expanding", {{2.0, 0, 0.001, 0, 2.0, 0.001}}},
        {"overflow to infinity, then NaN", {{1e300, 0, 1, 0, 1e300, 1}}},
        {"NaN at once", {{kNaN, 0, 0, 0, 1, 0}}},
        {"infinite coefficient", {{kInf, 0, 0.5, 0, 0.5, 0.5}}},
        {"infinite area", // its share is NaN: the scan stops at it every time
         {{1e200, 0, 0.3, 0, 1e200, 0.3}, {0.5, 0, 0.25, 0, 0.5, 0.25}, {0, 0, 0.5, 0, 0, 0.5}}},
        {"far away and back",
         {{1.5, 0, 1e150, 0, 1.5, -1e150}, {0.5, 0, 0.25, 0, 0.5, 0.25}, Constant(0.5, 0.5)}},
        {"expanding with a pull-back", {{3, 0, 0, 0, 3, 0}, {0, 0, 0.5, 0, 0, 0.5}}},
    };
    RandomWalk walk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = SetOf(c.maps);
        ExpectSameAsReference(*model, 100000, walk);
    }
    // Doubling from 0.001 leaves the square for good after a few points.
    auto expanding = SetOf({{2.0, 0, 0.001, 0, 2.0, 0.001}});
    Generator gen;
    walk.Run(*expanding, gen, 1000);
    EXPECT_EQ(TotalHits(walk), 0);
}

TEST(RandomWalk, WithNoMapsNothingIsDrawnOrCounted)
{
    auto model = SetOf({{0.5, 0, 0, 0, 0.5, 0}});
    RandomWalk walk;
    Generator gen;
    walk.Run(*model, gen, 1000); // leave counts behind
    model->nframes = 1;          // the map's slot stays filled, past the set
    model->frames[1].prob = 0.25;
    const std::uint32_t seed = gen.seed;
    EXPECT_EQ(walk.Run(*model, gen, 1000), 1000);
    EXPECT_EQ(TotalHits(walk), 0);
    EXPECT_EQ(gen.seed, seed);
    EXPECT_EQ(model->frames[1].prob, 0.25);
    EXPECT_EQ(walk.ToGrey(100), 0u);
    for (std::uint8_t v : walk.Pixels())
        ASSERT_EQ(v, 0);
}

TEST(RandomWalk, SuccessiveWalksCarryTheGeneratorOn)
{
    auto model = DefaultSet();
    RandomWalk walk;
    Generator gen;
    walk.Run(*model, gen, 50000);
    const std::vector<std::uint32_t> first(walk.Hits().begin(), walk.Hits().end());
    const std::uint32_t seed = gen.seed;
    walk.Run(*model, gen, 50000);
    EXPECT_NE(std::vector<std::uint32_t>(walk.Hits().begin(), walk.Hits().end()), first);
    ExpectSameAsReference(*model, 50000, walk, seed);
}

TEST(RandomWalk, GreyScalesByTheWhiteLevel)
{
    // Each row: a walk that puts `count` hits on one pixel, then the grey.
    const struct {
        int white;
        long long count;
        std::uint8_t grey;
    } cases[] = {
        {100, 0, 0},     {100, 1, 3},    // 2.55 rounds to 3
        {100, 50, 127},                  // 255/100 lies just below 2.55: 127.49…
        {100, 99, 252},  {100, 100, 255}, {100, 101, 255}, {100, 100000, 255},
        {10, 1, 26},                     // 25.5: half to even
        {10, 3, 76},                     // 76.5: half to even
        {1, 1, 255},     {3, 2, 170},    {1000, 1, 0},     {1000, 2, 1},
        {0, 1, 255},                     // no white level below 1
    };
    RandomWalk walk;
    auto model = SetOf({Constant(0.25, 0.75)}); // pixel row 384, column 128
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "white " << c.white << ", count " << c.count);
        Generator gen;
        walk.Run(*model, gen, c.count + 20);
        EXPECT_EQ(walk.ToGrey(c.white), static_cast<std::uint32_t>(c.count));
        const auto pix = walk.Pixels();
        const std::size_t at = (384u * 512u + 128u) * 3u;
        EXPECT_EQ(pix[at], c.grey);
        EXPECT_EQ(pix[at + 1], c.grey);
        EXPECT_EQ(pix[at + 2], c.grey);
        int lit = 0;
        for (std::uint8_t v : pix)
            lit += v != 0;
        EXPECT_EQ(lit, c.grey == 0 ? 0 : 3) << "only the one pixel is lit";
    }
}

TEST(RandomWalk, GreyPictureRowsStartAtTheBottom)
{
    // Every pixel's grey follows its own count at the same place, rows from
    // the bottom, at a white level the default set exceeds.
    auto model = DefaultSet();
    RandomWalk walk;
    Generator gen;
    walk.Run(*model, gen, 200000);
    const std::uint32_t mx = walk.ToGrey(7);
    std::uint32_t expectedMax = 0;
    for (int row = 0; row < 512; ++row) {
        for (int col = 0; col < 512; ++col) {
            const std::uint32_t count = walk.Hit(row, col);
            expectedMax = std::max(expectedMax, count);
            const double v = std::nearbyint(count * (255.0 / 7));
            const auto grey = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            const std::size_t at = (static_cast<std::size_t>(row) * 512 + col) * 3;
            ASSERT_EQ(walk.Pixels()[at], grey) << row << ", " << col;
        }
    }
    EXPECT_EQ(mx, expectedMax);
    EXPECT_GT(mx, 7u);
}

} // namespace

// ---- The chunked walk: the same counts and generator state as one chain ----

namespace {

// 1000 maps, each a copy of one of the default maps moved a little.
std::unique_ptr<Model> ThousandMaps()
{
    auto model = DefaultSet();
    model->nframes = kMaxFrames;
    for (int i = 1; i < kMaxFrames; ++i) {
        TFrame& f = model->frames[i];
        f = model->frames[1 + (i - 1) % 3];
        TransTranslate(f.trans, 0.0001 * i, 0.0);
    }
    DeriveMaps(*model);
    return model;
}

std::unique_ptr<Model> Fern()
{
    return SetOf({{0, 0, 0.5, 0, 0.16, 0.08}, {0.85, 0.04, 0.07, -0.04, 0.85, 0.16},
                  {0.2, -0.26, 0.41, 0.23, 0.22, 0.07}, {-0.15, 0.28, 0.53, 0.26, 0.24, 0.05}});
}

// Walk layouts: threads, chunk length, warm-up, vector lanes allowed.
struct Layout {
    const char* name;
    WalkOptions options;
};

WalkOptions Tiled(WalkOptions o)
{
    o.counting = WalkOptions::Counting::Tiled;
    return o;
}

WalkOptions Narrow(WalkOptions o)
{
    o.counting = WalkOptions::Counting::Narrow;
    return o;
}

std::vector<Layout> Layouts()
{
    auto make = [](int threads, long long chunk, int warmup, bool vector) {
        WalkOptions o;
        o.threads = threads;
        o.chunkPoints = chunk;
        o.warmup = warmup;
        o.vector = vector;
        return o;
    };
    return {
        {"one thread, scalar chains", make(1, 4099, 300, false)},
        {"one thread, scalar, automatic chunks (the walk is one chunk)", make(1, 0, 1000, false)},
        {"two threads, scalar, automatic chunks", make(2, 0, 1000, false)},
        {"two threads, vector lanes", make(2, 5003, 1000, true)},
        {"three threads, chunks shorter than the warm-up", make(3, 997, 2000, true)},
        {"automatic", WalkOptions{}},
        {"two threads, vector lanes, counts in tiles", Tiled(make(2, 5003, 1000, true))},
        {"one thread, scalar chains, counts in tiles", Tiled(make(1, 4099, 300, false))},
        {"two threads, vector lanes, a byte a count", Narrow(make(2, 5003, 1000, true))},
        {"three threads, scalar chains, a byte a count", Narrow(make(3, 4099, 300, false))},
    };
}

} // namespace

TEST(Generator, SkipIsThatManyDraws)
{
    for (const std::uint32_t start : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
        for (const std::uint64_t n : {0ull, 1ull, 2ull, 3ull, 20ull, 1000ull, 65537ull}) {
            Generator stepped, jumped;
            stepped.seed = jumped.seed = start;
            for (std::uint64_t i = 0; i < n; ++i)
                stepped.Random(1);
            jumped.Skip(n);
            EXPECT_EQ(jumped.seed, stepped.seed) << start << " + " << n;
        }
        // The generator's period is 2^32: beyond it the seed comes round again.
        Generator full, five;
        full.seed = five.seed = start;
        full.Skip((1ull << 32) + 5);
        five.Skip(5);
        EXPECT_EQ(full.seed, five.seed);
    }
}

TEST(ChunkedWalk, CountsWhatTheSingleChainCountsForEverySet)
{
    struct Case {
        const char* name;
        std::unique_ptr<Model> model;
        long long points;
        enum { kSome, kAll, kNone } rewalked; // of the chunks that start from a guess
    };
    Case cases[] = {
        {"default set", DefaultSet(), 300007, Case::kNone},
        {"fern", Fern(), 200003, Case::kNone},
        {"1000 maps", ThousandMaps(), 100000, Case::kSome},
        // Doubling: the true point runs off to infinity after about 1030
        // points; a guess from a shorter warm-up stays finite and never meets it.
        {"expanding map", SetOf({{2.0, 0, 0.001, 0, 2.0, 0.001}}), 30011, Case::kAll},
        {"overflow to infinity, then NaN", SetOf({{1e300, 0, 1, 0, 1e300, 1}}), 20000, Case::kSome},
        {"expanding with a pull-back", SetOf({{3, 0, 0, 0, 3, 0}, {0, 0, 0.5, 0, 0, 0.5}}), 50000, Case::kSome},
    };
    RandomWalk walk;
    for (Case& c : cases) {
        for (const Layout& layout : Layouts()) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << layout.name);
            walk.SetOptions(layout.options);
            ExpectSameAsReference(*c.model, c.points, walk, 777);
            const WalkStats& stats = walk.LastStats();
            if (c.rewalked == Case::kAll && layout.options.chunkPoints > 0 && layout.options.warmup <= 1000) {
                const long long exact = layout.options.warmup / layout.options.chunkPoints + 1;
                EXPECT_EQ(stats.rewalked, std::max(0LL, stats.chunks - exact));
            }
            if (c.rewalked == Case::kNone && layout.options.warmup >= 1000) {
                EXPECT_EQ(stats.rewalked, 0) << "contracting maps meet the guess";
            }
        }
    }
}

TEST(ChunkedWalk, ShortWalksAndChunkEdgesAmongTheUncountedPoints)
{
    // Chunks of 3, 7 and 13 points put chunk edges inside the first 20,
    // uncounted points, and walks of 1 and 21 points have a single counted
    // point or none; no length is a multiple of the chunk.
    auto model = DefaultSet();
    RandomWalk walk;
    for (const long long points : {1LL, 2LL, 19LL, 20LL, 21LL, 22LL, 41LL, 1000LL, 100003LL}) {
        for (const long long chunk : {3LL, 7LL, 13LL, 64LL}) {
            for (const int warmup : {0, 5, 40}) {
                SCOPED_TRACE(testing::Message() << points << " points, chunks of " << chunk << ", warm-up "
                                                << warmup);
                WalkOptions o;
                o.threads = 2;
                o.chunkPoints = chunk;
                o.warmup = warmup;
                walk.SetOptions(o);
                ExpectSameAsReference(*model, points, walk, 4242);
            }
        }
    }
}

TEST(ChunkedWalk, SegmentsFoldIntoTheSameCounts)
{
    // Counts folded every few chunks add up to those of one fold.
    auto model = Fern();
    RandomWalk walk;
    for (const auto counting :
         {WalkOptions::Counting::Direct, WalkOptions::Counting::Tiled, WalkOptions::Counting::Narrow}) {
        for (const long long segment : {1LL, 5000LL, 12345LL}) {
            SCOPED_TRACE(testing::Message() << segment << ", counting " << static_cast<int>(counting));
            WalkOptions o;
            o.threads = 2;
            o.chunkPoints = 2000;
            o.segmentPoints = segment;
            o.counting = counting;
            walk.SetOptions(o);
            ExpectSameAsReference(*model, 60000, walk, 99);
        }
    }
}

TEST(ChunkedWalk, CountsStopAtTheLargestAndStayTheBrightest)
{
    constexpr std::uint32_t kMost = 0xFFFFFFFFu;
    std::vector<std::uint32_t> total = {kMost - 2, kMost, 5, 0};
    const std::vector<std::uint32_t> part = {7, 1, kMost - 5, 0};
    AddSaturating(total, part);
    EXPECT_EQ(total, (std::vector<std::uint32_t>{kMost, kMost, kMost, 0}));

    // A pixel past 2^32 hits beside one with 2^32 − 6: both white at any
    // white level, and the largest count is the saturated one.
    const std::vector<std::uint32_t> counts = {kMost, kMost - 6, 99, 0};
    std::vector<std::uint8_t> pix(counts.size() * 3);
    EXPECT_EQ(CountsToGrey(counts, 1000, pix), kMost);
    EXPECT_EQ(pix, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 25, 25, 25, 0, 0, 0}));
}

TEST(ChunkedWalk, AWalkStoppedHalfWayLeavesNothingInTheNextOne)
{
    // Stopped once its first chunk groups are done, a walk leaves points in
    // its threads' own counts; the next walk must not count them.
    auto model = DefaultSet();
    for (const auto counting :
         {WalkOptions::Counting::Direct, WalkOptions::Counting::Narrow, WalkOptions::Counting::Tiled}) {
        SCOPED_TRACE(testing::Message() << "counting " << static_cast<int>(counting));
        RandomWalk walk;
        WalkOptions o;
        o.threads = 2;
        o.chunkPoints = 5000;
        o.counting = counting;
        walk.SetOptions(o);
        std::atomic<bool> cancel{false};
        std::atomic<long long> done{0};
        std::thread stopper([&] {
            while (done.load() == 0) {
            }
            cancel = true;
        });
        Generator gen;
        EXPECT_EQ(walk.Run(*model, gen, 20000000, {&cancel, &done}), 0);
        stopper.join();
        EXPECT_LT(done.load(), 20000000);
        ExpectSameAsReference(*model, 300007, walk, 5);
    }
}

TEST(ChunkedWalk, ACancelledWalkLeavesTheGeneratorAndReportsNoPoints)
{
    auto model = DefaultSet();
    RandomWalk walk;
    WalkOptions o;
    o.chunkPoints = 5000;
    walk.SetOptions(o);
    std::atomic<bool> cancel{true};
    std::atomic<long long> done{0};
    Generator gen;
    gen.seed = 31337;
    EXPECT_EQ(walk.Run(*model, gen, 1000000, {&cancel, &done}), 0);
    EXPECT_EQ(gen.seed, 31337u);
    EXPECT_LT(done.load(), 1000000);

    // Not cancelled: the progress reaches N and the walk is the reference's.
    cancel = false;
    done = 0;
    Generator mine, theirs;
    mine.seed = theirs.seed = 31337;
    EXPECT_EQ(walk.Run(*model, mine, 1000000, {&cancel, &done}), 1000000);
    EXPECT_EQ(done.load(), 1000000);
    ReferenceWalk(*model, theirs, 1000000);
    EXPECT_EQ(mine.seed, theirs.seed);
}
