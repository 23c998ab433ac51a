#include "RandomWalk.h"

#include "WalkProbs.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>

namespace {

// round(v), half to even, as the low 32 bits of a two's-complement integer.
// REQUIRES: |v| < 2^31. Adding 1.5·2^52 leaves no fraction bits, so the
// addition itself rounds, in the round-to-nearest-even mode the program never
// leaves, and the integer sits in the low bits of the sum's significand. This
// saves a library call (nearbyint) and any double-to-integer conversion.
inline std::uint32_t RoundToBits(double v)
{
    const double shifted = v + 6755399441055744.0; // 1.5 · 2^52
    return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted));
}

// The pixel index round(v), or a value of at least `size` when it lies
// outside 0 .. size−1. v is first held to [−1, size] (NaN to −1, which wraps
// to 2^32 − 1), so however far off the point ran, what is rounded is small.
inline std::uint32_t PixelIndex(double v, double size)
{
    const double held = v > -1.0 ? (v < size ? v : size) : -1.0;
    return RoundToBits(held);
}

} // namespace

RandomWalk::RandomWalk(int resolution)
    : resolution_(resolution),
      hits_(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution)),
      pix_(hits_.size() * 3)
{
    assert(resolution >= 1 && resolution <= 32768 && "RandomWalk: resolution 1 .. 32768");
}

void RandomWalk::ClearHits()
{
    std::fill(hits_.begin(), hits_.end(), 0u);
}

long long RandomWalk::Run(Model& model, Generator& gen, long long npoints)
{
    ComputeWalkProbs(model);
    ClearHits();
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
    Walk(gen, n);
    return n;
}

void RandomWalk::Walk(Generator& gen, long long npoints)
{
    // Locals, not members: the counts are 32-bit integers like the seed, so
    // the compiler would otherwise reload the seed after every count.
    Generator g = gen;
    const MapChooser::Tables chooser = chooser_.View();
    const WalkMap* maps = maps_.data();
    std::uint32_t* hits = hits_.data();
    const auto res = static_cast<std::uint32_t>(resolution_);
    const double size = static_cast<double>(resolution_);
    double x = 0.0;
    double y = 0.0;

    auto step = [&] {
        const WalkMap& m = maps[chooser.Choose(g.Random(MapChooser::kDrawRange))];
        const double nx = m.a * x + m.b * y + m.c;
        const double ny = m.d * x + m.e * y + m.f;
        x = nx;
        y = ny;
    };

    const long long uncounted = std::min<long long>(npoints, kWalkUncounted);
    for (long long i = 0; i < uncounted; ++i)
        step();
    for (long long i = uncounted; i < npoints; ++i) {
        step();
        const std::uint32_t px = PixelIndex(size * x, size);
        const std::uint32_t py = PixelIndex(size * y, size);
        if (std::max(px, py) < res)
            ++hits[py * res + px];
    }
    gen = g;
}

std::uint32_t RandomWalk::ToGrey(int white)
{
    const double s = 255.0 / static_cast<double>(std::max(white, 1));
    std::uint32_t mx = 0;
    std::uint8_t* out = pix_.data();
    for (const std::uint32_t count : hits_) {
        mx = std::max(mx, count);
        const double v = static_cast<double>(count) * s;
        // Below 255 the rounded value is at most 255; at and above it saturates.
        const std::uint8_t grey = v < 255.0 ? static_cast<std::uint8_t>(RoundToBits(v)) : 255;
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out += 3;
    }
    return mx;
}
