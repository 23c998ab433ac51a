// The walk's hot loop: several independent chains ("lanes") stepped side by
// side, each point counted through a hit sink.
//
// One step of a lane is one step of the single walk (see RandomWalk.h): the
// seed advances (seed · 134775813 + 1), the draw r = seed >> 2 (the high half
// of 2^30 · seed) chooses the map through the MapChooser tables, and the
// point moves, x' = (a·x + b·y) + c, y' = (d·x + e·y) + f, in exactly that
// order, so that a lane started from the single chain's state reproduces its
// points bit for bit. Lanes do not depend on each other: one lane's product
// and sums wait for the previous point, and the other lanes fill that wait.
//
// Counting goes through a hit sink, a template parameter, so that another
// kind of accumulation reuses this loop instead of copying it. A sink is a
// small per-thread object with
//     void Add(std::uint32_t pixel, std::uint32_t map);
//     void Remove(std::uint32_t pixel, std::uint32_t map);
// `pixel` is row · R + column, or R·R (the discard slot, one past the
// picture) for a point that is outside the picture or not counted: the loop
// never branches on whether a point counts, so a sink must accept the discard
// slot (typically by owning one spare element). `map` is the 0-based index
// of the chosen map (frames[map + 1]). The loop works on a copy of the sink
// and writes it back at the end, so a sink is a small value (pointers to its
// sums). Remove must undo Add exactly (integer
// sums, not floating point): a chunk whose guessed start turns out wrong is
// taken back point by point (see ChunkedWalk.h). Each thread owns its own
// sink; the walk adds them up at the end. HitCounter below is the grey
// walk's sink; the vector loop (WalkChainAvx512.h) is instantiated for it.
#pragma once

#include "MapChooser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

constexpr int kWalkUncounted = 20; // counting starts with the 21st point

// One map's coefficients, the first two rows of its matrix.
struct WalkMap {
    double a, b, c, d, e, f;
};

// What every chain of one walk reads.
struct WalkSetup {
    MapChooser::Tables chooser;
    const WalkMap* maps = nullptr;
    std::uint32_t nmaps = 0;
    std::uint32_t res = 0; // the picture is res x res pixels
    double size = 0.0;     // res as a double
};

// A chain between two steps: its point and the generator's seed.
struct ChainState {
    double x = 0.0;
    double y = 0.0;
    std::uint32_t seed = 0;

    // Bit for bit: +0 and −0, or two NaNs of different payload, differ.
    bool SameAs(const ChainState& o) const
    {
        return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(o.x) &&
               std::bit_cast<std::uint64_t>(y) == std::bit_cast<std::uint64_t>(o.y) && seed == o.seed;
    }
};

// The grey walk's sink: one 32-bit count a pixel plus the discard slot.
// Counts wrap modulo 2^32 here; the walk keeps fewer than 2^32 points in one
// set of counts before it folds them into the saturating total.
struct HitCounter {
    std::uint32_t* counts; // R·R + 1 entries

    void Add(std::uint32_t pixel, std::uint32_t /*map*/) { ++counts[pixel]; }
    void Remove(std::uint32_t pixel, std::uint32_t /*map*/) { --counts[pixel]; }
};

namespace walkchain {

constexpr std::uint32_t kMultiplier = 134775813u;

// A sink that holds points back (tiled counting) names how many steps the
// loop may take between two calls of its Check(), which the loop makes
// outside its steps, so that no call sits among them.
template <class Sink>
constexpr long long StepsBetweenChecks()
{
    if constexpr (requires { Sink::kStepsBetweenChecks; })
        return Sink::kStepsBetweenChecks;
    else
        return std::numeric_limits<long long>::max();
}

template <class Sink>
void CheckSink(Sink& sink)
{
    if constexpr (requires { sink.Check(); })
        sink.Check();
}

// The last step of the piece of steps that starts at `first`.
template <class Sink>
long long PieceEnd(long long first, long long last)
{
    return last - first < StepsBetweenChecks<Sink>() ? last : first + StepsBetweenChecks<Sink>() - 1;
}

// round(v), half to even, as the low 32 bits of a two's-complement integer.
// REQUIRES: |v| < 2^31. Adding 1.5·2^52 leaves no fraction bits, so the
// addition itself rounds, in the round-to-nearest-even mode the program never
// leaves, and the integer sits in the low bits of the sum's significand.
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

// The pixel a point counts in, or the discard slot R·R.
inline std::uint32_t PixelOf(double x, double y, std::uint32_t res, double size)
{
    const std::uint32_t px = PixelIndex(size * x, size);
    const std::uint32_t py = PixelIndex(size * y, size);
    return std::max(px, py) < res ? py * res + px : res * res;
}

} // namespace walkchain

// Steps L lanes `steps` times each. When Count, lane l's step t (1-based)
// goes to the sink if t > skip[l] (Remove instead of Add when Undo), else to
// the discard slot; without Count nothing reaches the sink. The setup is
// taken by value so that its fields stay in registers across the sink's
// stores.
template <int L, bool Count, bool Undo = false, class Sink = HitCounter>
void WalkLanes(const WalkSetup s, ChainState* lanes, long long steps, const long long* skip, Sink& sink)
{
    double x[L], y[L];
    std::uint32_t seed[L];
    long long from[L];
    for (int l = 0; l < L; ++l) {
        x[l] = lanes[l].x;
        y[l] = lanes[l].y;
        seed[l] = lanes[l].seed;
        from[l] = Count ? skip[l] : steps;
    }
    const std::uint32_t discard = s.res * s.res;
    Sink local = sink; // a local copy: the counts' stores cannot touch it
    for (long long piece = 1; piece <= steps; piece = walkchain::PieceEnd<Sink>(piece, steps) + 1) {
    for (long long t = piece, end = walkchain::PieceEnd<Sink>(piece, steps); t <= end; ++t) {
        // Unrolled, so that each lane's point and seed live in registers.
#pragma GCC unroll 16
        for (int l = 0; l < L; ++l) {
            seed[l] = seed[l] * walkchain::kMultiplier + 1u;
            const std::uint32_t k = static_cast<std::uint32_t>(s.chooser.Choose(seed[l] >> 2));
            const WalkMap& m = s.maps[k];
            const double nx = m.a * x[l] + m.b * y[l] + m.c;
            const double ny = m.d * x[l] + m.e * y[l] + m.f;
            x[l] = nx;
            y[l] = ny;
            if constexpr (Count) {
                std::uint32_t pixel = walkchain::PixelOf(nx, ny, s.res, s.size);
                pixel = t > from[l] ? pixel : discard;
                if constexpr (Undo)
                    local.Remove(pixel, k);
                else
                    local.Add(pixel, k);
            }
        }
    }
    walkchain::CheckSink(local);
    }
    sink = local;
    for (int l = 0; l < L; ++l)
        lanes[l] = {x[l], y[l], seed[l]};
}
