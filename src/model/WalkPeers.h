// The other processes of a walk that several processes walk together (the
// ranks of ifs-render-mpi). The chunked walk (ChunkedWalk.h) needs only
// these few collective operations, so it stays free of any message-passing
// library: the MPI implementation lives with the tool, and tests supply one
// made of threads.
//
// Every operation is collective: every process calls it, in the same order,
// with sizes that agree. A process that stops calling (it failed, or was
// stopped) leaves the others waiting; the caller of the walk ends every
// process then (MPI_Abort), it does not try to recover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class WalkPeers {
public:
    virtual ~WalkPeers() = default;

    virtual int Rank() const = 0;  // 0 .. Count() − 1
    virtual int Count() const = 0; // ≥ 1

    // Process r gives sizes[r] bytes in `mine`; afterwards `all` holds every
    // process's bytes, in rank order, on every process.
    // REQUIRES: mine.size() == sizes[Rank()], all.size() == the sum of sizes.
    virtual void Gather(std::span<const std::byte> mine, std::span<const int> sizes, std::span<std::byte> all) = 0;

    // Process 0's `bytes` into every process's `bytes` (same size everywhere).
    virtual void Broadcast(std::span<std::byte> bytes) = 0;

    // Sums every process's values onto process 0, element by element: counts
    // saturate at 2^32 − 1, colour sums wrap modulo 2^64 (their true totals
    // stay far below). Saturating addition of counts is associative, so
    // min(a + b + c, 2^32 − 1) comes out whatever the order of the partial
    // sums. The other processes' values are left as they were.
    virtual void SumOntoFirst(std::span<std::uint32_t> counts) = 0;
    virtual void SumOntoFirst(std::span<std::uint64_t> sums) = 0;
};
