// Cost of the random walk per point: the product's walk (RandomWalk::Run,
// chunked, on every core) against the single chain it replaces (one point
// after the other, the loop as it was before the chunks) and a direct
// transcription of the walk's loop (floating-point scan over `prob`,
// nearbyint, range tests on the rounded values), for the default set, a
// Barnsley fern placed in the unit square and a set of 1000 maps. The
// "ns_per_point" counter is the figure to read. Before timing, each set's
// product walk is checked to count exactly the transcription's hits, and the
// chunked walk exactly the single chain's.
#include "BenchSets.h"
#include "model/Generator.h"
#include "model/MapChooser.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "model/WalkChain.h"
#include "model/WalkProbs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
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

// Barnsley's fern placed in the unit square (BenchSets.h).
std::unique_ptr<Model> FernSet()
{
    auto model = DefaultSet();
    PlaceFern(*model);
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

// The single chain: the product's walk before it was cut into chunks, one
// point after the other on one core.
class SingleChain {
public:
    explicit SingleChain(int res) : hits(static_cast<std::size_t>(res) * res), res_(res) {}
    std::vector<std::uint32_t> hits;

    void Run(Model& model, Generator& gen, long long npoints)
    {
        ComputeWalkProbs(model);
        std::fill(hits.begin(), hits.end(), 0u);
        probs_.clear();
        maps_.clear();
        for (int k = 1; k < model.nframes; ++k) {
            const TFrame& f = model.frames[k];
            probs_.push_back(f.prob);
            maps_.push_back({f.map[0][0], f.map[0][1], f.map[0][2], f.map[1][0], f.map[1][1], f.map[1][2]});
        }
        chooser_.Build(probs_);
        Generator g = gen;
        const MapChooser::Tables chooser = chooser_.View();
        const WalkMap* maps = maps_.data();
        std::uint32_t* counts = hits.data();
        const auto res = static_cast<std::uint32_t>(res_);
        const double size = res_;
        double x = 0.0, y = 0.0;
        auto step = [&] {
            const WalkMap& m = maps[chooser.Choose(g.Random(MapChooser::kDrawRange))];
            const double nx = m.a * x + m.b * y + m.c;
            const double ny = m.d * x + m.e * y + m.f;
            x = nx;
            y = ny;
        };
        const long long n = std::max(npoints, 1LL);
        const long long uncounted = std::min<long long>(n, 20);
        for (long long i = 0; i < uncounted; ++i)
            step();
        for (long long i = uncounted; i < n; ++i) {
            step();
            const std::uint32_t px = walkchain::PixelIndex(size * x, size);
            const std::uint32_t py = walkchain::PixelIndex(size * y, size);
            if (std::max(px, py) < res)
                ++counts[py * res + px];
        }
        gen = g;
    }

private:
    int res_;
    std::vector<double> probs_;
    std::vector<WalkMap> maps_;
    MapChooser chooser_;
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
    if (g1.seed != g2.seed)
        return false;
    // The chunked walk against the single chain, over several chunks.
    Generator g3, g4;
    SingleChain single(512);
    walk.Run(*model, g3, 3000000);
    single.Run(*model, g4, 3000000);
    return g3.seed == g4.seed && std::equal(single.hits.begin(), single.hits.end(), walk.Hits().begin());
}

// The process's CPU time (every thread's), in seconds.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU time a point, all threads together: on a shared machine, where other
// work takes cores away, this tells more than the wall time.
void SetCpuPerPoint(benchmark::State& state, long long npoints, double cpuSeconds)
{
    state.counters["cpu_ns_per_point"] =
        1e9 * cpuSeconds / (static_cast<double>(state.iterations()) * static_cast<double>(npoints));
}

void SetPerPoint(benchmark::State& state, long long npoints)
{
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(npoints),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The chunked walk with the given options. Arguments: set (0 default, 1 fern,
// 2 thousand maps), points, resolution (512 when left out).
void RunChunked(benchmark::State& state, const WalkOptions& options)
{
    if (!SameHits(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the walk's hits differ from the direct transcription's or the single chain's");
        return;
    }
    auto model = SetNamed(static_cast<int>(state.range(0)));
    const long long npoints = state.range(1);
    Generator gen;
    RandomWalk walk(state.range(2) > 0 ? static_cast<int>(state.range(2)) : 512);
    walk.SetOptions(options);
    const double cpu0 = ProcessSeconds();
    for (auto _ : state) {
        walk.Run(*model, gen, npoints);
        benchmark::DoNotOptimize(walk.Hits().data());
    }
    SetCpuPerPoint(state, npoints, ProcessSeconds() - cpu0);
    state.counters["threads"] = walk.LastStats().threads;
    state.counters["vector"] = walk.LastStats().vector ? 1 : 0;
    state.counters["rewalked"] = static_cast<double>(walk.LastStats().rewalked);
    SetPerPoint(state, npoints);
}

// Every core, vector lanes where the CPU has them: what the program runs.
void BM_Walk(benchmark::State& state)
{
    RunChunked(state, WalkOptions{});
}

// One core, interleaved chunks only.
void BM_WalkOneThread(benchmark::State& state)
{
    WalkOptions o;
    o.threads = 1;
    RunChunked(state, o);
}

// Every core without the AVX-512 lanes: what a CPU without them gets.
void BM_WalkScalar(benchmark::State& state)
{
    WalkOptions o;
    o.vector = false;
    RunChunked(state, o);
}

// Print sizes: the same walk with its counts kept directly (a random
// increment a point), tiled (bucketed by tiles the caches hold) or a byte a
// count a thread, in the same run. Arguments: set (0 default, 1 fern, 2
// thousand maps), resolution, counting (0 direct, 1 tiled, 2 bytes), threads
// (0 every core), points. The time is
// the marginal cost of the points: each iteration's walk less a walk of
// 10^5 points (clearing the counts, the threads' start, the last buckets),
// which is what a longer render adds; the walks reuse their scratch, so no
// first-touch faults are in either.
void BM_WalkAtSize(benchmark::State& state)
{
    auto model = SetNamed(static_cast<int>(state.range(0)));
    WalkOptions o;
    constexpr WalkOptions::Counting kCountings[] = {WalkOptions::Counting::Direct, WalkOptions::Counting::Tiled,
                                                    WalkOptions::Counting::Narrow};
    o.counting = kCountings[state.range(2)];
    o.threads = static_cast<int>(state.range(3));
    const long long npoints = state.range(4);
    constexpr long long kShort = 100000;
    RandomWalk walk(static_cast<int>(state.range(1)));
    walk.SetOptions(o);
    Generator gen;
    walk.Run(*model, gen, npoints); // sizes and touches the scratch
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        walk.Run(*model, gen, kShort);
        const auto t1 = Clock::now();
        walk.Run(*model, gen, npoints);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(walk.Hits().data());
        state.SetIterationTime(std::chrono::duration<double>((t2 - t1) - (t1 - t0)).count());
    }
    state.counters["threads"] = walk.LastStats().threads;
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(npoints - kShort),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkAtSize)
    ->ArgNames({"set", "res", "tiled", "threads", "points"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ArgsProduct({{0, 1}, {512, 1024, 2048, 2896, 4096, 5792, 8192, 16384}, {0, 1, 2}, {0, 1}, {400000000}});

void BM_SingleChain(benchmark::State& state)
{
    auto model = SetNamed(static_cast<int>(state.range(0)));
    const long long npoints = state.range(1);
    Generator gen;
    SingleChain single(state.range(2) > 0 ? static_cast<int>(state.range(2)) : 512);
    const double cpu0 = ProcessSeconds();
    for (auto _ : state) {
        single.Run(*model, gen, npoints);
        benchmark::DoNotOptimize(single.hits.data());
    }
    SetCpuPerPoint(state, npoints, ProcessSeconds() - cpu0);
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
    b->ArgNames({"set", "points", "res"})->Unit(benchmark::kMillisecond);
    for (int set : {0, 1})
        for (long long n : {1000000LL, 100000000LL})
            b->Args({set, n, 512});
    b->Args({2, 1000000, 512});
    b->Args({2, 100000000, 512});
    b->Args({0, 100000000, 4096}); // counts far beyond the caches
}
BENCHMARK(BM_Walk)->Apply(WalkArgs)->UseRealTime();
BENCHMARK(BM_WalkOneThread)->Apply(WalkArgs)->UseRealTime();
BENCHMARK(BM_WalkScalar)->Apply(WalkArgs)->UseRealTime();
BENCHMARK(BM_SingleChain)->Apply(WalkArgs)->UseRealTime();
BENCHMARK(BM_DirectWalk)->Apply([](benchmark::internal::Benchmark* b) {
    b->ArgNames({"set", "points"})->Unit(benchmark::kMillisecond);
    for (int set : {0, 1})
        for (long long n : {1000000LL, 100000000LL})
            b->Args({set, n});
    b->Args({2, 1000000});
});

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
