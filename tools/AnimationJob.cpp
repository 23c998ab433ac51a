#include "tools/AnimationJob.h"

#include "io/AnimationExport.h"
#include "io/AnimationWriter.h"
#include "io/PictureExport.h"
#include "model/RandomWalk.h"
#include "render/GL.h"
#include "render/GrabPicture.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/Projection.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"
#include "tools/RenderJob.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// The progress line goes to a terminal only: a log file or a pipe gets no
// carriage returns.
class ProgressLine {
public:
    ProgressLine() : shown_(isatty(fileno(stderr)) != 0) {}
    ~ProgressLine()
    {
        if (shown_ && written_)
            std::fputc('\n', stderr);
    }
    void Show(int done, int total)
    {
        if (!shown_)
            return;
        std::fprintf(stderr, "\rifs-render: frame %d of %d", done, total);
        std::fflush(stderr);
        written_ = true;
    }

private:
    bool shown_;
    bool written_ = false;
};

} // namespace

QString SeriesFileName(const QString& output, int index)
{
    const QString file = QFileInfo(output).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const qsizetype extension = dot > 0 ? file.size() - dot : 0;
    return output.left(output.size() - extension) + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')) +
           output.right(extension);
}

QString RenderAnimation(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings,
                        bool rotate)
{
    QString error;
    const std::unique_ptr<AnimationWriter> writer =
        OpenAnimationWriter(options.output, options.size, options.size, options.fps,
                            [&options](int i) { return SeriesFileName(options.output, i); }, &error);
    if (!writer)
        return error;

    model.rotanim = rotate;
    ImageRenderer renderer;
    RandomWalk walk(settings.size);
    std::function<void()> redraw;
    if (options.method == RenderMethod::Image) {
        RefillPicture(RefillKind::Refill, model, settings);
        redraw = [&] { renderer.Redraw(model, settings); };
        for (int i = 0; i < options.steps; ++i)
            redraw();
        if (options.steps == 0 && model.showframes)
            DrawFrameOutlines(model, settings.PixelScale());
    } else {
        if (settings.style == 1)
            JuliaProjection();
        redraw = [&] {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            walk.Run(model, gen, options.points);
            walk.ToGrey(options.white);
            DrawWalkPicture(model, walk.Pixels(), walk.Resolution());
        };
        redraw();
    }

    // A GL failure stops the export as a cancel does, so nothing of it is
    // left, and is then reported.
    QString glFailure = GLErrorText();
    ProgressLine line;
    AnimationFrames frames;
    frames.count = options.animation;
    frames.grab = [&] { return PictureFromReadBack(GrabPicture(options.size), options.size); };
    frames.redraw = redraw;
    frames.progress = [&](int done, int total) {
        line.Show(done, total);
        glFailure = GLErrorText();
        return glFailure.isEmpty();
    };
    if (glFailure.isEmpty()) {
        const ExportResult result = ExportAnimation(*writer, frames);
        if (result.end == ExportEnd::Failed)
            error = result.error;
    } else {
        writer->Cancel();
    }
    if (!glFailure.isEmpty())
        error = glFailure;
    renderer.Release();
    ReleaseWalkPicture();
    return error;
}
