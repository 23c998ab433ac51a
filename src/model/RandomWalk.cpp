#include "RandomWalk.h"

#include "ColorValue.h"
#include "WalkProbs.h"
#include "WalkShading.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <thread>

namespace {

int HardwareThreads()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

RandomWalk::RandomWalk(int resolution)
    : resolution_(resolution),
      hits_(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) + 1),
      pix_((hits_.size() - 1) * 3)
{
    assert(resolution >= 1 && resolution <= 32768 && "RandomWalk: resolution 1 .. 32768");
}

void RandomWalk::SetLook(const WalkLook& look)
{
    assert(WalkLookValid(look) && WalkFits(resolution_, look) && "RandomWalk::SetLook: look out of range");
    if (look.supersample == look_.supersample && look.colour == look_.colour) {
        look_ = look;
        return;
    }
    look_ = look;
    // The other look's scratch goes first, so that memory follows the bound.
    hits_ = {};
    colourSums_ = {};
    accumulator_ = HitAccumulator{};
    colourAccumulator_ = ColourAccumulator{};
    const std::size_t sub = static_cast<std::size_t>(WalkResolution());
    const bool colour = look.colour == WalkColour::Frames;
    hits_.resize(colour ? 1 : sub * sub + 1);
    colourSums_.resize(colour ? (sub * sub + 1) * kColourWords : 0);
}

void RandomWalk::ClearHits()
{
    std::fill(hits_.begin(), hits_.end(), 0u);
    std::fill(colourSums_.begin(), colourSums_.end(), 0u);
}

long long RandomWalk::Run(Model& model, Generator& gen, long long npoints, const WalkControl& control)
{
    ComputeWalkProbs(model);
    ClearHits();
    stats_ = {};
    const long long n = std::max(npoints, 1LL);
    const int nmaps = model.nframes - 1;
    if (nmaps < 1)
        return n; // nothing to choose from: the picture stays black

    probs_.resize(static_cast<std::size_t>(nmaps));
    maps_.resize(static_cast<std::size_t>(nmaps));
    for (int k = 0; k < nmaps; ++k) {
        const TFrame& f = model.frames[k + 1];
        probs_[k] = f.prob;
        maps_[k] = {f.map[0][0], f.map[0][1], f.map[0][2], f.map[1][0], f.map[1][1], f.map[1][2]};
    }
    chooser_.Build(probs_);
    WalkSetup setup;
    setup.chooser = chooser_.View();
    setup.maps = maps_.data();
    setup.nmaps = static_cast<std::uint32_t>(nmaps);
    setup.res = static_cast<std::uint32_t>(WalkResolution());
    setup.size = static_cast<double>(WalkResolution());
    WalkOptions options = options_;
    const int wanted = options.threads > 0 ? options.threads : HardwareThreads();
    options.threads = WalkThreadsThatFit(resolution_, look_, wanted);
    bool done = false;
    if (look_.colour == WalkColour::Frames) {
        mapColours_.resize(static_cast<std::size_t>(nmaps) * kColourWords);
        for (int k = 0; k < nmaps; ++k) {
            // The swatch's bytes: each channel held to 0 .. 1, round(255 c).
            const ColorValue c = RGBToColor(model.frames[k + 1].col);
            std::uint64_t* m = &mapColours_[static_cast<std::size_t>(k) * kColourWords];
            m[0] = 1;
            m[1] = c & 255u;
            m[2] = (c >> 8) & 255u;
            m[3] = (c >> 16) & 255u;
        }
        colourAccumulator_.Attach(&colourSums_, mapColours_.data());
        done = RunChunkedWalk(setup, gen, n, options, control, colourAccumulator_, chunks_, stats_);
    } else {
        accumulator_.Attach(&hits_);
        done = RunChunkedWalk(setup, gen, n, options, control, accumulator_, chunks_, stats_);
    }
    return done ? n : 0;
}

std::uint32_t RandomWalk::ToGrey(int white)
{
    return CountsToGrey(Hits(), white, pix_);
}

std::uint64_t RandomWalk::ToPicture(int white)
{
    if (look_.colour == WalkColour::Frames)
        return ShadeColourSums(colourSums_, resolution_, look_, white, pix_);
    return ShadeCounts(Hits(), resolution_, look_, white, pix_);
}

std::uint32_t CountsToGrey(std::span<const std::uint32_t> counts, int white, std::span<std::uint8_t> pix)
{
    assert(pix.size() == counts.size() * 3 && "CountsToGrey: 3 bytes a count");
    const double s = 255.0 / static_cast<double>(std::max(white, 1));
    std::uint32_t mx = 0;
    std::uint8_t* out = pix.data();
    for (const std::uint32_t count : counts) {
        mx = std::max(mx, count);
        const double v = static_cast<double>(count) * s;
        // Below 255 the rounded value is at most 255; at and above it saturates.
        const std::uint8_t grey = v < 255.0 ? static_cast<std::uint8_t>(walkchain::RoundToBits(v)) : 255;
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out += 3;
    }
    return mx;
}
