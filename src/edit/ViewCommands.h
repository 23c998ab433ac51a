// Commands that change how the set is shown, not what it draws: zoom scales
// every frame and with it the attractor about the panel centre; the frame
// size scales the drawn frames about their own origin corners and leaves
// every map (and so the attractor) as it was, up to rounding.
//
// Both keep the model's invariant, mark the model changed and leave the
// attractor point as it was.
#pragma once

#include "model/Model.h"

// Zooms by 1/0.9 ("in") or 0.9 ("out") about (0.5, 0.5).
void ZoomView(Model& model, bool in);

// Scales every frame, base first, by 1/0.9 ("L") or 0.9 ("S") about its own
// origin corner.
void ResizeFrames(Model& model, bool larger);
