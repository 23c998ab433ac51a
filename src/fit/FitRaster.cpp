/*
 * Averages, thresholds and compares square rasters. ResampleRaster fills a BlankRaster with area
 * averages. TolerantOverlap runs DistanceToSet on both pictures, which sends each column and then
 * each row through SquaredDistance1D, and counts from the two distance maps. No state outlives a
 * call.
 */
#include "fit/FitRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One line of the squared distance transform (Felzenszwalb and Huttenlocher):
// out[q] = min over p of (q − p)² + f[p], through the lower envelope of the
// parabolas rooted at each p. `v` and `z` are scratch of n and n + 1.
void SquaredDistance1D(const float* f, float* out, int n, int* v, float* z)
{
    const float inf = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        // Where the parabolas of q and p cross; q is the lower one to the right of it. With f =
        // {0, 36, 36}, q = 1 cuts 0 at 18.5. Then q = 2 cuts 1 at 1.5, before 1 even takes over,
        // so 1 is dropped and 2 cuts 0 at 10.
        const auto cut = [&](int p) {
            return ((f[q] + float(q) * float(q)) - (f[p] + float(p) * float(p))) / (2.0f * float(q - p));
        };
        float s = cut(v[k]);
        while (s <= z[k]) { // z[0] is −inf, so this stops at k == 0
            --k;
            s = cut(v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // k only moves forward because q rises, and the closing inf stops it at the last parabola.
        while (z[k + 1] < float(q))
            ++k;
        const float d = float(q - v[k]);
        out[q] = d * d + f[v[k]];
    }
}

} // namespace

FitRaster BlankRaster(int size)
{
    FitRaster r;
    r.size = size;
    r.value.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
    return r;
}

FitRaster ResampleRaster(const FitRaster& source, int size)
{
    if (source.size == size)
        return source;
    FitRaster out = BlankRaster(size);
    const double ratio = double(source.size) / double(size); // source pixels per new pixel
    for (int row = 0; row < size; ++row) {
        const double y0 = row * ratio, y1 = (row + 1) * ratio;
        for (int col = 0; col < size; ++col) {
            const double x0 = col * ratio, x1 = (col + 1) * ratio;
            double sum = 0.0;
            // Going from 3 pixels to 2 the ratio is 1.5: new pixel 0 takes source 0 with weight 1
            // and source 1 with weight 0.5 on each axis, then divides by 1.5². The min keeps a y1
            // that rounds upwards from reading past the last row.
            for (int sy = int(y0); sy < std::min(source.size, int(std::ceil(y1))); ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < std::min(source.size, int(std::ceil(x1))); ++sx) {
                    const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
                    sum += wx * wy * source.At(sy, sx);
                }
            }
            out.value[std::size_t(row) * std::size_t(size) + std::size_t(col)] = float(sum / (ratio * ratio));
        }
    }
    return out;
}

FitRaster ThresholdRaster(const FitRaster& source, float threshold)
{
    FitRaster out = source;
    for (float& v : out.value)
        v = v >= threshold ? 1.0f : 0.0f;
    return out;
}

long long LitPixels(const FitRaster& raster)
{
    return std::count_if(raster.value.begin(), raster.value.end(), [](float v) { return v >= 0.5f; });
}

std::vector<float> DistanceToSet(const std::vector<std::uint8_t>& set, int size)
{
    const std::size_t n = std::size_t(size);
    std::vector<float> d(n * n);
    if (std::find(set.begin(), set.end(), std::uint8_t{1}) == set.end()) {
        std::fill(d.begin(), d.end(), 2.0f * float(size));
        return d;
    }
    // Far enough to lose against any real pixel, small enough that the
    // parabola arithmetic stays exact in float.
    const float far = 4.0f * float(size) * float(size);
    std::vector<float> f(n), out(n), z(n + 1);
    std::vector<int> v(n);
    for (std::size_t col = 0; col < n; ++col) {
        for (std::size_t row = 0; row < n; ++row)
            f[row] = set[row * n + col] ? 0.0f : far;
        SquaredDistance1D(f.data(), out.data(), size, v.data(), z.data());
        for (std::size_t row = 0; row < n; ++row)
            d[row * n + col] = out[row];
    }
    for (std::size_t row = 0; row < n; ++row) {
        // The result needs its own buffer, since input values are still read after earlier outputs
        // are written. The root waits until here because this pass adds squares.
        SquaredDistance1D(&d[row * n], out.data(), size, v.data(), z.data());
        for (std::size_t col = 0; col < n; ++col)
            d[row * n + col] = std::sqrt(out[col]);
    }
    return d;
}

double TolerantOverlap(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int size,
                       double tolerance)
{
    const std::vector<float> toA = DistanceToSet(a, size);
    const std::vector<float> toB = DistanceToSet(b, size);
    // The slack absorbs float rounding in the roots, so a distance equal to the tolerance still
    // counts.
    const float tol = float(tolerance) + 1e-4f;
    long long shared = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] && !b[i])
            continue;
        ++either;
        // One pixel in `a` and its direct neighbour in `b` give 2 of 2 shared at tolerance 1, and
        // 0 of 2 at tolerance 0.
        if ((a[i] && toB[i] <= tol) || (b[i] && toA[i] <= tol))
            ++shared;
    }
    return either == 0 ? 1.0 : double(shared) / double(either);
}
