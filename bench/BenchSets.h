// Sets of maps shared by the walk benchmarks, so that every benchmark that
// names "the fern" walks the same maps.
#pragma once

#include "model/Model.h"

// Barnsley's fern (x in −2.2 .. 2.7, y in 0 .. 10) moved into the unit
// square: its four maps, each conjugated with P(x, y) = (0.5 + 0.095·x,
// 0.02 + 0.095·y), replace the model's maps (frames 1 to 4). The frames
// keep everything else (colours, weights).
void PlaceFern(Model& model);
