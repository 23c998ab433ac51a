#include "WalkLook.h"

#include <algorithm>

namespace {

// Whether the sums of this look keep a total beside the threads' buffers.
bool KeepsTotal(const WalkLook& look, int nmaps)
{
    return look.colour == WalkColour::Grey || nmaps <= kMaxPlaneMaps;
}

} // namespace

bool WalkLookValid(const WalkLook& look)
{
    const bool colour = look.colour == WalkColour::Grey || look.colour == WalkColour::Frames;
    const bool tone = look.tone == WalkTone::Linear || look.tone == WalkTone::Logarithmic;
    return colour && tone && look.gamma >= kMinWalkGamma && look.gamma <= kMaxWalkGamma &&
           look.supersample >= 1 && look.supersample <= kMaxSupersample;
}

std::uint64_t WalkThreadBytes(int resolution, const WalkLook& look, int nmaps)
{
    const std::uint64_t side = static_cast<std::uint64_t>(resolution) * static_cast<std::uint64_t>(look.supersample);
    std::uint64_t perPixel = 4;
    if (look.colour == WalkColour::Frames)
        perPixel = nmaps <= kMaxPlaneMaps ? 4 * static_cast<std::uint64_t>(std::max(nmaps, 1)) : 32;
    return (side * side + 1) * perPixel;
}

std::uint64_t WalkLeastBytes(int resolution, const WalkLook& look, int nmaps)
{
    return WalkThreadBytes(resolution, look, nmaps) * (KeepsTotal(look, nmaps) ? 2 : 1);
}

bool WalkFits(int resolution, const WalkLook& look, int nmaps)
{
    return WalkLeastBytes(resolution, look, nmaps) <= kWalkMemoryBound;
}

int WalkThreadsThatFit(int resolution, const WalkLook& look, int nmaps, int wanted)
{
    const std::uint64_t buffers = kWalkMemoryBound / WalkThreadBytes(resolution, look, nmaps);
    const std::uint64_t extra = KeepsTotal(look, nmaps) ? 1 : 0;
    const std::uint64_t threads = buffers > extra ? buffers - extra : 0;
    return static_cast<int>(std::clamp<std::uint64_t>(threads, 1, static_cast<std::uint64_t>(std::max(wanted, 1))));
}
