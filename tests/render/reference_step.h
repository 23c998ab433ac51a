// A deliberately simple CPU computation of one image-based step, to hold the
// GL step against: every pixel centre is pulled back through each map's
// inverse; where it lands in the unit square the previous picture is sampled
// there as GL does (coordinate clamped to [0, 1], bilinear between texel
// centres, black border beyond the edge texels), tinted with each draw of the
// map's weight split, and the draws are added with saturation at 1.
#pragma once

#include "gl_test_context.h"

#include <vector>

struct ReferencePicture {
    int size = 0;
    std::vector<float> rgb;      // 0 .. 1 per channel, row 0 at the bottom
    std::vector<bool> ambiguous; // pixel centre (nearly) on a copy's edge
};

// REQUIRES: the weights of `model` computed (ComputeWeights).
ReferencePicture ReferenceStep(const Picture& previous, const Model& model);
