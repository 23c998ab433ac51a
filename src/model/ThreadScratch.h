// Each thread's own sums of a walk's accumulation (NarrowHitAccumulator.h,
// NarrowColourAccumulator.h), kept from segment to segment and walk to walk.
// A fold leaves them all zero; a walk that stopped leaves them not, and a
// walk of another size or thread count needs them reshaped.
#pragma once

#include <cstddef>
#include <vector>

// `threads` buffers of `n` zeros in `scratch`, zeroing them only where
// `cleared` (the last fold left them zero) does not already promise it.
// Buffers of threads beyond `threads` go, with their memory.
template <class T>
void PrepareThreadScratch(std::vector<std::vector<T>>& scratch, int threads, std::size_t n, bool cleared)
{
    const bool sameShape =
        scratch.size() == static_cast<std::size_t>(threads) && (scratch.empty() || scratch.front().size() == n);
    if (sameShape && cleared)
        return;
    scratch.resize(static_cast<std::size_t>(threads));
    for (std::vector<T>& s : scratch)
        s.assign(n, T{0});
}
