// ifs-render on a keyframed animation: the keys from an animation file or
// from --key TIME=SETUP_FILE options, and --animation N pictures across the
// timeline's period (animation/Timeline.h).
//
// Every picture is drawn as the single picture of its moment would be
// (`drawMoment`): the image-based method from a white picture with --steps
// steps, or one walk of --points. So picture i of a series is the picture
// `--at PictureTime(i)` draws, and a cycle's pictures loop without a seam.
//
// The pictures go through the same writers and OutputBatch as the rotation
// animation's (AnimationJob.h): all or nothing, stopped by Ctrl+C or SIGTERM.
#pragma once

#include "animation/KeyedAnimation.h"
#include "tools/RenderOptions.h"

#include <QString>

#include <functional>
#include <optional>

class OutputBatch;

// The animation the options name: the animation file options.setupFile when
// `fromFile`, otherwise the --key files, with --loop, --interpolation,
// --length and --fps (when given) in place of the file's settings. Nothing
// when a file cannot be read (*exitCode 1) or the keys and settings do not
// make an animation (*exitCode 2: keys with different numbers of frames, a
// length before the last key), with the one-line message in *error.
std::optional<KeyedAnimation> LoadKeyedAnimation(const RenderOptions& options, bool fromFile, QString* error,
                                                 int* exitCode);

// Draws and stages options.animation pictures of `animation`, at its fps for
// a video. `drawMoment` draws the set-up of one moment into the bound
// picture buffer. REQUIRES: as RenderAnimation (AnimationJob.h). Returns the
// message of a failure, or an empty string when staged or stopped
// (StopRequested() then tells).
QString RenderKeyedAnimation(const RenderOptions& options, const KeyedAnimation& animation,
                             const std::function<void(const Setup&)>& drawMoment, OutputBatch& outputs);
