#include "WalkLook.h"

bool WalkLookValid(const WalkLook& look)
{
    const bool colour = look.colour == WalkColour::Grey || look.colour == WalkColour::Frames;
    const bool tone = look.tone == WalkTone::Linear || look.tone == WalkTone::Logarithmic;
    return colour && tone && look.gamma >= kMinWalkGamma && look.gamma <= kMaxWalkGamma &&
           look.supersample >= 1 && look.supersample <= kMaxSupersample;
}

std::uint64_t WalkThreadBytes(int resolution, const WalkLook& look)
{
    const std::uint64_t side = static_cast<std::uint64_t>(resolution) * static_cast<std::uint64_t>(look.supersample);
    const std::uint64_t perPixel = look.colour == WalkColour::Frames ? 32 : 4;
    return (side * side + 1) * perPixel;
}

bool WalkFits(int resolution, const WalkLook& look)
{
    return WalkThreadsThatFit(resolution, look, 1) >= 1 &&
           WalkThreadBytes(resolution, look) * (look.colour == WalkColour::Frames ? 1 : 2) <= kWalkMemoryBound;
}

int WalkThreadsThatFit(int resolution, const WalkLook& look, int wanted)
{
    // Grey: the total beside the threads' counts; frame colours: the first
    // thread sums straight into the total (see ColourAccumulator.h).
    const std::uint64_t buffers = kWalkMemoryBound / WalkThreadBytes(resolution, look);
    const std::uint64_t threads = look.colour == WalkColour::Frames ? buffers : (buffers > 0 ? buffers - 1 : 0);
    if (threads < 1)
        return 1;
    return threads < static_cast<std::uint64_t>(wanted) ? static_cast<int>(threads) : wanted;
}
