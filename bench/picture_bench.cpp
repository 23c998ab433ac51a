// Cost of the source picture and of export at 512 x 512 on the headless
// context: the upload that the collage view repeats at every redraw, the
// panel copy of "Load image", and the read-back and file writing that
// "Save animation" repeats for every picture of a series.
#include "io/PictureExport.h"
#include "io/SourcePicture.h"
#include "model/Generator.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/PictureTexture.h"
#include "render/SourceImage.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kSize = 512;

QImage Photo()
{
    QImage image(kSize, kSize, QImage::Format_RGB888);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixel(x, y, qRgb(x / 2, y / 2, (x * y) % 256));
    return image;
}

// One context for the whole program, with a 512 x 512 source picture.
HeadlessContext& Context()
{
    static HeadlessContext* context = [] {
        auto* c = new HeadlessContext;
        std::string error;
        if (!c->Create(kSize, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        Generator gen;
        GLInitState(gen, kSize);
        const SourcePicture pic = SourcePictureFromImage(Photo());
        MakeSourceList(pic.texels.data(), pic.texWidth, pic.texHeight, pic.width, pic.height);
        return c;
    }();
    return *context;
}

void BM_CallSourceList(benchmark::State& state)
{
    Context();
    for (auto _ : state) {
        glCallList(kSourceList);
        glFinish();
    }
    UseWholeTexture();
}
BENCHMARK(BM_CallSourceList)->Unit(benchmark::kMillisecond);

void BM_CopySourceToTexture(benchmark::State& state)
{
    Context();
    for (auto _ : state) {
        CopySourceToTexture(kSize);
        glFinish();
    }
}
BENCHMARK(BM_CopySourceToTexture)->Unit(benchmark::kMillisecond);

void BM_GrabPicture(benchmark::State& state)
{
    Context();
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureFromReadBack(GrabPicture(kSize), kSize));
}
BENCHMARK(BM_GrabPicture)->Unit(benchmark::kMillisecond);

void BM_WritePicture(benchmark::State& state)
{
    const QImage image = Photo();
    QTemporaryDir dir;
    const QString path = dir.filePath(state.range(0) ? "p.png" : "p.bmp");
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePicture(image, path));
}
BENCHMARK(BM_WritePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadSourcePicture(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.png");
    Photo().save(path);
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSourcePicture(path, &error));
}
BENCHMARK(BM_LoadSourcePicture)->Unit(benchmark::kMillisecond);

} // namespace
