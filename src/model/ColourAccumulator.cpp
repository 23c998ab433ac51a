#include "ColourAccumulator.h"

#include <algorithm>

void ColourAccumulator::Prepare(int threads, bool /*firstSegment*/)
{
    const std::size_t need = static_cast<std::size_t>(threads) - 1;
    if (scratch_.size() != need)
        scratch_.resize(need); // fewer threads than before: their memory goes
    buffers_.clear();
    buffers_.push_back(total_->data());
    for (ColourSumBuffer& s : scratch_) {
        s.assign(total_->size(), 0u);
        buffers_.push_back(s.data());
    }
}

void ColourAccumulator::Fold(bool /*firstSegment*/)
{
    // Wrapping sums: a point and its undo may lie in different buffers, and
    // the true totals are far below 2^64.
    std::uint64_t* total = total_->data();
    const std::size_t n = total_->size();
    for (std::size_t b = 1; b < buffers_.size(); ++b) {
        const std::uint64_t* part = buffers_[b];
        for (std::size_t i = 0; i < n; ++i)
            total[i] += part[i];
    }
}
