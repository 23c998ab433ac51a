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
// A video is written through a temporary file renamed over the target at
// the end; a picture series writes picture i to SeriesFileName(output, i) as
// it goes. A failed write leaves no video behind (a series keeps the
// pictures before it) and is one message naming the file; an OpenGL failure
// leaves nothing of the animation.
#pragma once

#include "model/Generator.h"
#include "model/Model.h"
#include "render/RenderSettings.h"
#include "tools/RenderOptions.h"

#include <QString>

// frame.png -> frame0000.png, frame0001.png, .. (four digits, more past
// 9999); the extension is kept, the number goes before it.
QString SeriesFileName(const QString& output, int index);

// REQUIRES: the headless context current with the picture buffer of
// options.size bound and the program's start-up draws made; options.animation
// >= 1. `rotate` is the set-up's "Rotate animation".
QString RenderAnimation(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings,
                        bool rotate);
