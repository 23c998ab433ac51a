#include "fit/FitObjective.h"

#include "model/Generator.h"

#include <algorithm>
#include <cmath>

namespace {

// The walk forgets its start after this many steps; they are not counted.
constexpr int kBurnIn = 20;
// A point this far out has left for good (an expanding map): the walk goes
// on from its start instead of overflowing.
constexpr double kRunaway = 1e3;
constexpr std::uint32_t kDrawRange = std::uint32_t{1} << 30;
constexpr std::size_t kBranchFreeMaps = 8;

struct Flat {
    double a, b, c, d, e, f;
};

// Where the walk starts: the first map's fixed point lies on the attractor,
// so no point is wasted on the way in; the centre when it has none.
void StartPoint(const Matrix& m, double& x, double& y)
{
    const double p = 1.0 - m[0][0], q = -m[0][1], r = -m[1][0], s = 1.0 - m[1][1];
    const double det = p * s - q * r;
    x = 0.5;
    y = 0.5;
    if (std::fabs(det) > 1e-9) {
        const double fx = (s * m[0][2] - q * m[1][2]) / det;
        const double fy = (p * m[1][2] - r * m[0][2]) / det;
        if (std::fabs(fx) < kRunaway && std::fabs(fy) < kRunaway) {
            x = fx;
            y = fy;
        }
    }
}

// The shape at `size` pixels a side as the walk sees it: a pixel is shape
// when any part of it is (the walk marks every pixel a point lands in, so a
// line thinner than a coarse pixel still lights a whole row of them).
FitRaster ShapeAt(const FitRaster& target, int size)
{
    const FitRaster resampled = ResampleRaster(ThresholdRaster(target, 0.5f), size);
    FitRaster shape = resampled;
    for (float& v : shape.value)
        v = v > 1e-4f ? 1.0f : 0.0f;
    return shape;
}

} // namespace

std::vector<std::uint8_t> Coarse(const std::vector<std::uint8_t>& set, int size, int side)
{
    if (side == size)
        return set;
    std::vector<std::uint8_t> out(std::size_t(side) * std::size_t(side), 0);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col)
            if (set[std::size_t(row) * std::size_t(size) + std::size_t(col)])
                out[std::size_t(row * side / size) * std::size_t(side) + std::size_t(col * side / size)] = 1;
    return out;
}

FitObjective::FitObjective(const FitRaster& target, int resolution, std::uint32_t seed)
    : resolution_(resolution), target_(ShapeAt(target, resolution))
{
    targetSet_.resize(target_.value.size());
    for (std::size_t i = 0; i < targetSet_.size(); ++i) {
        targetSet_[i] = target_.value[i] >= 0.5f ? 1 : 0;
        targetPixels_ += targetSet_[i];
    }
    toTarget_ = DistanceToSet(targetSet_, resolution);
    distanceSide_ = std::min(resolution, kDistanceSide);
    coarseTarget_ = Coarse(targetSet_, resolution, distanceSide_);
    Generator gen;
    gen.seed = seed;
    draws_.resize(std::size_t(kFitPointsPerPixel) * std::size_t(resolution) * std::size_t(resolution) + kBurnIn);
    for (std::uint32_t& r : draws_)
        r = gen.Random(kDrawRange);
}

namespace {

// The chaos game of FitObjective over the draws [first, last), marking
// `hits` (r² bytes); returns the points that fell off the picture.
long long WalkDraws(const std::vector<Matrix>& maps, const std::uint32_t* first, const std::uint32_t* last, int r,
                    std::vector<std::uint8_t>& hits)
{
    const std::size_t n = maps.size();
    thread_local std::vector<Flat> flat;
    thread_local std::vector<std::uint32_t> thresholds;
    flat.resize(n);
    // Unused places of a small set never pass: the scan below reads them.
    thresholds.assign(std::max(n, kBranchFreeMaps), kDrawRange);
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Matrix& m = maps[k];
        flat[k] = {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2]};
        total += std::max(0.01, std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    }
    double running = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        running += std::max(0.01, std::fabs(flat[k].a * flat[k].e - flat[k].b * flat[k].d));
        thresholds[k] = k + 1 == n ? kDrawRange : std::uint32_t(std::min(1.0, running / total) * kDrawRange);
    }
    double x0, y0;
    StartPoint(maps[0], x0, y0);
    double x = x0, y = y0;
    const double side = r;
    long long off = 0;
    const std::size_t count = std::size_t(last - first);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t draw = first[i];
        // Branch-free for small sets: the draws are random, so a scan's
        // branches would be mispredicted every other step.
        std::size_t k = 0;
        if (n <= kBranchFreeMaps) {
            for (std::size_t j = 0; j + 1 < kBranchFreeMaps; ++j)
                k += draw >= thresholds[j];
        } else {
            while (draw >= thresholds[k])
                ++k;
        }
        const Flat& m = flat[k];
        const double nx = m.a * x + m.b * y + m.c;
        y = m.d * x + m.e * y + m.f;
        x = nx;
        if (!(std::fabs(x) < kRunaway && std::fabs(y) < kRunaway)) {
            x = x0;
            y = y0;
        }
        if (i < std::size_t(kBurnIn))
            continue;
        // Inside the unit square the truncation is the floor; the test
        // also sends NaN off the picture.
        if (!(x >= 0.0 && x < 1.0 && y >= 0.0 && y < 1.0)) {
            ++off;
            continue;
        }
        const int col = std::min(int(x * side), r - 1);
        const int row = std::min(int(y * side), r - 1);
        hits[std::size_t(row) * std::size_t(r) + std::size_t(col)] = 1;
    }
    return off;
}

} // namespace

long long FitObjective::Walk(const std::vector<Matrix>& maps, std::vector<std::uint8_t>& hits) const
{
    return WalkDraws(maps, draws_.data(), draws_.data() + draws_.size(), resolution_, hits);
}

FitRaster DrawAttractor(const std::vector<Matrix>& maps, int size, long long points, std::uint32_t seed)
{
    std::vector<std::uint8_t> hits(std::size_t(size) * std::size_t(size), 0);
    Generator gen;
    gen.seed = seed;
    // In blocks, so a long walk needs no draws of its own length; each block
    // starts again at the first map's fixed point, which is on the attractor.
    std::vector<std::uint32_t> draws(1 << 20);
    for (long long done = 0; done < points; done += static_cast<long long>(draws.size())) {
        for (std::uint32_t& r : draws)
            r = gen.Random(kDrawRange);
        const std::size_t take = std::size_t(std::min<long long>(points - done, static_cast<long long>(draws.size())));
        WalkDraws(maps, draws.data(), draws.data() + take, size, hits);
    }
    FitRaster out = BlankRaster(size);
    for (std::size_t i = 0; i < hits.size(); ++i)
        out.value[i] = hits[i];
    return out;
}

std::vector<std::uint8_t> FitObjective::Attractor(const std::vector<Matrix>& maps) const
{
    std::vector<std::uint8_t> hits(target_.value.size(), 0);
    if (!maps.empty())
        Walk(maps, hits);
    return hits;
}

FitScore FitObjective::Score(const std::vector<Matrix>& maps) const
{
    thread_local std::vector<std::uint8_t> hits;
    hits.assign(target_.value.size(), 0);
    FitScore s;
    for (const Matrix& m : maps)
        s.stretch += std::max(0.0, LargestStretch(m) - kMaxStretch);
    long long off = 0;
    if (!maps.empty())
        off = Walk(maps, hits);
    const std::size_t counted = draws_.size() - kBurnIn;
    s.outside = maps.empty() ? 0.0 : double(off) / double(counted);

    long long lit = 0, inter = 0;
    double toTargetSum = 0.0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (!hits[i])
            continue;
        ++lit;
        inter += targetSet_[i];
        toTargetSum += toTarget_[i];
    }
    const long long uni = targetPixels_ + lit - inter;
    s.iou = uni > 0 ? double(inter) / double(uni) : 1.0;

    if (lit == 0) {
        s.distance = 2.0; // nothing drawn: as far as a picture can be
    } else if (targetPixels_ > 0) {
        // From the target to the attractor on a raster of at most
        // kDistanceSide: this term steers the coarse search; the IoU does
        // the fine work, and a full-size distance transform per candidate
        // would cost as much as its walk.
        const std::vector<std::uint8_t> coarse = Coarse(hits, resolution_, distanceSide_);
        const std::vector<float> toAttractor = DistanceToSet(coarse, distanceSide_);
        double sum = 0.0;
        long long count = 0;
        for (std::size_t i = 0; i < coarse.size(); ++i)
            if (coarseTarget_[i]) {
                sum += toAttractor[i];
                ++count;
            }
        s.distance = toTargetSum / double(lit) / double(resolution_) + sum / double(count) / double(distanceSide_);
    }
    s.total = (1.0 - s.iou) + kDistanceWeight * s.distance + kStretchWeight * (s.stretch + 10.0 * s.stretch * s.stretch) +
              kOutsideWeight * s.outside;
    return s;
}
