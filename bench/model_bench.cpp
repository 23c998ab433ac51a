// Cost of the per-step model work on a large set: the weights (computed for
// every rebuild of the cached scene) and one rotation-animation step.
#include "model/Model.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<Model> ThousandMaps()
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    model->nframes = kMaxFrames;
    for (int i = 1; i < kMaxFrames; ++i) {
        TFrame& f = model->frames[i];
        f = model->frames[1 + (i - 1) % 3];
        TransTranslate(f.trans, 0.0001 * i, 0.0);
        f.vrot = (i % 17) - 8.0;
    }
    DeriveMaps(*model);
    return model;
}

void BM_ComputeWeights1000(benchmark::State& state)
{
    auto model = ThousandMaps();
    model->eqweights = state.range(0) != 0;
    for (auto _ : state) {
        ComputeWeights(*model);
        benchmark::DoNotOptimize(model->frames[500].w);
    }
    state.SetItemsProcessed(state.iterations() * (kMaxFrames - 1));
}
BENCHMARK(BM_ComputeWeights1000)->Arg(0)->Arg(1);

void BM_RotateStep1000(benchmark::State& state)
{
    auto model = ThousandMaps();
    for (auto _ : state) {
        RotateStep(*model);
        benchmark::DoNotOptimize(model->frames[500].map);
    }
    state.SetItemsProcessed(state.iterations() * kMaxFrames);
}
BENCHMARK(BM_RotateStep1000);

} // namespace
