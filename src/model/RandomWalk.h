// The random walk (chaos game) on the CPU and its grey picture.
//
// A walk follows one point, starting at (0, 0), through N maps drawn from the
// program's generator: each step draws r in 0 .. 2^30 − 1 (one draw), chooses
// a map by the scan over the maps' `prob` (see MapChooser.h) and moves the
// point, x' = a·x + b·y + c, y' = d·x + e·y + f, both from the old point. The
// point counts in pixel (round(R·y), round(R·x)) when both indices lie in
// 0 .. R−1 (R the resolution, 512 in the program; rounding half to even) and
// the step is past the first 20; every other point is skipped, including
// points that ran off to infinity or became NaN. Coordinates are model
// coordinates: the picture is the unit square, row 0 its bottom row.
//
// The walk runs in chunks on every core (ChunkedWalk.h), with exactly the
// single chain's counts and the generator's state after it; WalkOptions
// choose threads, chunks and whether the vector lanes may run, and
// LastStats() tells what the last walk did.
//
// The look (WalkLook.h) decides what is summed and how the picture is made:
// the classic look counts at the picture's resolution; supersampling counts
// at S times it; frame colours keep colour sums instead of counts. The walk's
// threads are as many as WalkOptions ask for and the memory bound allows.
//
// Shared and saved walks: with peers (WalkPeers.h) this process walks its
// part of the walk and the totals of every process are summed onto process
// 0 at the end, where the picture is made; with a journal (WalkJournal.h)
// the walk saves where it stands between segments and goes on from a saved
// position.
//
// The scratch (counts and picture) belongs to the object and is kept from one
// walk to the next, so a walk allocates nothing once the object has run a
// walk of as many maps with as many threads in the same look; a walk never
// allocates per point.
#pragma once

#include "ChunkedWalk.h"
#include "ColourAccumulator.h"
#include "MapChooser.h"
#include "Model.h"
#include "NarrowColourAccumulator.h"
#include "NarrowHitAccumulator.h"
#include "TiledHitAccumulator.h"
#include "WalkLook.h"
#include "WalkShading.h"

#include <cstdint>
#include <span>
#include <vector>

constexpr int kWalkResolution = 512;

class RandomWalk {
public:
    // REQUIRES: 1 ≤ resolution ≤ 32768.
    explicit RandomWalk(int resolution = kWalkResolution);

    int Resolution() const { return resolution_; }
    // The resolution the walk counts at: Resolution() · the supersampling.
    int WalkResolution() const { return resolution_ * look_.supersample; }

    // The look of the next walks. REQUIRES: WalkLookValid(look), and
    // WalkFits(Resolution(), look, maps) for the sets it walks. Scratch of
    // another look is released.
    void SetLook(const WalkLook& look);
    const WalkLook& Look() const { return look_; }

    // One complete walk: ComputeWalkProbs (the caller sets `eqweights`
    // first), ClearHits, then N = max(npoints, 1) steps, N draws from `gen`.
    // With no maps (nframes == 1) nothing is chosen, drawn or counted.
    // Returns N, the number of points walked. Cancelled through `control`,
    // it returns 0 and leaves `gen` as it was; the counts are then
    // meaningless (the model's probabilities have been computed).
    long long Run(Model& model, Generator& gen, long long npoints, const WalkControl& control = {});

    void SetOptions(const WalkOptions& options) { options_ = options; }
    // The processes of the next walks, or null (the default) to walk alone;
    // after a shared walk only process 0's counts and picture mean anything.
    // The journal of the next walks, or null. Both are kept by the caller.
    void SetPeers(WalkPeers* peers) { peers_ = peers; }
    void SetJournal(WalkJournal* journal) { journal_ = journal; }
    const WalkOptions& Options() const { return options_; }
    const WalkStats& LastStats() const { return stats_; }

    // Sets every count to zero.
    void ClearHits();

    // Hit counts, WalkResolution() rows of WalkResolution() counts, row 0 the
    // bottom; empty in frame colours, whose counts are in ColourSums(i).
    // A count stops at 2^32 − 1 (more than 4·10^9 hits on one pixel): such a
    // pixel stays the brightest.
    std::span<const std::uint32_t> Hits() const { return {hits_.data(), hits_.size() - 1}; }
    std::uint32_t Hit(int row, int column) const
    {
        return hits_[static_cast<std::size_t>(row) * static_cast<std::size_t>(WalkResolution()) +
                     static_cast<std::size_t>(column)];
    }

    // Turns the counts into the grey picture with white level `white` (the
    // count that gives full white; values below 1 count as 1): grey =
    // round(count · (255 / white)), half to even, at most 255, in R, G and B.
    // Returns the largest count. REQUIRES: grey without supersampling.
    std::uint32_t ToGrey(int white);

    // The picture of the last walk in its look (see WalkShading.h), white
    // level `white` as for ToGrey; the classic look gives ToGrey's picture.
    // Returns the largest count of a (sub-)pixel.
    std::uint64_t ToPicture(int white);

    // Frame colours: sub-pixel i's count and colour sums after the last walk
    // (i = row · WalkResolution() + column, row 0 the bottom). REQUIRES:
    // frame colours.
    ColourSum ColourSums(std::size_t i) const;

    // The picture of the last ToGrey or ToPicture: 3 bytes (R, G, B) a pixel, rows
    // packed without gaps, the bottom row first, as glDrawPixels takes it.
    std::span<const std::uint8_t> Pixels() const { return pix_; }

private:
    // The totals of the walk's look, as a journal and the peers see them.
    WalkTotals Totals();
    // Before a walk with a journal: where to start, and its saves.
    void JoinJournal(WalkSharing& sharing, std::uint64_t identity);
    // Sizes the frame colours' sums for a set of `nmaps` maps.
    void PrepareColourSums(int nmaps);

    int resolution_;
    WalkLook look_;
    std::vector<std::uint32_t> hits_; // the last one is the walk's discard slot
    // Frame colours: per-map counts (planes) for sets of up to kMaxPlaneMaps
    // maps, the colour sums for larger ones; the form of the last walk.
    int nmaps_ = 0;
    std::vector<std::uint32_t> mapCounts_;
    ColourSumBuffer colourSums_;
    std::vector<std::uint64_t> mapColours_; // kColourWords a map: 1, red, green, blue
    MapPlaneAccumulator planeAccumulator_;
    ColourAccumulator colourAccumulator_;
    NarrowColourAccumulator narrowColourAccumulator_;
    std::vector<std::uint8_t> pix_;
    std::vector<double> probs_;
    std::vector<WalkMap> maps_;
    MapChooser chooser_;
    WalkOptions options_;
    WalkPeers* peers_ = nullptr;
    WalkJournal* journal_ = nullptr;
    WalkStats stats_;
    HitAccumulator accumulator_;
    TiledHitAccumulator tiledAccumulator_;        // the grey counts of large pictures
    TiledPlaneAccumulator tiledPlaneAccumulator_; // their planes in frame colours
    NarrowHitAccumulator narrowAccumulator_;       // the grey counts of middle sizes
    NarrowPlaneAccumulator narrowPlaneAccumulator_; // and their planes
    std::vector<ChunkRecord> chunks_;
};

// A fingerprint of everything a walk's totals depend on: the maps and their
// probabilities (from `model` as Run computes them), the colours in frame
// colours, the resolution the walk counts at and its form, N = max(npoints,
// 1) and the generator's seed before the walk. Two walks with the same
// identity make the same totals, so a saved walk goes on only into its own.
std::uint64_t WalkIdentity(const Model& model, int resolution, const WalkLook& look, std::uint32_t seed,
                           long long npoints);

