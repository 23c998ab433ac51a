// The walk cut into chunks that run side by side and still give exactly the
// single chain's points.
//
// Points 1 .. N of the walk are cut into chunks of consecutive points. Chunk
// j, points f+1 .. e, needs the chain's state after point f: its seed comes
// exactly from the generator jumped ahead by f draws (Generator::Skip); its
// point is guessed, by walking W uncounted steps (the warm-up, through the
// same draws f−W+1 .. f) from (0, 0). Contracting maps carry the guess onto
// the true trajectory bit for bit within far fewer steps. A chunk within W
// points of the walk's start walks from the true start instead and is exact.
//
// Where the CPU has AVX-512 and the set has at most 8 maps, sixteen chunks
// make a group, walked side by side in the vector's lanes of one thread
// (their chains hide each other's latency); otherwise a group is one chunk,
// walked as a single chain, and on one thread a walk of up to 2^18 points
// is one chunk.
// Threads take groups in turn, each counting into a sink of its own. When all chunks ran,
// each chunk's guessed start is compared bit for bit with the end of the
// chunk before it (in order, so that end is already the true one); a chunk
// that differs (a set that does not contract, or not fast enough) has its
// counts taken back point by point and is walked again from the true point.
// So the counts, and the generator's state after the walk, are the single
// chain's for every set, contracting or not; only the time differs.
//
// Several processes can walk one walk together (WalkControl::peers): the
// chunk groups of a segment are dealt out in turn, group g to process
// g mod P, and each process walks its own groups with its own threads. The
// processes then exchange every chunk's guessed start and end, and each
// checks them in order as above: a wrong chunk is walked again by the
// process that counted it, while the others follow its true path without
// counting, so every process knows every chunk's true end. The counts of
// all processes together are then the single chain's. The chunks' length
// and grouping are process 0's, sent to the others first: they depend on a
// process's threads and vector lanes, and the exchange's sizes follow from
// them.
//
// Counts stay exact: a thread's 32-bit counts could wrap past 2^32 − 1, so
// the walk runs in segments of fewer than 2^31 points and folds each
// segment's counts into the total, which saturates at 2^32 − 1. (With P
// processes a segment is up to P times longer, each process counting fewer
// than 2^31 of its points.)
//
// Accumulation is a policy (see WalkChain.h for the sink of one thread):
// HitAccumulator (HitAccumulator.h) keeps the grey walk's counts, and
// TiledHitAccumulator (TiledHitAccumulator.h) the same counts for pictures
// far larger than the caches. Another accumulation supplies the same four
// members (Prepare, SinkFor, Fold and the Sink type), optionally
// ThreadDone(thread), called on each thread as it finishes its groups of a
// segment, and an explicit instantiation of RunChunkedWalk at the end of
// ChunkedWalk.cpp.
#pragma once

#include "Generator.h"
#include "HitAccumulator.h"
#include "WalkChain.h"
#include "WalkJournal.h"
#include "WalkPeers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

constexpr int kWalkWarmup = 1000; // uncounted steps from a guessed point

struct WalkOptions {
    int threads = 0;           // 0: as many as the machine has cores
    long long chunkPoints = 0; // 0: chosen from the walk's length; else 1 .. 2^30
    int warmup = kWalkWarmup;  // 0 .. 2^20
    bool vector = true;        // the AVX-512 lanes where the CPU and the set allow
    long long segmentPoints = 1LL << 31; // counts folded at least this often, 1 .. 2^31
    // How the counts are kept (RandomWalk.h, WalkLook.h): in place for
    // pictures whose counts the caches hold, a byte a count a thread for
    // larger ones, tiled for pictures far larger than the caches, or as
    // chosen here. The counts are the same either way; only the time and
    // the memory differ.
    // Frame colours of larger sets keep narrow sums where they fit and
    // Automatic, full-width sums in place with Direct.
    enum class Counting { Automatic, Direct, Tiled, Narrow } counting = Counting::Automatic;
    // Narrow colour sums: a thread's sums of a pixel go into the total at
    // this many points, 1 .. 256 (NarrowColourAccumulator.h).
    std::uint32_t colourSpill = 256;
};

// Lets another thread stop a walk and follow it. Both may be null.
struct WalkControl {
    const std::atomic<bool>* cancel = nullptr; // once true, the walk stops within a chunk group
    // Raised as groups of chunks finish, up to N. With peers it counts this
    // process's points times the number of processes: an estimate, as the
    // others walk about as many.
    std::atomic<long long>* done = nullptr;
};

// Lets other processes share a walk, and a saved walk go on. Every member
// may be left empty.
struct WalkSharing {
    // The other processes of this walk; with peers a cancel on any process
    // stops every process at the end of the segment.
    WalkPeers* peers = nullptr;
    // Where to go on from: the accumulator's total already holds points
    // 1 .. from.done (on one process of several); done 0 starts afresh.
    WalkPosition from;
    // Called after every segment but the last, once its counts are folded
    // into the total (on every process, with peers).
    std::function<void(const WalkPosition&)> segmentDone;
};

// What the last walk did, for tests and benchmarks.
struct WalkStats {
    long long chunks = 0;   // chunks walked
    long long rewalked = 0; // chunks whose guessed start was wrong
    int threads = 0;        // threads that walked (the caller's included)
    bool vector = false;    // whether the AVX-512 lanes ran
};

// One chunk: points first+1 .. end.
struct ChunkRecord {
    long long first = 0, end = 0;
    long long warmup = 0;  // uncounted steps before the chunk
    long long skip = 0;    // of its own points, the first `skip` are not counted
    ChainState start;      // where the warm-up begins
    ChainState entry;      // the state after point `first`, as the chunk found it
    ChainState exit;       // the state after point `end`
    int owner = 0;         // the thread (sink) that counted it
};

// Walks points 1 .. n (n ≥ 1) from (0, 0) and gen's seed through
// accumulator `acc` (from sharing.from when it is set: points from.done+1
// .. n from its state). Returns false when cancelled: gen is then unchanged
// and what the accumulator holds is meaningless. Otherwise gen has advanced
// by n draws, exactly as the single chain leaves it; with peers, the sum of
// every process's total is the single chain's counts.
// REQUIRES: s.nmaps ≥ 1; `chunks` is scratch kept by the caller;
// 0 ≤ sharing.from.done ≤ n; with peers, every process passes the same
// setup, seed, n and options except threads and vector (the layout is
// process 0's).
template <class Accumulator>
bool RunChunkedWalk(const WalkSetup& s, Generator& gen, long long n, const WalkOptions& options,
                    const WalkControl& control, Accumulator& acc, std::vector<ChunkRecord>& chunks,
                    WalkStats& stats, const WalkSharing& sharing = {});
