// How ifs-render takes over a loaded set-up: the frames and the model's
// settings go into the model, the settings that the program keeps in its
// controls go into a SetupControls, as the program's "Open..." leaves them.
// --save-setup writes exactly these back (MakeSetup), and the drawing reads
// them (DrawingSettings).
//
// One departure from the program, on purpose for a batch renderer: the
// stored "Rotate animation" is kept for --save-setup but not run in a single
// picture, so it shows the set as stored rather than a set turning from step
// to step. --animation runs it (AnimationJob.h).
#pragma once

#include "io/Setup.h"
#include "model/Model.h"
#include "render/RenderSettings.h"

#include <QString>

// The settings of the running program after the splash's "OK": "Animate" and
// "Show frames" on, the other options off, style 0.
SetupControls ProgramStartControls();

// REQUIRES: the set-up came from the reader (1 .. kMaxFrames frames).
// Parts the file lacks (equalisation, condensation set, seed colours) keep
// the values model and controls hold.
void TakeSetup(const Setup& setup, Model& model, SetupControls& controls);

// What the renderers read: weight mode (model.eqweights), condensation set,
// display style and picture size. Outlines are drawn only when `frames` is
// set, whatever "Show frames" says: model.showframes is set from it.
RenderSettings DrawingSettings(const SetupControls& controls, Model& model, bool frames, int size);

// The display style's name in the style list, or an empty string for an
// index the list does not have.
QString StyleName(int style);
