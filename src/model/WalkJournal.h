// A long walk that saves where it stands and can be taken up again (the
// checkpoints of ifs-render). The walk calls the journal; the journal
// decides when to save and where to.
//
// The walk runs in segments (ChunkedWalk.h); between two segments its state
// is small and exact: how many points are counted, the chain's state after
// the last of them, and the totals. Continuing from such a position gives
// exactly the counts and the generator state of the walk never stopped,
// whatever the threads, chunks or processes of either part.
#pragma once

#include "WalkChain.h"

#include <cstdint>
#include <span>

// Where a walk stands between two segments.
struct WalkPosition {
    long long done = 0; // points 1 .. done are in the totals; 0: nothing yet
    ChainState state;   // the chain after point `done` (unused when done is 0)
};

// The totals of a walk, of whichever form its look uses (the other is
// empty): 32-bit saturating counts (grey, or one plane of counts a map in
// frame colours) or 64-bit colour sums (frame colours of larger sets).
// Each includes its discard slots, whose values mean nothing.
struct WalkTotals {
    std::span<std::uint32_t> counts;
    std::span<std::uint64_t> sums;
};

class WalkJournal {
public:
    virtual ~WalkJournal() = default;

    // Before the walk, with the totals zero and sized. `identity` is
    // WalkIdentity of the walk (RandomWalk.h). Returns where to go on from:
    // done 0 to walk from the start, or a saved position whose counts the
    // journal has put into `totals` (on one process of several; the others'
    // stay zero).
    virtual WalkPosition Resume(std::uint64_t identity, WalkTotals totals) = 0;

    // After every segment but the last, on every process: the totals hold
    // points 1 .. at.done of this process (of all processes, summed, when
    // they were last saved). A journal that saves the sum of several
    // processes' totals moves it onto one process and zeroes the others',
    // so that the sum stays what it was.
    virtual void Record(const WalkPosition& at, WalkTotals totals) = 0;
};
