// What a candidate frame set is worth as a drawing of the target: the score
// the fitter minimises.
//
// The candidate's ATTRACTOR is scored, not its collage: a map close to the
// identity covers the target perfectly as a collage and draws nothing
// useful. The attractor is drawn by a chaos game in the program's
// conventions (maps chosen with the walk's probabilities, area with a floor
// of 0.01, see model/WalkProbs.h), with draws made once per objective from
// the program's generator, so every candidate walks on the same random
// numbers (common random numbers: two candidates differ in score only by
// what they are, and a score is a pure function of the maps).
//
// The target is made binary: a pixel of the picture is shape at a grey
// level of 0.5 or more, and a pixel of a working raster is shape when any
// part of it is (so a fractal's thin lines light the coarse pixels they
// cross, as the walk does).
//
// score = (1 − IoU)                          IoU of the walk's picture with the shape
//       + kDistanceWeight · distance         mean distance, as a share of the side,
//                                            from each attractor pixel to the target
//                                            plus from each target pixel to the attractor
//       + kStretchWeight · stretch           Σ over maps of max(0, σ_max − kMaxStretch)
//       + kOutsideWeight · outside           share of the walk's points off the picture
// Lower is better; an exact drawing of the target scores near 0.
//
// Maps are affine matrices in model coordinates (model/Matrix.h): the unit
// square is the picture, y upwards. Pixels follow FitRaster.h.
//
// Score() and Attractor() are const and safe to call from several threads at
// once (their scratch is per thread).
#pragma once

#include "fit/FitRaster.h"
#include "model/AverageContraction.h" // LargestStretch, which the stretch term charges
#include "model/Matrix.h"

#include <cstdint>
#include <vector>

// A map stretches nothing by more than this without paying for it: beyond
// it the attractor's walk converges too slowly to be drawn, and at 1 it
// need not exist at all.
constexpr double kMaxStretch = 0.95;
constexpr double kDistanceWeight = 2.0;
constexpr double kStretchWeight = 4.0;
constexpr double kOutsideWeight = 2.0;
// Walk points per pixel of the working raster: enough that a solid shape is
// filled up to stray pixels at every working size.
constexpr int kFitPointsPerPixel = 3;
// The distance from the target to the attractor is measured on a raster of
// at most this side.
constexpr int kDistanceSide = 64;

struct FitScore {
    double total = 0.0;    // what is minimised
    double iou = 0.0;      // IoU of the attractor's picture with the shape
    double distance = 0.0; // the distance term before weighting
    double stretch = 0.0;  // the stretch term before weighting
    double outside = 0.0;  // the share of points off the picture
};

class FitObjective {
public:
    // The target resampled to `resolution`, and the walk's draws from a
    // generator seeded with `seed`. REQUIRES: target.size >= 1,
    // 8 <= resolution <= 4096.
    FitObjective(const FitRaster& target, int resolution, std::uint32_t seed);

    int Resolution() const { return resolution_; }

    // The candidate's score. An empty set scores as a blank picture.
    FitScore Score(const std::vector<Matrix>& maps) const;

    // The picture the score sees: 1 where the candidate's walk lands.
    std::vector<std::uint8_t> Attractor(const std::vector<Matrix>& maps) const;

    // The shape at this resolution (values 0 and 1), and the same as bytes.
    const FitRaster& Target() const { return target_; }
    const std::vector<std::uint8_t>& TargetSet() const { return targetSet_; }

private:
    // Walks the maps into `hits` (resolution² bytes); returns the number of
    // points off the picture among the counted ones.
    long long Walk(const std::vector<Matrix>& maps, std::vector<std::uint8_t>& hits) const;

    int resolution_;
    FitRaster target_;
    std::vector<std::uint8_t> targetSet_;
    std::vector<float> toTarget_; // distance to the target, in pixels
    long long targetPixels_ = 0;
    int distanceSide_ = 0;
    std::vector<std::uint8_t> coarseTarget_; // the shape at distanceSide_
    std::vector<std::uint32_t> draws_;
};

// `set` (size² bytes, 1 = in) at side <= size: a pixel is in when any of
// the pixels it covers is.
std::vector<std::uint8_t> Coarse(const std::vector<std::uint8_t>& set, int size, int side);

// The attractor of `maps` drawn by a chaos game of `points` points (maps
// chosen as FitObjective chooses them, draws from a generator seeded with
// `seed`) into a binary raster of `size`: 1 where a point landed. For
// targets made from a known IFS and for measuring a fit at any size.
// REQUIRES: size >= 1, maps not empty.
FitRaster DrawAttractor(const std::vector<Matrix>& maps, int size, long long points, std::uint32_t seed);

