// The pictures the fitter is measured on: shapes drawn from known IFS at
// 256 x 256 (Sierpinski's triangle, Barnsley's fern, the twin dragon, a
// solid right triangle, a turned square) and a plain disc, each placed in
// the unit square the way the program places an IFS (FitAttractor: centred,
// 0.9 of the side).
#pragma once

#include "fit/FitRaster.h"
#include "model/Matrix.h"

#include <string>
#include <vector>

struct FitTarget {
    std::string name;
    int maps = 0;      // the count the fit is given; 0 lets the fitter choose
    FitRaster picture; // 256 x 256, binary
    std::vector<Matrix> exact; // the maps that drew it, in the unit square; empty for the disc
};

std::vector<FitTarget> FitTargets();

// IoU of the maps' attractor, drawn densely at the target's size, with the
// target, a pixel counting as shared within one pixel of the other picture.
double FittedOverlap(const std::vector<Matrix>& maps, const FitRaster& target);
