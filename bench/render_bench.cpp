// Image-based iteration steps per second on the headless context (Mesa's
// llvmpipe where there is no GPU), 512 x 512 like the panel. Each iteration
// is one redraw: the replay of the cached scene (the step, the texture copy
// and the outlines), finished with glFinish so the GPU's work is counted.
#include "model/Generator.h"
#include "model/Model.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Refill.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 512;

// n maps of random angle and place whose frames are 0.02 .. 0.06 of the panel
// wide: under the default base frame (0.34 wide) each copy of the picture is
// 6 .. 18 % of the panel wide, so the hundred copies cover about 1.4 panels,
// the density of a hand-made set of that size.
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

void Run(benchmark::State& state, int maps, bool rotate, bool outlines = true, double brightness = 0.0,
         bool oneByOne = false)
{
    HeadlessContext context;
    std::string error;
    if (!context.Create(kSize, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Generator gen;
    Model model;
    RenderSettings settings;
    settings.size = kSize;
    GLInitState(gen, kSize);
    InitDefaultSet(model, gen);
    if (maps > 0)
        RandomSet(model, gen, maps);
    model.rotanim = rotate;
    model.showframes = outlines;
    if (brightness > 0.0)
        model.brightness = brightness;
    ImageRenderer renderer;
    renderer.drawCopiesOneByOne = oneByOne;
    RefillPicture(RefillKind::Refill, model, settings);
    renderer.Redraw(model, settings);
    glFinish();
    for (auto _ : state) {
        renderer.Redraw(model, settings);
        glFinish();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.Release();
}

// The default set: three maps, with and without the frame outlines.
void BM_StepDefaultSet(benchmark::State& state) { Run(state, 0, false); }
void BM_StepDefaultSetNoOutlines(benchmark::State& state) { Run(state, 0, false, false); }
// 100 maps: a hundred textured quads per step, and 101 outlines.
void BM_Step100Maps(benchmark::State& state) { Run(state, 100, false); }
void BM_Step100MapsNoOutlines(benchmark::State& state) { Run(state, 100, false, false); }
// 100 maps with the rotation animation: the scene is rebuilt every redraw.
void BM_StepAndRebuild100Maps(benchmark::State& state) { Run(state, 100, true); }

// A typed brightness of 1e9: every weight channel far above 255, drawn in one
// pass, against the plain brightness of 1 (outlines off: the copies alone).
// The classic several draws per map are measured for the default set only: at
// 1000 maps they take minutes a step.
void BM_StepDefaultSetBrightness1(benchmark::State& state) { Run(state, 0, false, false, 1.0); }
void BM_StepDefaultSetBrightness1e9(benchmark::State& state) { Run(state, 0, false, false, 1e9); }
void BM_StepDefaultSetBrightness1e9OneByOne(benchmark::State& state) { Run(state, 0, false, false, 1e9, true); }
void BM_Step1000MapsBrightness1(benchmark::State& state) { Run(state, 1000, false, false, 1.0); }
void BM_Step1000MapsBrightness1e9(benchmark::State& state) { Run(state, 1000, false, false, 1e9); }
// 1000 maps with their outlines, as the panel shows them by default.
void BM_Step1000Maps(benchmark::State& state) { Run(state, 1000, false); }

// The status bar's black-picture check while the animation runs (at most
// four times a second): the iteration texture read back and scanned, at the
// classic 512 and the largest view size, for the default set's picture (the
// scan stops at its first lit byte) and for a black one (the whole scan).
// Set against one step of the default set (BM_StepDefaultSet).
void BlackCheck(benchmark::State& state, RefillKind kind)
{
    const int size = static_cast<int>(state.range(0));
    HeadlessContext context;
    std::string error;
    if (!context.Create(size, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Generator gen;
    Model model;
    RenderSettings settings;
    settings.size = size;
    GLInitState(gen, size);
    InitDefaultSet(model, gen);
    ImageRenderer renderer;
    RefillPicture(kind, model, settings);
    if (kind == RefillKind::Refill)
        renderer.Redraw(model, settings);
    glFinish();
    bool black = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(black = IterationTextureIsBlack());
    if (black != (kind == RefillKind::Clear))
        state.SkipWithError("the check saw the wrong picture");
    renderer.Release();
}
void BM_BlackCheckLitPicture(benchmark::State& state) { BlackCheck(state, RefillKind::Refill); }
void BM_BlackCheckBlackPicture(benchmark::State& state) { BlackCheck(state, RefillKind::Clear); }

BENCHMARK(BM_BlackCheckLitPicture)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlackCheckBlackPicture)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepDefaultSetBrightness1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepDefaultSetBrightness1e9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepDefaultSetBrightness1e9OneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step1000MapsBrightness1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step1000MapsBrightness1e9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step1000Maps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepDefaultSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepDefaultSetNoOutlines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step100Maps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step100MapsNoOutlines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepAndRebuild100Maps)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
