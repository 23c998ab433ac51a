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
    assert(WalkLookValid(look) && "RandomWalk::SetLook: look out of range");
    if (look.supersample == look_.supersample && look.colour == look_.colour) {
        look_ = look;
        return;
    }
    look_ = look;
    // The other look's scratch goes first, so that memory follows the bound.
    hits_ = {};
    mapCounts_ = {};
    colourSums_ = {};
    accumulator_ = HitAccumulator{};
    planeAccumulator_ = MapPlaneAccumulator{};
    colourAccumulator_ = ColourAccumulator{};
    nmaps_ = 0;
    const std::size_t sub = static_cast<std::size_t>(WalkResolution());
    // Frame colours allocate at the walk, when the number of maps is known.
    hits_.resize(look.colour == WalkColour::Frames ? 1 : sub * sub + 1);
}

void RandomWalk::ClearHits()
{
    std::fill(hits_.begin(), hits_.end(), 0u);
    std::fill(mapCounts_.begin(), mapCounts_.end(), 0u);
    std::fill(colourSums_.begin(), colourSums_.end(), 0u);
}

long long RandomWalk::Run(Model& model, Generator& gen, long long npoints, const WalkControl& control)
{
    ComputeWalkProbs(model);
    const int nmaps = model.nframes - 1;
    assert(WalkFits(resolution_, look_, std::max(nmaps, 0)) && "RandomWalk::Run: the look's sums exceed the bound");
    if (look_.colour == WalkColour::Frames)
        PrepareColourSums(std::max(nmaps, 0));
    ClearHits();
    stats_ = {};
    const long long n = std::max(npoints, 1LL);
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
    options.threads = WalkThreadsThatFit(resolution_, look_, nmaps, wanted);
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
        if (nmaps <= kMaxPlaneMaps) {
            planeAccumulator_.Attach(&mapCounts_, setup.res * setup.res + 1);
            done = RunChunkedWalk(setup, gen, n, options, control, planeAccumulator_, chunks_, stats_);
        } else {
            colourAccumulator_.Attach(&colourSums_, mapColours_.data());
            done = RunChunkedWalk(setup, gen, n, options, control, colourAccumulator_, chunks_, stats_);
        }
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

void RandomWalk::PrepareColourSums(int nmaps)
{
    // One form at a time: the other's memory goes before this one's comes.
    const std::size_t pixels = static_cast<std::size_t>(WalkResolution()) * static_cast<std::size_t>(WalkResolution()) + 1;
    if (nmaps <= kMaxPlaneMaps) {
        colourSums_ = {};
        colourAccumulator_ = ColourAccumulator{};
        if (nmaps != nmaps_)
            mapCounts_ = {};
        mapCounts_.resize(pixels * static_cast<std::size_t>(std::max(nmaps, 1)));
    } else {
        mapCounts_ = {};
        planeAccumulator_ = MapPlaneAccumulator{};
        colourSums_.resize(pixels * kColourWords);
    }
    nmaps_ = nmaps;
}

ColourSum RandomWalk::ColourSums(std::size_t i) const
{
    if (nmaps_ > kMaxPlaneMaps) {
        const std::uint64_t* p = &colourSums_[i * kColourWords];
        return {p[0], p[1], p[2], p[3]};
    }
    ColourSum sum{};
    const std::size_t stride = static_cast<std::size_t>(WalkResolution()) * static_cast<std::size_t>(WalkResolution()) + 1;
    for (int k = 0; k < nmaps_; ++k) {
        const std::uint64_t count = mapCounts_[static_cast<std::size_t>(k) * stride + i];
        const std::uint64_t* colour = &mapColours_[static_cast<std::size_t>(k) * kColourWords];
        for (int c = 0; c < kColourWords; ++c)
            sum[c] += count * colour[c];
    }
    return sum;
}

std::uint64_t RandomWalk::ToPicture(int white)
{
    if (look_.colour == WalkColour::Frames) {
        if (nmaps_ == 0) { // no walk yet, or no maps: black
            std::fill(pix_.begin(), pix_.end(), std::uint8_t{0});
            return 0;
        }
        return ShadeColour(resolution_, look_, white, pix_, [this](std::size_t i) { return ColourSums(i); });
    }
    return ShadeCounts(Hits(), resolution_, look_, white, pix_);
}
