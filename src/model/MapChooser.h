// The random walk's choice of a map, done on the raw draw in integers.
//
// The walk draws r in 0 .. 2^30 − 1 and chooses the map by a scan over the
// maps' probabilities `probs`[0 .. n−1] (the last one is the stop, 1.5):
//     u := r / 2^30; k := 0; while u > probs[k]: u := u − probs[k]; k := k + 1
// Every subtraction rounds, so the map chosen is not simply given by the exact
// running sums. It is, however, monotone in r: r / 2^30 is exact, a rounded
// subtraction of a constant never decreases when its operand grows, and each
// test "u > probs[k]" holds for all larger u once it holds. So for each k < n−1
// there is one smallest draw `Thresholds()`[k] from which on the scan passes
// map k, and the scan chooses the number of thresholds at or below r. Build()
// finds each threshold with the scan itself (so the rounding is the scan's, to
// the last bit) and Choose() then needs no floating point at all: a table over
// the top bits of r holds the map at the start of each bucket and the one
// threshold inside it, if any; buckets with more fall back to a short search.
//
// Map indices are 0-based into `probs`. The scan never reads past the last
// entry, whatever the probabilities hold (NaN and infinities included).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The scan above with u = r / 2^30, stopped at the last entry.
int ScanProbs(std::span<const double> probs, std::uint32_t r);

class MapChooser {
public:
    static constexpr int kDrawBits = 30;
    static constexpr std::uint32_t kDrawRange = std::uint32_t{1} << kDrawBits;

    struct Bucket {
        std::uint32_t split;   // the one threshold inside the bucket, else kDrawRange
        std::uint16_t first;   // the map chosen at the bucket's first draw
        std::uint16_t crowded; // more than one threshold inside: search instead
    };

    // The chooser's tables by pointer, valid until the next Build. A hot loop
    // keeps a copy, so that its fields stay in registers across the loop's
    // stores.
    struct Tables {
        const Bucket* buckets;
        const std::uint32_t* thresholds;
        std::uint32_t nthresholds;
        int shift;

        // The map ScanProbs(probs, r) chooses. REQUIRES: r < kDrawRange.
        int Choose(std::uint32_t r) const
        {
            const Bucket& b = buckets[r >> shift];
            if (b.crowded) [[unlikely]]
                return Search(thresholds, nthresholds, r, b.first);
            return b.first + (r >= b.split ? 1 : 0);
        }
        // By value, not through `this`: the copy a loop keeps must not need
        // an address.
        static int Search(const std::uint32_t* thresholds, std::uint32_t nthresholds,
                          std::uint32_t r, int first);
    };

    // REQUIRES: 1 ≤ probs.size() ≤ 65536. Allocates only when the set grew
    // past every earlier one; the same probabilities, bit for bit, as at the
    // last Build cost only their comparison.
    void Build(std::span<const double> probs);

    Tables View() const
    {
        return {buckets_.data(), thresholds_.data(), static_cast<std::uint32_t>(thresholds_.size()),
                shift_};
    }
    int Choose(std::uint32_t r) const { return View().Choose(r); }

    // Thresholds()[k]: the smallest draw that passes map k (kDrawRange when
    // none does), k = 0 .. n−2; non-decreasing.
    std::span<const std::uint32_t> Thresholds() const { return thresholds_; }

private:
    std::vector<double> probs_; // those of the last Build
    bool built_ = false;
    std::vector<std::uint32_t> thresholds_;
    std::vector<Bucket> buckets_;
    int shift_ = kDrawBits;
};
