// ifs-render --animation N: N pictures one redraw apart, written as a video
// or a numbered picture series by the output's name.
//
// A redraw is what the program's redraw is: one image-based step, with one
// step of the rotation animation first when the set-up has it on; or one
// random walk of --points, drawn as in a single picture. Picture 0 is what a
// single render draws (--steps steps from white, or the first walk), except
// that the rotation animation runs in the warm-up steps too, as it does in
// the program while the picture builds up.
//
// The video, or every picture of the series (picture i for
// SeriesFileName(output, i), io/PictureNames.h), is staged in the caller's OutputBatch, which
// gives the files their names only when the whole run succeeded. A failed
// write, an OpenGL failure or a stop (Ctrl+C, SIGTERM: StopSignals.h)
// discards the batch, so nothing of the animation is left and every old file
// of those names stays; a failure is one message naming the file.
#pragma once

#include "model/Generator.h"
#include "model/Model.h"
#include "render/RenderSettings.h"
#include "tools/RenderOptions.h"

#include <QString>

class OutputBatch;

// REQUIRES: the headless context current with the picture buffer of
// options.size bound and the program's start-up draws made; options.animation
// >= 1; the names checked (CheckFileNames). `rotate` is the set-up's
// "Rotate animation". Returns the message of a failure, or an empty string
// when the animation is staged in `outputs` or the run was stopped
// (StopRequested() then tells).
QString RenderAnimation(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings,
                        bool rotate, OutputBatch& outputs);
