/*
 * Steps 16 chains side by side in AVX-512 registers and counts their points through a sink, doing
 * the arithmetic of WalkLanes in the same order. WalkLanes16Avx512 turns the number of thresholds
 * into a template argument; WalkWith loads the lanes into registers, runs Loop over the steps that
 * must look at `skip` and again over the rest, and stores the lanes back. VectorWalkAvailable has
 * to be true for the setup before the vector version is called. Elsewhere than on x86-64 with a
 * GNU-compatible compiler, the same entry point runs the scalar lanes.
 */
#include "WalkChainAvx512.h"

#include "ColourAccumulator.h"
#include "NarrowColourAccumulator.h"
#include "NarrowHitAccumulator.h"
#include "TiledHitAccumulator.h"

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's intrinsics make their "undefined" registers by initialising a
// variable from itself, which -Wmaybe-uninitialized reports at every use,
// and -Wuninitialized too where a sink's loop inlines them differently (the
// per-map counts' loop: _mm512_permutexvar_pd's pass-through operand).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
// Selects the vector half below; without it the #else half defines the same two functions.
#define IFS_HAVE_AVX512_WALK 1
// Allows these instruction sets in the marked functions alone, so the program still starts on a
// CPU without them. That is why the CPU is asked at run time, for the same four sets.
#define IFS_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))
// GCC leaves one of the two Step8 calls a loop makes out of line (the loop
// is long), and the call then passes the points through memory.
#define IFS_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

#include <cassert>

#ifdef IFS_HAVE_AVX512_WALK

// At most 8 maps, because one register holds a coefficient for 8 of them and a lookup uses the low
// three bits of the index: a ninth map would read the first one's coefficients.
bool VectorWalkAvailable(const WalkSetup& s)
{
    // Static, so the CPU is asked at the first call and the answer kept.
    static const bool cpu = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    return cpu && s.nmaps >= 1 && s.nmaps <= 8;
}

namespace {

// The registers one walk reads at every step.
struct VectorConstants {
    // Element k of each register is map k's coefficient, so the register serves as a lookup table
    // indexed by the chosen map.
    __m512d a, b, c, d, e, f;
    // Seven thresholds part the draws among up to eight maps; each is repeated in all 16 lanes.
    __m512i thresholds[7];
    __m512i multiplier, one;
    __m512d size, minusOne, roundBias;
    // The discard slot is held in two widths: 8 lanes for Step8, which handles half the chains,
    // and 16 for Loop's blend over all of them.
    __m256i res, discard;
    __m512i discard16;
};

// Turns the setup's array of maps into one register per coefficient. REQUIRES: nmaps ≤ 8, or the
// rows of `coef` overflow.
IFS_AVX512 VectorConstants MakeConstants(const WalkSetup& s)
{
    // Aligned to 64 bytes, as _mm512_load_pd demands. Columns of maps that do not exist stay zero.
    alignas(64) double coef[6][8] = {};
    for (std::uint32_t k = 0; k < s.nmaps; ++k) {
        const WalkMap& m = s.maps[k];
        const double v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
        for (int j = 0; j < 6; ++j)
            coef[j][k] = v[j];
    }
    VectorConstants v;
    v.a = _mm512_load_pd(coef[0]);
    v.b = _mm512_load_pd(coef[1]);
    v.c = _mm512_load_pd(coef[2]);
    v.d = _mm512_load_pd(coef[3]);
    v.e = _mm512_load_pd(coef[4]);
    v.f = _mm512_load_pd(coef[5]);
    // The chosen map is the number of thresholds at or below the draw; the
    // unused ones lie past every draw.
    for (std::uint32_t i = 0; i < 7; ++i) {
        const std::uint32_t t = i < s.chooser.nthresholds ? s.chooser.thresholds[i] : MapChooser::kDrawRange;
        v.thresholds[i] = _mm512_set1_epi32(static_cast<int>(t));
    }
    v.multiplier = _mm512_set1_epi32(static_cast<int>(walkchain::kMultiplier));
    v.one = _mm512_set1_epi32(1);
    v.size = _mm512_set1_pd(s.size);
    v.minusOne = _mm512_set1_pd(-1.0);
    v.roundBias = _mm512_set1_pd(6755399441055744.0); // 1.5 · 2^52, as in RoundToBits
    v.res = _mm256_set1_epi32(static_cast<int>(s.res));
    // The intrinsic takes a signed int, but the cast keeps all 32 bits: R = 50000 gives
    // 2,500,000,000, above 2^31, and is still the right unsigned index.
    v.discard = _mm256_set1_epi32(static_cast<int>(s.res * s.res));
    v.discard16 = _mm512_set1_epi32(static_cast<int>(s.res * s.res));
    return v;
}

// PixelIndex of WalkChain.h for 8 coordinates.
IFS_AVX512 IFS_ALWAYS_INLINE __m256i PixelIndex8(__m512d coord, const VectorConstants& v)
{
    // min and max return their second operand when either is NaN, so a NaN
    // is held to `size` here where the scalar code holds it to −1: both lie
    // outside the picture, so the pixel (the discard slot) is the same, with
    // two instructions fewer than compares and blends.
    const __m512d scaled = _mm512_mul_pd(v.size, coord);
    // With size 100, a coordinate of 2 scales to 200 and is held to 100, and −5 scales to −500 and
    // is held to −1. Both ends fail the test against `res` in Step8.
    const __m512d held = _mm512_max_pd(_mm512_min_pd(scaled, v.size), v.minusOne);
    // The conversion keeps the low 32 bits of each sum, where the rounded integer sits. With size
    // 100, a scaled 98.5 gives 98 (half to even) and 99.5 gives 100, already outside; −1 gives
    // 2^32 − 1.
    return _mm512_cvtepi64_epi32(_mm512_castpd_si512(_mm512_add_pd(held, v.roundBias)));
}

// One step of 8 lanes: the maps `k` (8 indices in 64-bit lanes) move the
// points; returns the pixel of each new point, or the discard slot.
IFS_AVX512 IFS_ALWAYS_INLINE __m256i Step8(__m512i k, __m512d& x, __m512d& y, const VectorConstants& v)
{
    // Each lane picks the coefficient of its own map, without a gather from memory.
    const __m512d a = _mm512_permutexvar_pd(k, v.a);
    const __m512d b = _mm512_permutexvar_pd(k, v.b);
    const __m512d c = _mm512_permutexvar_pd(k, v.c);
    const __m512d d = _mm512_permutexvar_pd(k, v.d);
    const __m512d e = _mm512_permutexvar_pd(k, v.e);
    const __m512d f = _mm512_permutexvar_pd(k, v.f);
    // The grouping (a·x + b·y) + c must stay: another order rounds differently, and the chain
    // would drift away from the scalar one's points.
    const __m512d nx = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(a, x), _mm512_mul_pd(b, y)), c);
    const __m512d ny = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(d, x), _mm512_mul_pd(e, y)), f);
    // Assigned after both sums, since ny needs the old x as well.
    x = nx;
    y = ny;
    const __m256i px = PixelIndex8(nx, v);
    const __m256i py = PixelIndex8(ny, v);
    // One unsigned comparison checks all four edges: a coordinate left of or below zero has
    // wrapped to 2^32 − 1, so the larger of the two is then at least `res`.
    const __mmask8 inside = _mm256_cmplt_epu32_mask(_mm256_max_epu32(px, py), v.res);
    // Computed for outside points too, where it may wrap; the blend replaces those values. Inside,
    // with res 100, px 7 and py 3 give 307.
    const __m256i pixel = _mm256_add_epi32(_mm256_mullo_epi32(py, v.res), px);
    return _mm256_mask_blend_epi32(inside, v.discard, pixel);
}

// Lanes 4q .. 4q+3 of 16.
IFS_AVX512 IFS_ALWAYS_INLINE __m128i Quarter(__m512i v, int q)
{
    // The extract instruction takes its index as a constant, so each quarter needs a case of its
    // own; once the caller's loop is unrolled, `q` is known and the switch disappears.
    switch (q) {
    case 0: return _mm512_castsi512_si128(v);
    case 1: return _mm512_extracti32x4_epi32(v, 1);
    case 2: return _mm512_extracti32x4_epi32(v, 2);
    default: return _mm512_extracti32x4_epi32(v, 3);
    }
}

// Steps `first` to `last`, both included, and does nothing when first > last. Points and seeds are
// passed by reference, so a second call goes on where the first stopped. `t` numbers the steps of
// the whole walk call, not of this loop, because `from` is compared with it. NT is the number of
// thresholds compared, and Masked says whether `from` is looked at.
template <int NT, bool Count, bool Undo, bool Masked, class Sink>
IFS_AVX512 void Loop(const VectorConstants& v, __m512d* x, __m512d* y, __m512i& seed, long long first,
                     long long last, __m512i from, Sink& sink)
{
    Sink local = sink;
    // A sink with a check interval is stepped in pieces, with Check() after each. With an interval
    // of 64, steps 1 to 150 run as 1–64, 65–128 and 129–150. Sixteen lanes times 64 steps is 1024
    // points, exactly the slack of a tile's bucket, so a bucket just short of full cannot overrun
    // before its check. A sink without an interval gets a single piece.
    for (long long piece = first; piece <= last; piece = walkchain::PieceEnd<Sink>(piece, last) + 1) {
    for (long long t = piece, end = walkchain::PieceEnd<Sink>(piece, last); t <= end; ++t) {
        // The multiplication keeps the low 32 bits, which is the generator's arithmetic modulo
        // 2^32.
        seed = _mm512_add_epi32(_mm512_mullo_epi32(seed, v.multiplier), v.one);
        const __m512i r = _mm512_srli_epi32(seed, 2);
        // Counts the thresholds at or below each lane's draw, with no branch. With thresholds 100
        // and 300, a draw of 99 gives map 0, 200 gives map 1 and 300 gives map 2.
        __m512i k = _mm512_setzero_si512();
        for (int i = 0; i < NT; ++i)
            k = _mm512_mask_add_epi32(k, _mm512_cmpge_epu32_mask(r, v.thresholds[i]), k, v.one);
        // The lookups in Step8 want 64-bit indices, so the 16 map numbers are widened in two
        // halves: lanes 0–7 go with x[0] and y[0], lanes 8–15 with x[1] and y[1].
        const __m512i klo = _mm512_cvtepu32_epi64(_mm512_castsi512_si256(k));
        const __m512i khi = _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(k, 1));
        const __m256i plo = Step8(klo, x[0], y[0], v);
        const __m256i phi = Step8(khi, x[1], y[1], v);
        if constexpr (Count) {
            // Joins the halves in lane order, so that pixel i of `p` belongs to map i of `k`.
            __m512i p = _mm512_inserti64x4(_mm512_zextsi256_si512(plo), phi, 1);
            if constexpr (Masked) {
                // With a skip of 20, steps 1 to 20 go to the discard slot and step 21 is the first
                // counted. The comparison is of signed 32-bit numbers, hence the limit of 2^31 on
                // the steps.
                const __mmask16 counted =
                    _mm512_cmpgt_epi32_mask(_mm512_set1_epi32(static_cast<int>(t)), from);
                p = _mm512_mask_blend_epi32(counted, v.discard16, p);
            }
            // Two lanes at a time into a general register: half the moves
            // out of the vector unit of one lane at a time, which bounded
            // the loop; the halves are split by the integer units.
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                // Pixels and maps are taken from the same quarter and split in the same way below,
                // which keeps each pixel paired with its map.
                const __m128i pq = Quarter(p, q);
                const __m128i kq = Quarter(k, q);
                const std::uint64_t pp[2] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(pq)),
                                             static_cast<std::uint64_t>(_mm_extract_epi64(pq, 1))};
                const std::uint64_t kk[2] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(kq)),
                                             static_cast<std::uint64_t>(_mm_extract_epi64(kq, 1))};
#pragma GCC unroll 2
                for (int h = 0; h < 2; ++h) {
#pragma GCC unroll 2
                    for (int w = 0; w < 2; ++w) {
                        // A shift by 0 or 32 brings one lane to the bottom and the cast drops the
                        // other. All 16 lanes reach the sink at every step, discarded points
                        // included.
                        const auto pixel = static_cast<std::uint32_t>(pp[h] >> (32 * w));
                        const auto map = static_cast<std::uint32_t>(kk[h] >> (32 * w));
                        if constexpr (Undo)
                            local.Remove(pixel, map);
                        else
                            local.Add(pixel, map);
                    }
                }
            }
        }
    }
    // After the last piece too, so the next call of Loop starts with a full interval ahead of it.
    walkchain::CheckSink(local);
    }
    sink = local;
}

// Moves the lanes from memory to registers and back around the two loops; `lanes` is written at
// the very end. Without Count, `skip` is not read.
template <int NT, bool Count, bool Undo, class Sink>
IFS_AVX512 void WalkWith(const WalkSetup& s, ChainState* lanes, long long steps, const long long* skip,
                         Sink& sink)
{
    const VectorConstants v = MakeConstants(s);
    alignas(64) double xs[16], ys[16];
    alignas(64) std::uint32_t seeds[16];
    alignas(64) std::int32_t from[16];
    long long maskedUpTo = 0; // steps up to here check each lane's skip
    for (int l = 0; l < 16; ++l) {
        xs[l] = lanes[l].x;
        ys[l] = lanes[l].y;
        seeds[l] = lanes[l].seed;
        // Held to `steps`, so it fits 32 bits however large the skip is. A skip of 1000 in a walk
        // of 400 steps becomes 400, and no step counts, as intended.
        const long long sk = Count ? (skip[l] < steps ? skip[l] : steps) : 0;
        from[l] = static_cast<std::int32_t>(sk);
        // The largest skip of any lane. If one lane skips 20 and the others 0, steps 1–20 run
        // masked; from step 21 on every lane counts and the mask would change nothing.
        maskedUpTo = sk > maskedUpTo ? sk : maskedUpTo;
    }
    __m512d x[2] = {_mm512_load_pd(xs), _mm512_load_pd(xs + 8)};
    __m512d y[2] = {_mm512_load_pd(ys), _mm512_load_pd(ys + 8)};
    __m512i seed = _mm512_load_si512(seeds);
    const __m512i fromV = _mm512_load_si512(from);
    // Empty when no lane skips anything, and whenever Count is false.
    Loop<NT, Count, Undo, true>(v, x, y, seed, 1, maskedUpTo, fromV, sink);
    // Continues the numbering at maskedUpTo + 1 and leaves out the comparison and blend, which the
    // bulk of a long walk does not need.
    Loop<NT, Count, Undo, false>(v, x, y, seed, maskedUpTo + 1, steps, fromV, sink);
    _mm512_store_pd(xs, x[0]);
    _mm512_store_pd(xs + 8, x[1]);
    _mm512_store_pd(ys, y[0]);
    _mm512_store_pd(ys + 8, y[1]);
    _mm512_store_si512(seeds, seed);
    for (int l = 0; l < 16; ++l)
        lanes[l] = {xs[l], ys[l], seeds[l]};
}

} // namespace

// Makes the number of thresholds a compile-time constant, so the comparisons in Loop have a fixed
// count. REQUIRES: VectorWalkAvailable(s) and steps < 2^31; with assertions compiled out, keeping
// to this is up to the caller.
template <bool Count, bool Undo, class Sink>
void WalkLanes16Avx512(const WalkSetup& s, ChainState* lanes, long long steps, const long long* skip,
                       Sink& sink)
{
    assert(VectorWalkAvailable(s) && steps < (1LL << 31) && "WalkLanes16Avx512: not for this CPU or set");
    // The default case compares all seven thresholds, the number MakeConstants fills; those beyond
    // the setup's own lie past every draw and add nothing to the map index.
    switch (s.chooser.nthresholds) {
    case 0: return WalkWith<0, Count, Undo>(s, lanes, steps, skip, sink);
    case 1: return WalkWith<1, Count, Undo>(s, lanes, steps, skip, sink);
    case 2: return WalkWith<2, Count, Undo>(s, lanes, steps, skip, sink);
    case 3: return WalkWith<3, Count, Undo>(s, lanes, steps, skip, sink);
    case 4: return WalkWith<4, Count, Undo>(s, lanes, steps, skip, sink);
    case 5: return WalkWith<5, Count, Undo>(s, lanes, steps, skip, sink);
    case 6: return WalkWith<6, Count, Undo>(s, lanes, steps, skip, sink);
    default: return WalkWith<7, Count, Undo>(s, lanes, steps, skip, sink);
    }
}

#else // not x86-64 with GCC or Clang: the scalar lanes serve every set

// Tells callers that no vector walk exists here, whatever the setup.
bool VectorWalkAvailable(const WalkSetup&)
{
    return false;
}

// Same signature as the vector version, so the instantiations below serve both halves.
template <bool Count, bool Undo, class Sink>
void WalkLanes16Avx512(const WalkSetup& s, ChainState* lanes, long long steps, const long long* skip,
                       Sink& sink)
{
    WalkLanes<16, Count, Undo>(s, lanes, steps, skip, sink);
}

#endif

// The template's body is in this file, so each sink used elsewhere needs its instantiations here,
// or the program does not link: stepping without counting, counting, and undoing. Undo without
// Count is left out because nothing would reach the sink.
template void WalkLanes16Avx512<false, false, HitCounter>(const WalkSetup&, ChainState*, long long,
                                                          const long long*, HitCounter&);
template void WalkLanes16Avx512<true, false, HitCounter>(const WalkSetup&, ChainState*, long long,
                                                         const long long*, HitCounter&);
template void WalkLanes16Avx512<true, true, HitCounter>(const WalkSetup&, ChainState*, long long,
                                                        const long long*, HitCounter&);
template void WalkLanes16Avx512<false, false, ColourSink>(const WalkSetup&, ChainState*, long long,
                                                          const long long*, ColourSink&);
template void WalkLanes16Avx512<true, false, ColourSink>(const WalkSetup&, ChainState*, long long,
                                                         const long long*, ColourSink&);
template void WalkLanes16Avx512<true, true, ColourSink>(const WalkSetup&, ChainState*, long long,
                                                        const long long*, ColourSink&);
template void WalkLanes16Avx512<false, false, NarrowColourSink>(const WalkSetup&, ChainState*, long long,
                                                                const long long*, NarrowColourSink&);
template void WalkLanes16Avx512<true, false, NarrowColourSink>(const WalkSetup&, ChainState*, long long,
                                                               const long long*, NarrowColourSink&);
template void WalkLanes16Avx512<true, true, NarrowColourSink>(const WalkSetup&, ChainState*, long long,
                                                              const long long*, NarrowColourSink&);
template void WalkLanes16Avx512<false, false, MapPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                               const long long*, MapPlaneCounter&);
template void WalkLanes16Avx512<true, false, MapPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                              const long long*, MapPlaneCounter&);
template void WalkLanes16Avx512<true, true, MapPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                             const long long*, MapPlaneCounter&);
// TiledCounter names a check interval, so its loops run in pieces. When undoing, Remove takes
// points straight from the shared counts, `filled` stays 0 and Check() flushes nothing.
template void WalkLanes16Avx512<false, false, TiledCounter>(const WalkSetup&, ChainState*, long long,
                                                            const long long*, TiledCounter&);
template void WalkLanes16Avx512<true, false, TiledCounter>(const WalkSetup&, ChainState*, long long,
                                                           const long long*, TiledCounter&);
template void WalkLanes16Avx512<true, true, TiledCounter>(const WalkSetup&, ChainState*, long long,
                                                          const long long*, TiledCounter&);
// This sink needs the map as well as the pixel: with R = 100 a plane has 10001 counts, so pixel
// 307 of map 2 is counted at 2 · 10001 + 307 = 20309.
template void WalkLanes16Avx512<false, false, TiledPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                                 const long long*, TiledPlaneCounter&);
template void WalkLanes16Avx512<true, false, TiledPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                                const long long*, TiledPlaneCounter&);
template void WalkLanes16Avx512<true, true, TiledPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                               const long long*, TiledPlaneCounter&);
template void WalkLanes16Avx512<false, false, NarrowCounter>(const WalkSetup&, ChainState*, long long,
                                                             const long long*, NarrowCounter&);
template void WalkLanes16Avx512<true, false, NarrowCounter>(const WalkSetup&, ChainState*, long long,
                                                            const long long*, NarrowCounter&);
template void WalkLanes16Avx512<true, true, NarrowCounter>(const WalkSetup&, ChainState*, long long,
                                                           const long long*, NarrowCounter&);
template void WalkLanes16Avx512<false, false, NarrowPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                                  const long long*, NarrowPlaneCounter&);
template void WalkLanes16Avx512<true, false, NarrowPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                                 const long long*, NarrowPlaneCounter&);
template void WalkLanes16Avx512<true, true, NarrowPlaneCounter>(const WalkSetup&, ChainState*, long long,
                                                                const long long*, NarrowPlaneCounter&);
