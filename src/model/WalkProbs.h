// The probabilities with which the random walk chooses its maps.
//
// "density" (eqweights false): a map's raw weight is the area factor
// |a·e − b·d| of its linear part; "weights / frame" (eqweights true): every
// map gets 1 / (number of maps) + 0.0001. A raw weight below 0.01 is raised to
// 0.01, so a degenerate map stays in play. The weights are then normalised to
// sum 1, and the last map's `prob` is set to 1.5: the walk's scan subtracts the
// earlier shares from its draw, so the last map still receives what they leave,
// and 1.5 stops the scan there even when rounding left the draw a little above
// that remainder.
#pragma once

#include "Model.h"

constexpr double kWalkProbFloor = 0.01;
constexpr double kWalkEqualAddend = 0.0001;
constexpr double kWalkLastProb = 1.5;

// Sets `prob` of frames[1 .. nframes−1] from `eqweights` and the maps. The
// caller sets `eqweights` first. With no maps nothing is written.
void ComputeWalkProbs(Model& model);
