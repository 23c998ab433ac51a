#include "TiledHitAccumulator.h"

void TiledHitAccumulator::Attach(std::vector<std::uint32_t>* total)
{
    total_ = total;
    fresh_ = true;
    tiles_.Attach(total->data(), total->size());
}

void TiledHitAccumulator::Prepare(int threads, bool firstSegment)
{
    // The total is all zero only before the first segment of a walk from the
    // start; a walk that goes on, and every later segment, start from counts.
    tiles_.Begin(fresh_ && firstSegment);
    fresh_ = false;
    threads_ = threads;
    if (buckets_.size() < static_cast<std::size_t>(threads))
        buckets_.resize(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t)
        buckets_[static_cast<std::size_t>(t)].Prepare(&tiles_);
}

void TiledHitAccumulator::Fold(bool /*firstSegment*/)
{
    for (int t = 0; t < threads_; ++t)
        buckets_[static_cast<std::size_t>(t)].FlushAll();
    tiles_.Settle();
}
