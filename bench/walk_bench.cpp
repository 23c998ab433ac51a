// Cost of the random walk per point: the product's walk (RandomWalk::Run)
// against a direct transcription of the walk's loop (floating-point scan over
// `prob`, nearbyint, range tests on the rounded values), for the default set,
// a Barnsley fern placed in the unit square and a set of 1000 maps. The
// "ns_per_point" counter is the figure to read. Before timing, each set's
// product walk is checked to count exactly the transcription's hits.
#include "model/Generator.h"
#include "model/MapChooser.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "model/WalkProbs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Model> DefaultSet()
{
    auto model = std::make_unique<Model>();
    Generator gen;
    gen.Random(10000); // the two start-up draws
    gen.Random(10000);
    InitDefaultSet(*model, gen);
    return model;
}

// Barnsley's fern (x in −2.2 .. 2.7, y in 0 .. 10) moved into the unit square:
// each map conjugated with P(x, y) = (0.5 + 0.095·x, 0.02 + 0.095·y).
std::unique_ptr<Model> FernSet()
{
    auto model = DefaultSet();
    const double fern[4][6] = {{0.0, 0.0, 0.0, 0.0, 0.16, 0.0},
                               {0.85, 0.04, 0.0, -0.04, 0.85, 1.6},
                               {0.2, -0.26, 0.0, 0.23, 0.22, 1.6},
                               {-0.15, 0.28, 0.0, 0.26, 0.24, 0.44}};
    const Matrix place{{{0.095, 0.0, 0.5}, {0.0, 0.095, 0.02}, {0.0, 0.0, 1.0}}};
    const Matrix unplace = MatInverse(place);
    model->nframes = 5;
    for (int k = 0; k < 4; ++k) {
        const double* c = fern[k];
        const Matrix m{{{c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {0.0, 0.0, 1.0}}};
        model->frames[k + 1].map = MatMul(place, MatMul(m, unplace));
    }
    return model;
}

// 1000 copies of the default maps, each moved a little: the map choice then
// runs over 1000 probabilities.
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

std::unique_ptr<Model> SetNamed(int which)
{
    switch (which) {
    case 0:
        return DefaultSet();
    case 1:
        return FernSet();
    default:
        return ThousandMaps();
    }
}

// The walk's loop as written down: scan, apply, round, test, count.
class DirectWalk {
public:
    std::vector<std::int32_t> hits = std::vector<std::int32_t>(512 * 512);

    void Run(Model& model, Generator& gen, long long npoints)
    {
        ComputeWalkProbs(model);
        std::fill(hits.begin(), hits.end(), 0);
        const long long n = npoints < 1 ? 1 : npoints;
        double x = 0.0, y = 0.0;
        for (long long i = 1; i <= n; ++i) {
            const double u0 = static_cast<double>(gen.Random(1u << 30)) / 1073741824.0;
            double u = u0;
            int k = 1;
            while (u > model.frames[k].prob) {
                u -= model.frames[k].prob;
                ++k;
            }
            const Matrix& m = model.frames[k].map;
            const double nx = m[0][0] * x + m[0][1] * y + m[0][2];
            const double ny = m[1][0] * x + m[1][1] * y + m[1][2];
            x = nx;
            y = ny;
            const double px = std::nearbyint(512.0 * x);
            if (px >= 0.0 && px <= 511.0) {
                const double py = std::nearbyint(512.0 * y);
                if (py >= 0.0 && py <= 511.0 && i > 20)
                    ++hits[static_cast<int>(py) * 512 + static_cast<int>(px)];
            }
        }
    }
};

bool SameHits(int which)
{
    auto model = SetNamed(which);
    Generator g1, g2;
    RandomWalk walk;
    DirectWalk direct;
    walk.Run(*model, g1, 1000000);
    direct.Run(*model, g2, 1000000);
    for (std::size_t i = 0; i < direct.hits.size(); ++i)
        if (walk.Hits()[i] != static_cast<std::uint32_t>(direct.hits[i]))
            return false;
    return g1.seed == g2.seed;
}

void SetPerPoint(benchmark::State& state, long long npoints)
{
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(npoints),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: set (0 default, 1 fern, 2 thousand maps), points.
void BM_Walk(benchmark::State& state)
{
    if (!SameHits(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the walk's hits differ from the direct transcription's");
        return;
    }
    auto model = SetNamed(static_cast<int>(state.range(0)));
    const long long npoints = state.range(1);
    Generator gen;
    RandomWalk walk;
    for (auto _ : state) {
        walk.Run(*model, gen, npoints);
        benchmark::DoNotOptimize(walk.Hits().data());
    }
    SetPerPoint(state, npoints);
}

void BM_DirectWalk(benchmark::State& state)
{
    auto model = SetNamed(static_cast<int>(state.range(0)));
    const long long npoints = state.range(1);
    Generator gen;
    DirectWalk direct;
    for (auto _ : state) {
        direct.Run(*model, gen, npoints);
        benchmark::DoNotOptimize(direct.hits.data());
    }
    SetPerPoint(state, npoints);
}

void WalkArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"set", "points"})->Unit(benchmark::kMillisecond);
    for (int set : {0, 1})
        for (long long n : {1000000LL, 100000000LL})
            b->Args({set, n});
    b->Args({2, 1000000});
}
BENCHMARK(BM_Walk)->Apply(WalkArgs);
BENCHMARK(BM_DirectWalk)->Apply(WalkArgs);

// Preparing the map choice for 1000 maps: part of every walk's fixed cost.
void BM_MapChooserBuild1000(benchmark::State& state)
{
    auto model = ThousandMaps();
    ComputeWalkProbs(*model);
    std::vector<double> probs;
    for (int k = 1; k < model->nframes; ++k)
        probs.push_back(model->frames[k].prob);
    // Two sets one bit apart, so that every Build computes afresh.
    std::vector<double> other = probs;
    other[0] = std::nextafter(other[0], 1.0);
    MapChooser chooser;
    bool flip = false;
    for (auto _ : state) {
        chooser.Build(flip ? other : probs);
        flip = !flip;
        benchmark::DoNotOptimize(chooser.Thresholds().data());
    }
}
BENCHMARK(BM_MapChooserBuild1000)->Unit(benchmark::kMicrosecond);

// The grey picture of a walk's counts at the default white level.
void BM_ToGrey(benchmark::State& state)
{
    auto model = DefaultSet();
    Generator gen;
    RandomWalk walk;
    walk.Run(*model, gen, 1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.ToGrey(100));
}
BENCHMARK(BM_ToGrey)->Unit(benchmark::kMicrosecond);

} // namespace
