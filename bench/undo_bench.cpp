// What an undo step costs: the bytes it holds and the time to record it
// (capture before and after, keep the difference) with the action itself, for the default set of
// 3 maps and a full set of 1000, for an edit of one frame and for a change of
// every frame (zoom).
#include "edit/UndoStep.h"
#include "edit/ViewCommands.h"
#include "model/Generator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<Model> SetOf(int maps)
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    model->nframes = maps + 1;
    for (int i = 4; i <= maps; ++i) {
        TFrame& f = model->frames[i];
        f = model->frames[1 + (i - 1) % 3];
        TransTranslate(f.trans, 0.0001 * i, 0.0);
    }
    DeriveMaps(*model);
    return model;
}

// range(0): maps; range(1): 0 one frame's speed, 1 zoom (every frame).
void BM_RecordStep(benchmark::State& state)
{
    auto model = SetOf(static_cast<int>(state.range(0)));
    const bool everyFrame = state.range(1) != 0;
    const WindowSettings window;
    std::size_t bytes = 0;
    bool in = true;
    for (auto _ : state) {
        const EditState before = CaptureState(*model, window);
        // In and out by turns: the set stays in range however long the run.
        if (everyFrame)
            ZoomView(*model, in = !in);
        else
            model->frames[1].vrot += 1.0;
        const UndoStep step = MakeStep(before, CaptureState(*model, window));
        bytes = StepBytes(step);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["step_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordStep)->Args({3, 0})->Args({3, 1})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

} // namespace
