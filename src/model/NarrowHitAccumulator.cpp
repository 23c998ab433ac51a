#include "NarrowHitAccumulator.h"

#include "ThreadScratch.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

constexpr std::uint32_t kHighFrom = 1u << 31;
// Pixels folded at a time: every thread's bytes of one block go into the
// block's counts while those stay in the cache.
constexpr std::size_t kFoldBlock = std::size_t{1} << 14;

} // namespace

void NarrowHitAccumulator::Attach(std::vector<std::uint32_t>* total)
{
    assert(total->size() <= std::numeric_limits<std::uint32_t>::max() && "NarrowHitAccumulator: fewer than 2^32 counts");
    total_ = total;
    fresh_ = true;
}

void NarrowHitAccumulator::Prepare(int threads, bool firstSegment)
{
    const std::size_t n = total_->size();
    PrepareThreadScratch(scratch_, threads, n, cleared_);
    wrapped_.resize(scratch_.size());
    for (std::vector<std::uint32_t>& w : wrapped_)
        w.resize(NarrowCounter::kMostWrapped);
    cleared_ = false; // until this segment is folded
    high_.clear();
    // The total is all zero only before the first segment of a walk from the
    // start; a walk that goes on, and every later segment, start from counts.
    if (!(fresh_ && firstSegment)) {
        const std::uint32_t* t = total_->data();
        for (std::size_t i = 0; i < n; ++i)
            if (t[i] >= kHighFrom) [[unlikely]]
                high_.emplace_back(i, t[i]);
    }
    fresh_ = false;
}

void NarrowHitAccumulator::Fold(bool /*firstSegment*/)
{
    std::uint32_t* total = total_->data();
    const std::size_t n = total_->size();
    for (std::size_t first = 0; first < n; first += kFoldBlock) {
        const std::size_t last = std::min(n, first + kFoldBlock);
        for (std::vector<std::uint8_t>& s : scratch_) {
            for (std::size_t i = first; i < last; ++i)
                total[i] += s[i];
            std::fill(s.begin() + static_cast<std::ptrdiff_t>(first), s.begin() + static_cast<std::ptrdiff_t>(last),
                      std::uint8_t{0});
        }
    }
    cleared_ = true;
    // The segment added fewer than 2^31 points to each count: the wrapped
    // difference is what it added.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    for (const auto& [i, before] : high_) {
        const std::uint32_t added = total[i] - before;
        total[i] = static_cast<std::uint32_t>(std::min(std::uint64_t{before} + added, kMost));
    }
}
