#include "HitAccumulator.h"

#include <cassert>
#include <limits>

void AddSaturating(std::span<std::uint32_t> total, std::span<const std::uint32_t> part)
{
    assert(total.size() == part.size() && "AddSaturating: sizes differ");
    for (std::size_t i = 0; i < total.size(); ++i) {
        const std::uint32_t sum = total[i] + part[i];
        total[i] = sum < total[i] ? std::numeric_limits<std::uint32_t>::max() : sum;
    }
}

void HitAccumulator::Prepare(int threads, bool firstSegment)
{
    // In the first segment thread 0 counts straight into the (zero) total.
    const std::size_t own = firstSegment ? 1 : 0;
    const std::size_t need = static_cast<std::size_t>(threads) - own;
    if (scratch_.size() < need)
        scratch_.resize(need);
    buffers_.clear();
    if (firstSegment)
        buffers_.push_back(total_->data());
    for (std::size_t i = 0; i < need; ++i) {
        scratch_[i].assign(total_->size(), 0u);
        buffers_.push_back(scratch_[i].data());
    }
}

void HitAccumulator::Fold(bool firstSegment)
{
    // The segment's counts sum to fewer than 2^32 on any pixel, so their
    // wrapping sum is exact, whichever buffer a count and its undo went to.
    const std::size_t own = firstSegment ? 1 : 0;
    if (buffers_.size() <= own)
        return;
    std::uint32_t* sum = buffers_[own];
    const std::size_t n = total_->size();
    for (std::size_t b = own + 1; b < buffers_.size(); ++b)
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += buffers_[b][i];
    if (firstSegment) {
        for (std::size_t i = 0; i < n; ++i)
            (*total_)[i] += sum[i];
    } else {
        AddSaturating(*total_, std::span<const std::uint32_t>(sum, n));
    }
}
