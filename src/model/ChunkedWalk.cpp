#include "ChunkedWalk.h"

#include "ColourAccumulator.h"
#include "NarrowColourAccumulator.h"
#include "NarrowHitAccumulator.h"
#include "TiledHitAccumulator.h"
#include "WalkChainAvx512.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr int kGroupLanes = 16;
// A group of 16 such chunks is a few tens of ms on a busy core: the walk
// notices a cancel and reports progress between groups.
constexpr long long kMaxAutoChunk = 1LL << 18;

// Chunks long enough that the warm-up costs a few percent, and enough of
// them that every thread gets a few groups to balance a busy machine. The
// scalar walk takes one chunk at a time, so it needs fewer, longer chunks;
// on one thread a walk of up to kMaxAutoChunk points is one chunk (the
// single chain itself, without any warm-up), and a longer one is cut into
// chunks of that length (a warm-up of 0.4 %), so that a cancel is seen soon.
long long ChunkLength(long long n, int threads, bool vector, const WalkOptions& options)
{
    if (options.chunkPoints > 0)
        return options.chunkPoints;
    if (!vector && threads == 1)
        return std::min({n, options.segmentPoints, std::max(kMaxAutoChunk, 32LL * options.warmup)});
    const long long perGroup = vector ? kGroupLanes : 1;
    const long long least = std::max<long long>(32LL * options.warmup, 4096);
    const long long share = (n + threads * perGroup * 4LL - 1) / (threads * perGroup * 4LL);
    return std::clamp(share, least, std::max(least, kMaxAutoChunk));
}

// Points a segment: whole chunks, at most `most` points on each process.
// With several processes a segment holds as many whole groups of chunks for
// each as one process's segment would, so that every thread of every
// process has groups to walk (2^31 points make 512 groups, too few for a
// cluster's thousands of threads), while no process counts more than `most`
// points in it: each gets exactly its share of the groups.
long long SegmentLength(long long most, long long length, int groupChunks, int ranks)
{
    const long long one = std::max(1LL, most / length) * length;
    const long long groups = one / (length * groupChunks);
    return std::max(one, groups * length * groupChunks * ranks);
}

// Steps every lane of `lanes` by its own count; lanes[l] counts from its
// step skip[l] + 1 when Count. With the vector lanes the common steps go
// through them, each lane's remainder through a single chain. Without them
// every chunk is a single chain of its own: interleaving scalar chains costs
// more than it saves (their state and counts' addresses no longer fit the
// registers, so every step spills), while one chain per chunk runs exactly
// the single walk's loop and the threads bring the speed-up.
template <bool Count, bool Undo, class Sink>
void WalkGroup(const WalkSetup& s, bool vector, ChainState* lanes, const long long* steps,
               const long long* skip, int nlanes, Sink& sink)
{
    long long common = 0;
    if (vector && nlanes > kGroupLanes / 2) {
        common = *std::min_element(steps, steps + nlanes);
        // The spare lanes repeat lane 0 and count nothing.
        ChainState v[kGroupLanes];
        long long vskip[kGroupLanes];
        for (int l = 0; l < kGroupLanes; ++l) {
            v[l] = lanes[l < nlanes ? l : 0];
            vskip[l] = l < nlanes ? skip[l] : common;
        }
        WalkLanes16Avx512<Count, Undo>(s, v, common, vskip, sink);
        std::copy(v, v + nlanes, lanes);
    }
    for (int l = 0; l < nlanes; ++l) {
        if (steps[l] == common)
            continue;
        const long long rest = std::max(0LL, skip[l] - common);
        WalkLanes<1, Count, Undo>(s, lanes + l, steps[l] - common, &rest, sink);
    }
}

// The warm-up, then the chunk's own points, for up to 16 chunks at once.
template <class Sink>
void WalkChunks(const WalkSetup& s, bool vector, ChunkRecord* chunks, int nchunks, int owner, Sink& sink)
{
    ChainState lanes[kGroupLanes];
    long long steps[kGroupLanes];
    long long skip[kGroupLanes];
    for (int l = 0; l < nchunks; ++l) {
        lanes[l] = chunks[l].start;
        steps[l] = chunks[l].warmup;
        skip[l] = chunks[l].warmup;
    }
    WalkGroup<false, false>(s, vector, lanes, steps, skip, nchunks, sink);
    for (int l = 0; l < nchunks; ++l) {
        chunks[l].entry = lanes[l];
        chunks[l].owner = owner;
        steps[l] = chunks[l].end - chunks[l].first;
        skip[l] = chunks[l].skip;
    }
    WalkGroup<true, false>(s, vector, lanes, steps, skip, nchunks, sink);
    for (int l = 0; l < nchunks; ++l)
        chunks[l].exit = lanes[l];
}

// Takes back the counts chunk c made from its wrong start and walks it again
// from `truth`, into the same sink.
template <class Sink>
void Rewalk(const WalkSetup& s, ChunkRecord& c, const ChainState& truth, Sink& sink)
{
    const long long steps = c.end - c.first;
    ChainState wrong = c.entry;
    WalkLanes<1, true, true>(s, &wrong, steps, &c.skip, sink);
    ChainState right = truth;
    WalkLanes<1, true, false>(s, &right, steps, &c.skip, sink);
    c.entry = truth;
    c.exit = right;
}

// Follows chunk c's true path from `truth` without counting: its points
// were counted by another process, which walks it again itself.
void Follow(const WalkSetup& s, ChunkRecord& c, const ChainState& truth)
{
    ChainState right = truth;
    HitCounter none{nullptr};
    WalkLanes<1, false, false>(s, &right, c.end - c.first, &c.skip, none);
    c.entry = truth;
    c.exit = right;
}

// The process that walks chunk group g of a segment.
int RankOfGroup(int group, int ranks)
{
    return group % ranks;
}

// A chunk's guessed start and end as they travel between processes.
constexpr std::size_t kStateBytes = 2 * sizeof(double) + sizeof(std::uint32_t);
constexpr std::size_t kChunkBytes = 2 * kStateBytes;

std::byte* PackState(std::byte* out, const ChainState& c)
{
    std::memcpy(out, &c.x, sizeof c.x);
    std::memcpy(out + 8, &c.y, sizeof c.y);
    std::memcpy(out + 16, &c.seed, sizeof c.seed);
    return out + kStateBytes;
}

const std::byte* UnpackState(const std::byte* in, ChainState& c)
{
    std::memcpy(&c.x, in, sizeof c.x);
    std::memcpy(&c.y, in + 8, sizeof c.y);
    std::memcpy(&c.seed, in + 16, sizeof c.seed);
    return in + kStateBytes;
}

// Chunks [first, last) of group g.
std::pair<std::size_t, std::size_t> GroupChunks(int g, int groupChunks, std::size_t nchunks)
{
    const std::size_t first = static_cast<std::size_t>(g) * static_cast<std::size_t>(groupChunks);
    return {first, std::min(nchunks, first + static_cast<std::size_t>(groupChunks))};
}

// After every process walked its groups: every chunk's entry and exit on
// every process, each as the process that walked it found them. Each
// process's part starts with one byte, whether it finished its groups.
// Returns whether every process did.
bool ShareChunks(WalkPeers& peers, std::vector<ChunkRecord>& chunks, int groupChunks, bool finished)
{
    const int ranks = peers.Count();
    const int ngroups = static_cast<int>((chunks.size() + groupChunks - 1) / groupChunks);
    std::vector<int> sizes(static_cast<std::size_t>(ranks), 1);
    for (int g = 0; g < ngroups; ++g) {
        const auto [first, last] = GroupChunks(g, groupChunks, chunks.size());
        sizes[static_cast<std::size_t>(RankOfGroup(g, ranks))] += static_cast<int>((last - first) * kChunkBytes);
    }
    std::vector<std::byte> mine(static_cast<std::size_t>(sizes[static_cast<std::size_t>(peers.Rank())]));
    std::byte* out = mine.data();
    *out++ = std::byte{finished ? std::uint8_t{1} : std::uint8_t{0}};
    for (int g = peers.Rank(); g < ngroups; g += ranks) {
        const auto [first, last] = GroupChunks(g, groupChunks, chunks.size());
        for (std::size_t c = first; c < last; ++c)
            out = PackState(PackState(out, chunks[c].entry), chunks[c].exit);
    }
    std::size_t total = 0;
    for (int size : sizes)
        total += static_cast<std::size_t>(size);
    std::vector<std::byte> all(total);
    peers.Gather(mine, sizes, all);

    bool everyone = true;
    const std::byte* in = all.data();
    for (int r = 0; r < ranks; ++r) {
        everyone = everyone && *in++ == std::byte{1};
        for (int g = r; g < ngroups; g += ranks) {
            const auto [first, last] = GroupChunks(g, groupChunks, chunks.size());
            for (std::size_t c = first; c < last; ++c)
                in = UnpackState(UnpackState(in, chunks[c].entry), chunks[c].exit);
        }
    }
    return everyone;
}

// Lays out the chunks of points pos+1 .. end; `truth` is the chain's state
// after point pos, `seed0` the generator's before point 1.
void PlanSegment(std::vector<ChunkRecord>& chunks, long long pos, long long end, long long length,
                 long long warmup, const ChainState& truth, std::uint32_t seed0)
{
    chunks.clear();
    for (long long first = pos; first < end; first += length) {
        ChunkRecord c;
        c.first = first;
        c.end = std::min(end, first + length);
        c.skip = std::clamp<long long>(kWalkUncounted - first, 0, c.end - first);
        const long long from = std::max(pos, first - warmup);
        c.warmup = first - from;
        if (from == pos) {
            c.start = truth; // exact: the warm-up walks the true points
        } else {
            Generator g;
            g.seed = seed0;
            g.Skip(static_cast<std::uint64_t>(from));
            c.start = {0.0, 0.0, g.seed};
        }
        chunks.push_back(c);
    }
}

} // namespace

template <class Accumulator>
bool RunChunkedWalk(const WalkSetup& s, Generator& gen, long long n, const WalkOptions& options,
                    const WalkControl& control, Accumulator& acc, std::vector<ChunkRecord>& chunks,
                    WalkStats& stats, const WalkSharing& sharing)
{
    assert(s.nmaps >= 1 && n >= 1 && "RunChunkedWalk: a walk needs maps and points");
    assert(options.chunkPoints >= 0 && options.chunkPoints <= (1LL << 30) && options.warmup >= 0 &&
           options.warmup <= (1 << 20) && options.segmentPoints >= 1 && options.segmentPoints <= (1LL << 31) &&
           "RunChunkedWalk: WalkOptions out of range");
    const int cores = options.threads > 0 ? options.threads
                                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int ranks = sharing.peers ? sharing.peers->Count() : 1;
    const int rank = sharing.peers ? sharing.peers->Rank() : 0;
    const bool vector = options.vector && VectorWalkAvailable(s);
    // Chunks for the threads of every process, so that each gets a few groups.
    long long length = ChunkLength(n, cores * ranks, vector, options);
    int groupChunks = vector ? kGroupLanes : 1;
    if (sharing.peers) {
        // Every process lays the chunks out as process 0 does: the sizes of
        // the exchange follow from the layout, and a machine with another
        // number of cores, or without the vector lanes, would lay them out
        // otherwise. Any layout walks the same points.
        std::int64_t layout[2] = {length, groupChunks};
        sharing.peers->Broadcast(std::as_writable_bytes(std::span(layout)));
        length = layout[0];
        groupChunks = static_cast<int>(layout[1]);
    }
    const long long perSegment = SegmentLength(options.segmentPoints, length, groupChunks, ranks);
    auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

    stats = {};
    stats.vector = vector;
    const bool resumed = sharing.from.done > 0;
    ChainState truth = resumed ? sharing.from.state : ChainState{0.0, 0.0, gen.seed};
    for (long long pos = resumed ? sharing.from.done : 0; pos < n;) {
        const long long end = std::min(n, pos + perSegment);
        PlanSegment(chunks, pos, end, length, options.warmup, truth, gen.seed);
        const int ngroups = static_cast<int>((chunks.size() + groupChunks - 1) / groupChunks);
        // This process's groups: rank, rank + ranks, ...
        const int mine = ngroups > rank ? (ngroups - rank + ranks - 1) / ranks : 0;
        const int threads = std::max(1, std::min(cores, mine));
        acc.Prepare(threads, pos == 0);

        std::atomic<int> next{0};
        auto work = [&](int owner) {
            typename Accumulator::Sink sink = acc.SinkFor(owner);
            for (int i; !cancelled() && (i = next.fetch_add(1)) < mine;) {
                const auto [first, last] = GroupChunks(rank + i * ranks, groupChunks, chunks.size());
                WalkChunks(s, vector, &chunks[first], static_cast<int>(last - first), owner, sink);
                if (control.done)
                    control.done->fetch_add((chunks[last - 1].end - chunks[first].first) * ranks);
            }
            // An accumulation that holds points back (tiled counting) hands
            // them on here, on the thread that holds them.
            if constexpr (requires { acc.ThreadDone(owner); })
                acc.ThreadDone(owner);
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(work, t);
            } catch (const std::system_error&) {
                break; // no more threads to be had: the others take the groups
            }
        }
        work(0);
        for (std::thread& t : helpers)
            t.join();
        stats.threads = std::max(stats.threads, 1 + static_cast<int>(helpers.size()));
        const bool finished = !cancelled();
        if (!(sharing.peers ? ShareChunks(*sharing.peers, chunks, groupChunks, finished) : finished))
            return false;

        for (std::size_t c = 0; c < chunks.size(); ++c) {
            ChunkRecord& chunk = chunks[c];
            if (!chunk.entry.SameAs(truth)) {
                // Processes stop together, at the exchange, never between
                // two of its collective steps.
                if (!sharing.peers && cancelled())
                    return false;
                if (RankOfGroup(static_cast<int>(c) / groupChunks, ranks) == rank) {
                    typename Accumulator::Sink sink = acc.SinkFor(chunk.owner);
                    Rewalk(s, chunk, truth, sink);
                } else {
                    Follow(s, chunk, truth);
                }
                ++stats.rewalked;
            }
            truth = chunk.exit;
        }
        stats.chunks += static_cast<long long>(chunks.size());
        acc.Fold(pos == 0);
        pos = end;
        if (sharing.segmentDone && pos < n)
            sharing.segmentDone({pos, truth});
    }
    gen.seed = truth.seed;
    return true;
}

template bool RunChunkedWalk<HitAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                             const WalkControl&, HitAccumulator&, std::vector<ChunkRecord>&,
                                             WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<MapPlaneAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                  const WalkControl&, MapPlaneAccumulator&,
                                                  std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<ColourAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                const WalkControl&, ColourAccumulator&, std::vector<ChunkRecord>&,
                                                WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<NarrowColourAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                      const WalkControl&, NarrowColourAccumulator&,
                                                      std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<TiledHitAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                  const WalkControl&, TiledHitAccumulator&,
                                                  std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<TiledPlaneAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                    const WalkControl&, TiledPlaneAccumulator&,
                                                    std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<NarrowHitAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                   const WalkControl&, NarrowHitAccumulator&,
                                                   std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
template bool RunChunkedWalk<NarrowPlaneAccumulator>(const WalkSetup&, Generator&, long long, const WalkOptions&,
                                                     const WalkControl&, NarrowPlaneAccumulator&,
                                                     std::vector<ChunkRecord>&, WalkStats&, const WalkSharing&);
