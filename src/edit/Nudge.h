// Keyboard nudges: small exact moves, turns and scalings of the selected
// frame, or of the whole picture when no frame is selected (as a drag on
// empty space moves every frame).
//
// One frame turns and scales about its own centre, the middle of its
// parallelogram; the whole picture about the panel centre (0.5, 0.5), so the
// attractor turns in place instead of coming apart. Each nudge re-derives
// the maps it affects, recomputes the attractor point and marks the model
// changed.
#pragma once

#include "model/Model.h"

// One pixel of the 512-pixel panel in model units: the arrow keys' step.
constexpr double kNudgePixel = 1.0 / 512.0;

// Moves by (dx, dy) in model units.
void NudgeMove(Model& model, double dx, double dy);

// Turns by `degrees`, counter-clockwise positive.
void NudgeTurn(Model& model, double degrees);

// Scales by `factor` in both directions.
void NudgeScale(Model& model, double factor);
