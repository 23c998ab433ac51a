// The picture a fit aims at, as the fitter sees it: a square raster of grey
// levels in the unit square of the model, with no toolkit type in sight, so
// that the window, ifs-fit and the tests hand it over the same way.
//
// Conventions: `size` x `size` values, row 0 the bottom row (y upwards, as
// the model and the walk), value [row · size + column] in 0 .. 1 (1 is the
// shape, 0 the background; values between are grey). Pixel (row, column)
// covers the model square [column, column + 1] / size x [row, row + 1] / size,
// so the raster covers exactly the unit square the panel shows.
//
// All functions are pure and report no errors.
#pragma once

#include <cstdint>
#include <vector>

struct FitRaster {
    int size = 0;
    std::vector<float> value; // size * size grey levels, bottom row first

    float At(int row, int column) const
    {
        return value[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                     static_cast<std::size_t>(column)];
    }
};

// A raster of `size` (>= 1) with every value 0.
FitRaster BlankRaster(int size);

// The raster resampled to `size` by averaging the source over each new
// pixel's square (box filter, exact for any ratio), so a thin line keeps its
// weight as a paler line instead of vanishing between samples.
// REQUIRES: source.size >= 1, size >= 1.
FitRaster ResampleRaster(const FitRaster& source, int size);

// Grey levels at or above `threshold` become 1, the rest 0.
FitRaster ThresholdRaster(const FitRaster& source, float threshold);

// Number of pixels of value at least 0.5: what the fitter counts as shape.
long long LitPixels(const FitRaster& raster);

// Euclidean distance, in pixels, from each pixel's centre to the centre of
// the nearest pixel in `set` (1 = in the set), by the exact two-pass squared
// distance transform (lower envelope of parabolas, linear time). With an
// empty set every distance is 2 · size, farther than any pixel can be.
// REQUIRES: set.size() == size * size.
std::vector<float> DistanceToSet(const std::vector<std::uint8_t>& set, int size);

// Intersection over union of two binary pictures (1 = shape) of one size,
// where a pixel of one picture counts as shared when the other picture has
// a pixel within `tolerance` pixels of it (Euclidean between centres):
//     shared = {p in A : d(p, B) <= tol} ∪ {p in B : d(p, A) <= tol}
//     overlap = |shared| / |A ∪ B|,
// the plain IoU for tolerance 0, and 1 when both are empty. A one-pixel
// tolerance keeps an attractor that is right but drawn half a pixel over
// from counting as wrong; the fit's figures are given in it.
double TolerantOverlap(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int size,
                       double tolerance);
