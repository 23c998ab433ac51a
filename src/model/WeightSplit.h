// How the image-based step reaches a weight above 1: GL clamps a colour to
// [0, 1], so a copy with weight w is drawn several times, each draw taking at
// most 1 of every channel that still has weight left.
//
// Starting from r := w: while some r[c] > 0, each channel gives d[c] := 1 and
// r[c] -= 1 if r[c] > 1, else d[c] := r[c] and r[c] := 0; d is one draw.
// (2.5, 0.3, 0) → (1, 0.3, 0), (1, 0, 0), (0.5, 0, 0); all weights ≤ 0 → none;
// a negative channel goes into the first draw unchanged (GL clamps it).
//
// Bound: a channel weight above kMaxDrawWeight is treated as kMaxDrawWeight.
// The frame buffer has 8 bits a channel and copies add with saturation, so
// once 255 full-strength draws have been added every texel that is not black
// (at least 1/255) is saturated, and black stays black: further draws cannot
// change the picture. This keeps one step bounded whatever brightness is typed.
#pragma once

#include "Frame.h"

#include <array>
#include <vector>

constexpr double kMaxDrawWeight = 255.0;

std::vector<RGB> WeightSplit(const RGB& w);

// The same draws gathered per channel: `whole` of them at full strength (1)
// plus the sum of the others, `part` (the last draw below 1, or a weight of
// zero or less riding on the first draw). Copies added with saturation do not
// care in which order they come, so a renderer that can add n full-strength
// copies at once (and the part after them) draws the same picture as the
// draws of WeightSplit one by one. `draws` is how many WeightSplit makes.
struct GatheredCopies {
    std::array<int, 3> whole{};
    RGB part{};
    int draws = 0;
};
GatheredCopies GatherCopies(const RGB& w);
