// Whole renders of ifs-render, as a user's command runs them but in-process:
// the headless context, the start-up state, the drawing, the read-back and
// the picture file. Each iteration is one complete RunRender.
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void Render(benchmark::State& state, RenderOptions options, const QString& fileName)
{
    QTemporaryDir dir;
    options.output = dir.filePath(fileName);
    for (auto _ : state) {
        const QString error = RunRender(options);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
}

// The default set, "Refill" and 50 image-based steps.
void BM_ImageDefaultSet(benchmark::State& state)
{
    RenderOptions options;
    options.size = static_cast<int>(state.range(0));
    Render(state, options, QStringLiteral("ifs.png"));
}
BENCHMARK(BM_ImageDefaultSet)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same as a BMP: the share of PNG's compression in the whole.
void BM_ImageDefaultSetBmp(benchmark::State& state)
{
    RenderOptions options;
    options.size = static_cast<int>(state.range(0));
    Render(state, options, QStringLiteral("ifs.bmp"));
}
BENCHMARK(BM_ImageDefaultSetBmp)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// A walk of 10,000,000 points over the default set.
void BM_WalkDefaultSet(benchmark::State& state)
{
    RenderOptions options;
    options.method = RenderMethod::Walk;
    options.points = 10000000;
    options.size = static_cast<int>(state.range(0));
    Render(state, options, QStringLiteral("ifs.png"));
}
BENCHMARK(BM_WalkDefaultSet)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
