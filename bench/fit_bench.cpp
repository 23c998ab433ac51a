// The fitter from scratch on the shapes of FitTargets.h: one fit each, on two
// threads, within a wall-clock budget (IFS_FIT_SECONDS, default 50 s, so a
// fit and its measuring stay within a minute). Counters: "iou" the fitted
// attractor's overlap with the target (a pixel shared within one pixel of
// the other picture), "score" the objective at 256 x 256, "maps" the count,
// "evals" the candidates scored. The wall time is the figure to read with
// them; docs/PERFORMANCE.md keeps the results. BM_RefineExact refines the
// maps that drew each IFS target for 10 s: "score" never above "start".
//
//   build-fit/bench/fit_bench                                    every target
//   build-fit/bench/fit_bench --benchmark_filter=fern            one
//   IFS_FIT_SECONDS=20 build-fit/bench/fit_bench                 a shorter budget
#include "FitTargets.h"

#include "fit/FitObjective.h"
#include "fit/FrameFit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

double BudgetSeconds()
{
    const char* text = std::getenv("IFS_FIT_SECONDS");
    return text ? std::atof(text) : 50.0;
}

void BM_FitFromScratch(benchmark::State& state, const FitTarget& target)
{
    FitOptions options;
    options.maps = target.maps;
    options.seconds = BudgetSeconds();
    options.seed = 1;
    options.threads = 2;
    FitResult result;
    for (auto _ : state)
        result = FitFrames(target.picture, options);
    state.counters["iou"] = FittedOverlap(result.maps, target.picture);
    state.counters["score"] = result.score;
    state.counters["maps"] = double(result.maps.size());
    state.counters["evals"] = double(result.evaluations);
}

// Refining the maps that drew the target: the score must not get worse.
void BM_RefineExact(benchmark::State& state, const FitTarget& target)
{
    FitOptions options;
    options.start = FitStart::Refine;
    options.startMaps = target.exact;
    options.seconds = 10.0;
    options.threads = 2;
    FitResult result;
    for (auto _ : state)
        result = FitFrames(target.picture, options);
    state.counters["start"] = FitObjective(target.picture, result.resolution, options.seed).Score(target.exact).total;
    state.counters["score"] = result.score;
    state.counters["iou"] = FittedOverlap(result.maps, target.picture);
}

const bool registered = [] {
    static const std::vector<FitTarget> targets = FitTargets();
    for (const FitTarget& t : targets)
        benchmark::RegisterBenchmark(("BM_FitFromScratch/" + t.name).c_str(), BM_FitFromScratch, t)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    for (const FitTarget& t : targets)
        if (!t.exact.empty())
            benchmark::RegisterBenchmark(("BM_RefineExact/" + t.name).c_str(), BM_RefineExact, t)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kSecond);
    return true;
}();

} // namespace
