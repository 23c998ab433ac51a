/*
 * Renders an animation by handing an export loop three callbacks that grab, redraw and check the
 * current picture. The writer is opened first, so an unusable output returns before any drawing.
 * The starting picture is then built, by repeated steps for the image method or by one redraw for
 * the others. Stop requests and GL errors are polled along the way, and both end the export early.
 */
#include "tools/AnimationJob.h"

#include "io/AnimationExport.h"
#include "io/AnimationTarget.h"
#include "io/PictureExport.h"
#include "model/RandomWalk.h"
#include "io/PictureNames.h"
#include "render/GL.h"
#include "render/GLErrorText.h"
#include "render/GrabPicture.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/Projection.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"

#include "tools/ProgressLine.h"
#include "tools/StopSignals.h"
#include "tools/WalkProgress.h"

#include <QFileInfo>

QString RenderAnimation(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings,
                        bool rotate, OutputBatch& outputs)
{
    QString error;
    const std::unique_ptr<AnimationWriter> writer = OpenAnimationWriter(
        options.output, options.size, options.size, options.fps, options.animation,
        [&options](int i) { return SeriesFileName(options.output, i); }, &error, &outputs);
    if (!writer)
        return error;

    model.rotanim = rotate;
    ImageRenderer renderer;
    RandomWalk walk(settings.size);
    SceneRedraw how;
    how.method = options.method;
    how.renderer = &renderer;
    // Each call runs the walk again in the one local RandomWalk, so the returned pointer is good
    // only while this function runs.
    how.walk = [&] {
        walk.Run(model, gen, options.points, {&StopFlag(), nullptr});
        return &walk;
    };
    how.white = options.white;
    how.classicGrey = true; // frames in the classic grey, whatever the set's walk look
    how.clearFirst = true;
    const std::function<void()> redraw = [&] { RedrawScene(model, settings, how); };
    if (options.method == RenderMethod::Image) {
        RefillPicture(RefillKind::Refill, model, settings);
        ProgressLine warmUp("step", options.steps, StderrIsTerminal(), options.quiet);
        for (int i = 0; i < options.steps && !StopRequested(); ++i) {
            redraw();
            if (warmUp.Due(i + 1)) {
                glFinish(); // the time of the steps drawn, not of the steps queued
                warmUp.Show(i + 1);
            }
        }
        // With zero steps `redraw` has not run, so the outlines go straight onto the refilled
        // picture.
        if (options.steps == 0 && model.showframes)
            DrawFrameOutlines(model, settings.PixelScale());
    } else {
        StyleProjection(settings.style);
        redraw();
    }

    // A GL failure stops the export as a cancel does, so nothing of it is
    // left, and is then reported.
    QString glFailure = QString::fromStdString(GLErrorText());
    ProgressLine line("frame", options.animation, StderrIsTerminal(), options.quiet);
    AnimationFrames frames;
    frames.count = options.animation;
    frames.grab = [&] { return PictureFromReadBack(GrabPicture(options.size), options.size); };
    frames.redraw = redraw;
    frames.progress = [&](int done, int) {
        line.Show(done);
        // Captured by reference, so the error text outlives the export and can be reported below.
        glFailure = QString::fromStdString(GLErrorText());
        return glFailure.isEmpty() && !StopRequested();
    };
    if (glFailure.isEmpty() && !StopRequested()) {
        const ExportResult result = ExportAnimation(*writer, frames);
        // A stop by signal is not an error: the returned text stays empty.
        if (result.end == ExportEnd::Failed)
            error = result.error;
    } else {
        writer->Cancel();
    }
    // Set last, so the GL error replaces whatever the export reported.
    if (!glFailure.isEmpty())
        error = glFailure;
    renderer.Release();
    ReleaseWalkPicture();
    return error;
}
