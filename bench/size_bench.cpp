// The picture's size: image-based steps per second and the random walk's
// time at 512 (the classic picture), 1024 and 2048 pixels a side, on the
// headless context (Mesa's llvmpipe where there is no GPU). A step is one
// redraw of the cached scene with the outlines, finished with glFinish; a
// walk is what the program does at each redraw in walk mode: the walk of
// 10 x 100,000 points, the grey picture and its display list. BM_StepClipped
// is the step as ifs-render draws it (ImageRenderer::StepClipped), up to 4096.
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The 100-map set of render_bench: frames 0.02 .. 0.06 of the panel wide at
// random angles and places.
void RandomSet(Model& model, Generator& gen, int n)
{
    model.nframes = n + 1;
    for (int i = 1; i <= n; ++i) {
        TFrame& f = model.frames[i];
        f = TFrame{};
        f.col = {1.0, 1.0, 1.0};
        const double s = 0.02 + gen.Random(400) / 10000.0;
        TransIdentity(f.trans);
        TransScale(f.trans, s, s);
        TransRotate(f.trans, gen.Random(360));
        TransTranslate(f.trans, gen.Random(700) / 1000.0 + 0.1, gen.Random(700) / 1000.0 + 0.1);
        f.vrot = 1.0;
    }
    DeriveMaps(model);
    ComputeAttractorPoint(model);
    MarkChanged(model);
}

struct Scene {
    HeadlessContext context;
    Generator gen;
    Model model;
    RenderSettings settings;

    bool Make(int size, int maps, benchmark::State& state)
    {
        std::string error;
        if (!context.Create(size, &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        settings.size = size;
        GLInitState(gen, size);
        InitDefaultSet(model, gen);
        if (maps > 0)
            RandomSet(model, gen, maps);
        return true;
    }
};

// Arguments: the picture's side, the number of maps (0: the default set).
void BM_Step(benchmark::State& state)
{
    Scene s;
    if (!s.Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state))
        return;
    ImageRenderer renderer;
    RefillPicture(RefillKind::Refill, s.model, s.settings);
    renderer.Redraw(s.model, s.settings);
    glFinish();
    for (auto _ : state) {
        renderer.Redraw(s.model, s.settings);
        glFinish();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.Release();
}

// The same steps clipped to where the picture can hold light (as ifs-render
// draws them), once the picture has closed in on the attractor: 20 steps
// from "Refill" first. Arguments as BM_Step's.
void BM_StepClipped(benchmark::State& state)
{
    Scene s;
    if (!s.Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state))
        return;
    ImageRenderer renderer;
    LitRegion lit(s.settings.size);
    RefillPicture(RefillKind::Refill, s.model, s.settings);
    for (int i = 0; i < 20; ++i)
        renderer.StepClipped(s.model, s.settings, lit);
    glFinish();
    for (auto _ : state) {
        renderer.StepClipped(s.model, s.settings, lit);
        glFinish();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.Release();
}

// Argument: the picture's side (the walk's resolution). The default set.
void BM_Walk(benchmark::State& state)
{
    Scene s;
    const int size = static_cast<int>(state.range(0));
    if (!s.Make(size, 0, state))
        return;
    RandomWalk walk(size);
    for (auto _ : state) {
        walk.Run(s.model, s.gen, 1000000);
        walk.ToGrey(100);
        DrawWalkPicture(s.model, walk.Pixels(), walk.Resolution());
        glFinish();
    }
    ReleaseWalkPicture();
}

BENCHMARK(BM_Step)
    ->ArgsProduct({{512, 1024, 2048}, {0, 100}})
    ->ArgNames({"size", "maps"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Before and after clipping, side by side; the CPU column is the whole
// process's (llvmpipe draws on threads of its own).
BENCHMARK(BM_Step)
    ->ArgsProduct({{4096}, {0, 100}})
    ->ArgNames({"size", "maps"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_StepClipped)
    ->ArgsProduct({{512, 2048, 4096}, {0, 100}})
    ->ArgNames({"size", "maps"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Walk)->Arg(512)->Arg(1024)->Arg(2048)->ArgName("size")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
