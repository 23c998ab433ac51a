// Placing an iterated function system given in coordinates of its own (a
// published .ifs entry, say) into the picture: the unit square.
//
// The maps are affine matrices in their own coordinates (Matrix.h
// conventions). FitAttractor finds the attractor's bounding box with the
// program's own random walk (RandomWalk, the same generator, map choice and
// pixel rule as on screen), so the box is that of the points the program
// will draw, to within one pixel of a 1024-pixel probe. The placement is a
// scale s, the same in both directions (no distortion), and a translation:
//     P(x, y) = (s·x + tx, s·y + ty),
// chosen so that the box's longer side spans kFitFill of the unit square and
// the box is centred on (0.5, 0.5).
//
// The frame set that shows that IFS has the base frame P (the image of the
// unit square of the maps' coordinates) and map frame k = P · maps[k]; the
// model then iterates P · maps[k] · P⁻¹, whose attractor is the given one
// moved and scaled by P (FramePlacements).
#pragma once

#include "Frame.h"
#include "Matrix.h"

#include <optional>
#include <string>
#include <vector>

constexpr double kFitFill = 0.9;

struct AttractorBox {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};

struct AttractorFit {
    Matrix placement = MatIdentity(); // P above
    AttractorBox box;                 // in the maps' own coordinates
};

// The fit, or nothing with `why` set when the maps have no bounded attractor
// the walk can find (an expanding map, a drifting one). A set whose attractor
// is a single point is placed at the centre with s = kFitFill.
// REQUIRES: 1 ≤ maps.size() ≤ 1000; every coefficient finite.
std::optional<AttractorFit> FitAttractor(const std::vector<Matrix>& maps, std::string& why);

// The frames' placements (trans.m): [0] the base frame P, [k] P · maps[k−1].
std::vector<Matrix> FramePlacements(const std::vector<Matrix>& maps, const Matrix& placement);

// Colours that tell `count` maps apart: hues evenly round the colour circle,
// light enough that every channel keeps some weight.
RGB MapColour(int index, int count);
