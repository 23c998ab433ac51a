#include "MapChooser.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

namespace {

double DrawToUnit(std::uint32_t r)
{
    return static_cast<double>(r) / static_cast<double>(MapChooser::kDrawRange);
}

// Whether the scan, started from draw r, goes past map k.
bool Passes(std::span<const double> probs, std::uint32_t r, std::size_t k)
{
    double u = DrawToUnit(r);
    for (std::size_t j = 0; j <= k; ++j) {
        if (!(u > probs[j]))
            return false;
        u -= probs[j];
    }
    return true;
}

// The smallest draw in lo .. kDrawRange − 1 that passes map k, or kDrawRange.
// `guess` only saves scans (the exact running sum lies within a few draws of
// the threshold); the answer comes from the scan alone, by a gallop from the
// guess and a bisection between a draw that fails and one that passes.
std::uint32_t FindThreshold(std::span<const double> probs, std::size_t k, std::int64_t lo,
                            double guess)
{
    const std::int64_t range = MapChooser::kDrawRange;
    std::int64_t g = lo;
    if (guess >= static_cast<double>(range))
        g = range - 1;
    else if (guess > static_cast<double>(lo))
        g = static_cast<std::int64_t>(guess);
    if (g >= range)
        return MapChooser::kDrawRange; // lo is already past every draw

    std::int64_t fail = lo - 1; // no draw below lo passes
    std::int64_t pass = range;  // stands for "none passes"
    auto passes = [&](std::int64_t r) { return Passes(probs, static_cast<std::uint32_t>(r), k); };
    if (passes(g)) {
        pass = g;
        for (std::int64_t d = 1; pass - d > fail; d *= 2) {
            if (!passes(pass - d)) {
                fail = pass - d;
                break;
            }
            pass -= d;
        }
    } else {
        fail = g;
        for (std::int64_t d = 1; fail + d < pass; d *= 2) {
            if (passes(fail + d)) {
                pass = fail + d;
                break;
            }
            fail += d;
        }
    }
    while (pass - fail > 1) {
        const std::int64_t mid = fail + (pass - fail) / 2;
        (passes(mid) ? pass : fail) = mid;
    }
    return static_cast<std::uint32_t>(pass);
}

} // namespace

int ScanProbs(std::span<const double> probs, std::uint32_t r)
{
    double u = DrawToUnit(r);
    std::size_t k = 0;
    while (k + 1 < probs.size() && u > probs[k]) {
        u -= probs[k];
        ++k;
    }
    return static_cast<int>(k);
}

void MapChooser::Build(std::span<const double> probs)
{
    assert(!probs.empty() && probs.size() <= 65536 && "MapChooser::Build: 1 .. 65536 maps");
    const std::size_t n = probs.size();
    // Walks repeat over the same set (three a timer tick); with 1000 maps the
    // thresholds take most of a millisecond, the comparison a microsecond.
    if (built_ && probs.size() == probs_.size() &&
        std::memcmp(probs.data(), probs_.data(), n * sizeof(double)) == 0)
        return;
    probs_.assign(probs.begin(), probs.end());
    built_ = true;

    thresholds_.resize(n - 1);
    double runningSum = 0.0;
    std::int64_t lo = 0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        runningSum += probs[k];
        thresholds_[k] = FindThreshold(probs, k, lo, runningSum * static_cast<double>(kDrawRange));
        lo = thresholds_[k]; // passing map k implies passing every map before it
    }

    // About four buckets a map keeps two thresholds out of one bucket unless
    // some map is much less likely than the average.
    const int bits = std::clamp(static_cast<int>(std::bit_width(n)) + 2, 4, 14);
    shift_ = kDrawBits - bits;
    buckets_.resize(std::size_t{1} << bits);
    const std::uint32_t width = std::uint32_t{1} << shift_;
    auto atOrBelow = thresholds_.begin(); // first threshold above the bucket's start
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        const std::uint32_t start = static_cast<std::uint32_t>(b) * width;
        const std::uint32_t end = start + width;
        atOrBelow = std::upper_bound(atOrBelow, thresholds_.end(), start);
        const auto inside = std::lower_bound(atOrBelow, thresholds_.end(), end) - atOrBelow;
        Bucket& bucket = buckets_[b];
        bucket.first = static_cast<std::uint16_t>(atOrBelow - thresholds_.begin());
        bucket.split = inside == 1 ? *atOrBelow : kDrawRange;
        bucket.crowded = inside > 1 ? 1 : 0;
    }
}

int MapChooser::Tables::Search(const std::uint32_t* thresholds, std::uint32_t nthresholds,
                               std::uint32_t r, int first)
{
    auto k = static_cast<std::uint32_t>(first);
    while (k < nthresholds && r >= thresholds[k])
        ++k;
    return static_cast<int>(k);
}
