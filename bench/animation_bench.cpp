// Animation export as "Save animation" runs it, on the headless context:
// each iteration is one frame of the default set with the rotation animation
// (read back, handed to the writer, then one redraw finished with glFinish).
// The frames go to an MP4 (libx264) or, for comparison, nowhere; the counter
// `encode_share` is the part of the wall time spent in the writer's Add
// (RGB to YUV, encoding, muxing).
#include "io/PictureExport.h"
#include "io/VideoWriter.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Refill.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void Export(benchmark::State& state, const char* fileName)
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
    model.rotanim = true;
    RefillPicture(RefillKind::Refill, model, settings);
    ImageRenderer renderer;
    for (int i = 0; i < 50; ++i)
        renderer.Redraw(model, settings);

    QTemporaryDir dir;
    VideoWriter writer;
    const bool encode = fileName != nullptr;
    if (encode) {
        if (const QString failed = writer.Open(dir.filePath(QString::fromLatin1(fileName)), size, size, 30);
            !failed.isEmpty()) {
            state.SkipWithError(failed.toStdString().c_str());
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration inWriter{};
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        const QImage picture = PictureFromReadBack(GrabPicture(size), size);
        if (encode) {
            const Clock::time_point before = Clock::now();
            if (const QString failed = writer.Add(picture); !failed.isEmpty()) {
                state.SkipWithError(failed.toStdString().c_str());
                return;
            }
            inWriter += Clock::now() - before;
        }
        renderer.Redraw(model, settings);
        glFinish();
    }
    // The frames the encoder still holds (look-ahead) belong to the export.
    const Clock::time_point before = Clock::now();
    if (encode)
        writer.Finish();
    inWriter += Clock::now() - before;
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["encode_share"] = std::chrono::duration<double>(inWriter).count() / total;
    renderer.Release();
}

void BM_ExportMp4(benchmark::State& state) { Export(state, "spin.mp4"); }
void BM_DrawAndReadBackOnly(benchmark::State& state) { Export(state, nullptr); }

BENCHMARK(BM_ExportMp4)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);
BENCHMARK(BM_DrawAndReadBackOnly)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

} // namespace
