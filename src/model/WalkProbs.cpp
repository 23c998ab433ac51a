/*
 * Gives each map its share of the walk in two passes, since dividing needs the finished sum.
 */
#include "WalkProbs.h"

#include <cmath>

void ComputeWalkProbs(Model& model)
{
    const int nmaps = model.nframes - 1;
    if (nmaps < 1)
        return; // the last-map stop would otherwise land on the base frame
    double sum = 0.0;
    for (int k = 1; k <= nmaps; ++k) {
        TFrame& f = model.frames[k];
        double p = model.eqweights
                       ? 1.0 / static_cast<double>(nmaps) + kWalkEqualAddend
                       : std::fabs(f.map[0][0] * f.map[1][1] - f.map[0][1] * f.map[1][0]);
        if (p < kWalkProbFloor)
            p = kWalkProbFloor;
        f.prob = p;
        sum += p;
    }
    // Raw weights 0.25 and 0 (raised to 0.01) sum to 0.26: shares 0.962 and 0.038, the second then
    // overwritten.
    for (int k = 1; k <= nmaps; ++k)
        model.frames[k].prob /= sum;
    model.frames[nmaps].prob = kWalkLastProb;
}
