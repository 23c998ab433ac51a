// Cost of the walk's looks: the frame-colour walk against the grey walk per
// point (the same chunked walk, the same sets and points, in the same run),
// the picture made from the sums in each look, and a print-size render:
// 4096 x 4096 at 10^9 points in frame colours with the logarithmic tone.
// The "ns_per_point" counter is the figure to read; rerun commands and
// figures are in docs/PERFORMANCE.md.
#include "BenchSets.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "model/WalkLook.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The default set, Barnsley's fern placed in the unit square, or 12, 20 or
// 1000 maps in a ring (20 are more than the per-map counts serve: colour
// sums), each map in a colour of its own.
std::unique_ptr<Model> ColouredSet(int which)
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    if (which >= 2) {
        const int n = which == 2 ? 12 : which == 3 ? 20 : kMaxFrames - 1;
        model->nframes = n + 1;
        for (int k = 0; k < n; ++k) {
            const double a = 6.283185307179586 * k / n;
            const double cx = 0.5 + 0.4 * std::cos(a), cy = 0.5 + 0.4 * std::sin(a);
            model->frames[k + 1].map = Matrix{{{0.4, 0.0, 0.6 * cx}, {0.0, 0.4, 0.6 * cy}, {0.0, 0.0, 1.0}}};
        }
    }
    if (which == 1)
        PlaceFern(*model);
    for (int k = 1; k < model->nframes; ++k)
        model->frames[k].col = {0.4 + 0.6 * ((k - 1) % 3 == 0), 0.4 + 0.6 * ((k - 1) % 3 == 1), 0.4 + 0.05 * k};
    return model;
}

WalkLook LookNamed(int which)
{
    WalkLook look;
    if (which >= 1)
        look.colour = WalkColour::Frames;
    if (which >= 2)
        look.tone = WalkTone::Logarithmic;
    return look;
}

void SetPerPoint(benchmark::State& state, long long npoints)
{
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(npoints),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Walks `npoints` once an iteration; the threads and the cost a point as
// counters.
void WalkEachIteration(benchmark::State& state, RandomWalk& walk, Model& model, long long npoints)
{
    Generator gen;
    for (auto _ : state) {
        walk.Run(model, gen, npoints);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = walk.LastStats().threads;
    SetPerPoint(state, npoints);
}

// Arguments: set (0 default, 1 fern, 2 twelve maps, 3 twenty maps, 4 a
// thousand maps), look (0 grey, 1 frame colours),
// threads (0 every core), points, resolution.
void BM_WalkLook(benchmark::State& state)
{
    auto model = ColouredSet(static_cast<int>(state.range(0)));
    WalkOptions options;
    options.threads = static_cast<int>(state.range(2));
    const long long npoints = state.range(3);
    RandomWalk walk(static_cast<int>(state.range(4)));
    walk.SetLook(LookNamed(static_cast<int>(state.range(1))));
    walk.SetOptions(options);
    WalkEachIteration(state, walk, *model, npoints);
    state.counters["vector"] = walk.LastStats().vector ? 1 : 0;
}
BENCHMARK(BM_WalkLook)
    ->ArgNames({"set", "look", "threads", "points", "res"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {1, 0}, {100000000}, {512}});

// The colour sums of sets above 16 maps, in their two forms, against the
// grey walk of the same set: full-width sums in place (Direct: 32 bytes a
// pixel and thread) and narrow ones (a 64-bit total and 8 bytes a pixel and
// thread, spilled and folded into it). Arguments: set (3 twenty maps, 4 a
// thousand), form (0 grey, 1 full width, 2 narrow), threads (0 every core),
// resolution; 10^8 points.
void BM_ColourSums(benchmark::State& state)
{
    auto model = ColouredSet(static_cast<int>(state.range(0)));
    const int form = static_cast<int>(state.range(1));
    WalkOptions options;
    options.threads = static_cast<int>(state.range(2));
    options.counting = form == 1 ? WalkOptions::Counting::Direct : WalkOptions::Counting::Automatic;
    const long long npoints = 100000000;
    RandomWalk walk(static_cast<int>(state.range(3)));
    walk.SetLook(LookNamed(form == 0 ? 0 : 1));
    walk.SetOptions(options);
    WalkEachIteration(state, walk, *model, npoints);
}
BENCHMARK(BM_ColourSums)
    ->ArgNames({"set", "form", "threads", "res"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgsProduct({{3, 4}, {0, 1, 2}, {0, 1}, {512, 2048}});

// The planes of counts of sets of up to 16 maps (a count a map and pixel),
// kept in each thread's own 32-bit counts or a byte a count beside the
// total, against the grey walk of the same set. Arguments: set (0 default,
// 1 fern, 2 twelve maps), form (0 grey, 1 planes in place, 2 narrow
// planes), threads (0 every core), resolution; 10^8 points.
void BM_PlaneCounts(benchmark::State& state)
{
    auto model = ColouredSet(static_cast<int>(state.range(0)));
    const int form = static_cast<int>(state.range(1));
    WalkOptions options;
    options.threads = static_cast<int>(state.range(2));
    options.counting = form == 2 ? WalkOptions::Counting::Narrow : WalkOptions::Counting::Direct;
    const long long npoints = 100000000;
    RandomWalk walk(static_cast<int>(state.range(3)));
    walk.SetLook(LookNamed(form == 0 ? 0 : 1));
    walk.SetOptions(options);
    WalkEachIteration(state, walk, *model, npoints);
}
BENCHMARK(BM_PlaneCounts)
    ->ArgNames({"set", "form", "threads", "res"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1}, {512}});

// The picture from the sums. Arguments: look (0 grey linear, the classic;
// 1 frame colours; 2 frame colours, log tone), supersampling.
void BM_LookPicture(benchmark::State& state)
{
    auto model = ColouredSet(1);
    WalkLook look = LookNamed(static_cast<int>(state.range(0)));
    look.supersample = static_cast<int>(state.range(1));
    RandomWalk walk(512);
    walk.SetLook(look);
    Generator gen;
    walk.Run(*model, gen, 10000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.ToPicture(100));
}
BENCHMARK(BM_LookPicture)
    ->ArgNames({"look", "S"})
    ->Unit(benchmark::kMillisecond)
    ->Args({0, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Args({2, 2})
    ->Args({2, 4});

// A print-size render: 4096 x 4096, 10^9 points of the fern in frame colours
// with the logarithmic tone, walk and picture together, once.
void BM_PrintRender4096(benchmark::State& state)
{
    auto model = ColouredSet(1);
    RandomWalk walk(4096);
    walk.SetLook(LookNamed(static_cast<int>(state.range(0))));
    Generator gen;
    const long long npoints = 1000000000LL;
    for (auto _ : state) {
        walk.Run(*model, gen, npoints);
        benchmark::DoNotOptimize(walk.ToPicture(100));
    }
    state.counters["threads"] = walk.LastStats().threads;
    SetPerPoint(state, npoints);
}
BENCHMARK(BM_PrintRender4096)
    ->ArgNames({"look"})
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
