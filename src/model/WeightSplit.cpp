/*
 * Splits a weight into draws of at most 1 a channel, and gathers those same draws into per-channel
 * totals.
 */
#include "WeightSplit.h"

#include <algorithm>
#include <cmath>

std::vector<RGB> WeightSplit(const RGB& w)
{
    RGB r = w;
    for (double& c : r)
        c = std::isnan(c) ? 0.0 : std::min(c, kMaxDrawWeight); // NaN would never reach 0
    std::vector<RGB> draws;
    while (r[0] > 0.0 || r[1] > 0.0 || r[2] > 0.0) {
        RGB d{};
        for (int c = 0; c < 3; ++c) {
            // Strict, so a remainder of exactly 1 is used up here without an extra empty draw.
            if (r[c] > 1.0) {
                d[c] = 1.0;
                r[c] -= 1.0;
            } else {
                d[c] = r[c];
                r[c] = 0.0;
            }
        }
        draws.push_back(d);
    }
    return draws;
}

GatheredCopies GatherCopies(const RGB& w)
{
    GatheredCopies g;
    const std::vector<RGB> draws = WeightSplit(w);
    g.draws = static_cast<int>(draws.size());
    for (const RGB& d : draws) {
        for (int c = 0; c < 3; ++c) {
            // Exact comparison holds, as full draws are exactly 1.0: (2.5, 0.3, 0) gives whole (2,
            // 0, 0), part (0.5, 0.3, 0).
            if (d[c] == 1.0)
                ++g.whole[c];
            else
                g.part[c] += d[c];
        }
    }
    return g;
}
