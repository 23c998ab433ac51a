// The refill commands: the picture buffer and the iteration texture are both
// replaced by a white picture ("Refill"), a black one with a white seed
// circle ("Seed circle") or a black one ("Clear"); the next step iterates
// from it. Neither marks the model changed nor draws the scene: presenting
// the new picture is the caller's.
//
// REQUIRES: a current context with the picture buffer bound and the state of
// GLInitState; texturing off (as the scene leaves it).
#pragma once

#include "model/Model.h"
#include "render/RenderSettings.h"

enum class RefillKind { Refill, SeedCircle, Clear };

// The seed circle: in display style 0 around `fixpoint` with radius
// seedSize / 200; in the other styles, whose projections differ, around the
// origin with radius seedSize / 50.
void RefillPicture(RefillKind kind, const Model& model, const RenderSettings& settings);
