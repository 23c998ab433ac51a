/*
 * Turns the --key options or an animation file into one checked timeline, then draws that timeline
 * picture by picture into a writer. Loading applies the command line's settings over the loaded
 * ones before the timeline is checked. Rendering hands the export loop three callbacks that share
 * the picture index and the GL failure text, so grabbing, advancing and stopping all work on the
 * same state.
 */
#include "tools/KeyedRender.h"

#include "animation/AnimationFiles.h"
#include "animation/Timeline.h"
#include "io/AnimationExport.h"
#include "io/AnimationTarget.h"
#include "io/PictureExport.h"
#include "io/PictureNames.h"
#include "io/SetupFiles.h"
#include "render/GLErrorText.h"
#include "render/GrabPicture.h"
#include "tools/ProgressLine.h"
#include "tools/StopSignals.h"
#include "tools/WalkProgress.h"

namespace {

std::optional<KeyedAnimation> KeysFromOptions(const RenderOptions& options, QString* error, int* exitCode)
{
    KeyedAnimation animation;
    std::vector<std::string> names;
    // The names run parallel to the keys, so KeysProblem can name the option at fault as the user
    // typed it.
    for (const KeyOption& key : options.keys) {
        QString failed;
        std::optional<Setup> setup = ReadSetupFile(key.file, failed);
        if (!setup) {
            *error = failed;
            *exitCode = 1;
            return std::nullopt;
        }
        animation.keys.push_back(Keyframe{key.time, std::move(*setup)});
        names.push_back("--key " + key.text.toStdString());
    }
    if (const auto problem = KeysProblem(animation.keys, names)) {
        *error = QString::fromStdString(*problem);
        *exitCode = 2;
        return std::nullopt;
    }
    return animation;
}

} // namespace

std::optional<KeyedAnimation> LoadKeyedAnimation(const RenderOptions& options, bool fromFile, QString* error,
                                                 int* exitCode)
{
    std::optional<KeyedAnimation> animation;
    if (fromFile) {
        // The exit code becomes 1 even when the read succeeds, so it means something only when
        // nothing is returned.
        animation = ReadAnimationFile(options.setupFile, *error);
        *exitCode = 1;
    } else {
        animation = KeysFromOptions(options, error, exitCode);
    }
    if (!animation)
        return std::nullopt;
    animation->loop = options.loop.value_or(animation->loop);
    animation->path = options.interpolation.value_or(animation->path);
    if (options.length)
        animation->length = options.length;
    // Keys from options bring no frame rate of their own, so options.fps applply there even when
    // not given; a file's rate gives way only to an explicit one.
    if (options.fpsGiven || !fromFile)
        animation->fps = options.fps;
    // Checked only after the overrides, because a new length or loop setting can spoil a timeline
    // that was valid as loaded.
    if (const auto problem = TimelineProblem(*animation)) {
        *error = QString::fromStdString(*problem);
        *exitCode = 2;
        return std::nullopt;
    }
    return animation;
}

QString RenderKeyedAnimation(const RenderOptions& options, const KeyedAnimation& animation,
                             const std::function<void(const Setup&)>& drawMoment, OutputBatch& outputs)
{
    QString error;
    const std::unique_ptr<AnimationWriter> writer = OpenAnimationWriter(
        options.output, options.size, options.size, animation.fps, options.animation,
        [&options](int i) { return SeriesFileName(options.output, i); }, &error, &outputs);
    if (!writer)
        return error;

    int index = 0;
    QString glFailure;
    ProgressLine line("frame", options.animation, StderrIsTerminal(), options.quiet);
    AnimationFrames frames;
    frames.count = options.animation;
    frames.grab = [&] {
        drawMoment(SetupAt(animation, PictureTime(animation, index, options.animation)));
        return PictureFromReadBack(GrabPicture(options.size), options.size);
    };
    // grab reads the index by reference, so each redraw moves the next grab one picture along the
    // period.
    frames.redraw = [&] { ++index; };
    // A GL failure stops the export as a cancel does, so nothing of it is
    // left, and is then reported.
    frames.progress = [&](int done, int) {
        line.Show(done);
        glFailure = QString::fromStdString(GLErrorText());
        return glFailure.isEmpty() && !StopRequested();
    };
    const ExportResult result = ExportAnimation(*writer, frames);
    if (result.end == ExportEnd::Failed)
        error = result.error;
    // The GL text replaces the writer's error, being the cause of the early end. A stop by signal
    // sets neither, so the result is then empty.
    if (!glFailure.isEmpty())
        error = glFailure;
    return error;
}
