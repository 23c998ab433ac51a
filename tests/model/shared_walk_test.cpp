// One walk shared by several processes (WalkPeers) and a walk saved and
// taken up again (WalkJournal): both must give exactly the counts and the
// generator state of the walk made in one go by one process. The processes
// here are threads joined by barriers, which is all the walk asks of its
// peers; the MPI ranks of ifs-render-mpi are tested in tests/tools.
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// What every thread-process shares: a barrier and a slot each.
struct Hub {
    explicit Hub(int n) : ranks(n), barrier(n), bytes(n), counts(n), sums(n) {}
    int ranks;
    std::barrier<> barrier;
    std::vector<std::vector<std::byte>> bytes;
    std::vector<std::span<std::uint32_t>> counts;
    std::vector<std::span<std::uint64_t>> sums;
};

class ThreadPeers : public WalkPeers {
public:
    ThreadPeers(Hub& hub, int rank) : hub_(hub), rank_(rank) {}
    int Rank() const override { return rank_; }
    int Count() const override { return hub_.ranks; }

    void Gather(std::span<const std::byte> mine, std::span<const int> sizes, std::span<std::byte> all) override
    {
        EXPECT_EQ(static_cast<int>(mine.size()), sizes[static_cast<std::size_t>(rank_)]);
        hub_.bytes[rank_].assign(mine.begin(), mine.end());
        hub_.barrier.arrive_and_wait();
        std::size_t at = 0;
        for (int r = 0; r < hub_.ranks; ++r) {
            EXPECT_EQ(static_cast<int>(hub_.bytes[r].size()), sizes[static_cast<std::size_t>(r)]);
            std::memcpy(all.data() + at, hub_.bytes[r].data(), hub_.bytes[r].size());
            at += hub_.bytes[r].size();
        }
        EXPECT_EQ(at, all.size());
        hub_.barrier.arrive_and_wait();
    }
    void Broadcast(std::span<std::byte> bytes) override
    {
        if (rank_ == 0)
            hub_.bytes[0].assign(bytes.begin(), bytes.end());
        hub_.barrier.arrive_and_wait();
        std::memcpy(bytes.data(), hub_.bytes[0].data(), bytes.size());
        hub_.barrier.arrive_and_wait();
    }
    void SumOntoFirst(std::span<std::uint32_t> counts) override
    {
        hub_.counts[rank_] = counts;
        hub_.barrier.arrive_and_wait();
        if (rank_ == 0)
            for (int r = 1; r < hub_.ranks; ++r)
                AddSaturating(counts, hub_.counts[r]);
        hub_.barrier.arrive_and_wait();
    }
    void SumOntoFirst(std::span<std::uint64_t> sums) override
    {
        hub_.sums[rank_] = sums;
        hub_.barrier.arrive_and_wait();
        if (rank_ == 0)
            for (int r = 1; r < hub_.ranks; ++r)
                for (std::size_t i = 0; i < sums.size(); ++i)
                    sums[i] += hub_.sums[r][i];
        hub_.barrier.arrive_and_wait();
    }

private:
    Hub& hub_;
    int rank_;
};

// Everything a walk leaves that the picture and the next walk read.
struct Outcome {
    std::vector<std::uint32_t> hits;
    std::vector<ColourSum> colours;
    std::uint32_t seed = 0;
    long long walked = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome Read(const RandomWalk& walk, const Generator& gen, long long walked)
{
    Outcome o;
    o.hits.assign(walk.Hits().begin(), walk.Hits().end());
    if (walk.Look().colour == WalkColour::Frames) {
        const std::size_t sub = static_cast<std::size_t>(walk.WalkResolution());
        for (std::size_t i = 0; i < sub * sub; ++i)
            o.colours.push_back(walk.ColourSums(i));
    }
    o.seed = gen.seed;
    o.walked = walked;
    return o;
}

struct WalkCase {
    const char* name;
    std::function<std::unique_ptr<Model>()> model;
    WalkLook look;
    long long points;
    WalkOptions options;
};

std::unique_ptr<Model> DefaultSet()
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    model->frames[1].col = {1.0, 0.0, 0.0};
    model->frames[2].col = {0.0, 1.0, 0.0};
    return model;
}

// 1000 maps, copies of the default ones moved a little: the colour sums'
// form, and the scalar chains.
std::unique_ptr<Model> ThousandMaps()
{
    auto model = DefaultSet();
    model->nframes = kMaxFrames;
    for (int i = 1; i < kMaxFrames; ++i) {
        TFrame& f = model->frames[i];
        f = model->frames[1 + (i - 1) % 3];
        TransTranslate(f.trans, 0.0001 * i, 0.0);
        f.col = {(i % 7) / 6.0, (i % 5) / 4.0, (i % 3) / 2.0};
    }
    DeriveMaps(*model);
    return model;
}

// Doubling, which never meets a guessed start: every chunk after the first
// few is walked again (its points leave the picture at once).
std::unique_ptr<Model> Expanding()
{
    auto model = std::make_unique<Model>();
    model->nframes = 2;
    model->frames[1].map = Matrix{{{2.0, 0.0, 0.001}, {0.0, 2.0, 0.001}, {0.0, 0.0, 1.0}}};
    return model;
}

WalkOptions Options(int threads, long long chunk, long long segment, int warmup = kWalkWarmup)
{
    WalkOptions o;
    o.threads = threads;
    o.warmup = warmup;
    o.chunkPoints = chunk;
    if (segment > 0)
        o.segmentPoints = segment;
    return o;
}

WalkOptions Scalar(WalkOptions o)
{
    o.vector = false;
    return o;
}

WalkOptions Tiled(WalkOptions o)
{
    o.counting = WalkOptions::Counting::Tiled;
    return o;
}

WalkOptions Narrow(WalkOptions o)
{
    o.counting = WalkOptions::Counting::Narrow;
    return o;
}

// The narrow colour sums spilled into the total every `spill` points a pixel.
WalkOptions Spilled(WalkOptions o, std::uint32_t spill)
{
    o.colourSpill = spill;
    return o;
}

WalkLook Look(WalkColour colour, int supersample)
{
    WalkLook look;
    look.colour = colour;
    look.supersample = supersample;
    return look;
}

std::vector<WalkCase> Cases()
{
    return {
        {"grey, chunks that do not divide among the processes", DefaultSet, Look(WalkColour::Grey, 1), 300007,
         Options(2, 997, 0)},
        {"grey supersampled, several segments", DefaultSet, Look(WalkColour::Grey, 2), 200003,
         Options(1, 3001, 40000)},
        {"frame colours, a plane of counts a map", DefaultSet, Look(WalkColour::Frames, 2), 150001,
         Options(2, 4999, 30000)},
        {"frame colours of 1000 maps, the colour sums", ThousandMaps, Look(WalkColour::Frames, 1), 60000,
         Options(1, 1500, 9000)},
        {"grey in single chains (no vector lanes), several segments", DefaultSet, Look(WalkColour::Grey, 1),
         100003, Scalar(Options(2, 2999, 20000))},
        {"fewer chunk groups than processes", DefaultSet, Look(WalkColour::Grey, 1), 5000, Options(1, 0, 0)},
        {"an expanding map, chunks walked again", Expanding, Look(WalkColour::Grey, 1), 30011, Options(2, 701, 9000)},
        // Two steps do not bring a guess onto the true path: every chunk's
        // first points are counted in the wrong pixels, taken back, and
        // counted again, most of them by another process than process 0.
        {"a warm-up too short, chunks walked again", DefaultSet, Look(WalkColour::Frames, 1), 40009,
         Options(2, 499, 10000, 2)},
        // Counts kept tile by tile: buckets flushed as threads finish, chunks
        // taken back while points still wait in buckets, several segments.
        {"grey counted in tiles, several segments", DefaultSet, Look(WalkColour::Grey, 4), 200003,
         Tiled(Options(2, 3001, 40000))},
        {"grey counted in tiles, chunks walked again", Expanding, Look(WalkColour::Grey, 2), 30011,
         Tiled(Options(2, 701, 9000))},
        // Enough points that every tile's bucket fills many times.
        {"frame colours, the planes counted in tiles", DefaultSet, Look(WalkColour::Frames, 4), 600001,
         Tiled(Options(2, 4999, 200000))},
        // Narrow sums spilled every other point a pixel while chunks are
        // taken back from the total.
        {"frame colours of 1000 maps, narrow sums spilled, chunks walked again", ThousandMaps,
         Look(WalkColour::Frames, 1), 40009, Spilled(Options(2, 499, 10000, 2), 2)},
        // A byte a count a thread: on 64 x 64 pixels the lit ones wrap their
        // bytes many times, in several segments; the expanding map's
        // points all go to the discard slot, wrap it, and are taken back.
        {"grey a byte a count, several segments", DefaultSet, Look(WalkColour::Grey, 1), 600001,
         Narrow(Options(2, 3001, 200000))},
        {"grey a byte a count, chunks walked again", Expanding, Look(WalkColour::Grey, 1), 30011,
         Narrow(Options(2, 701, 9000))},
        {"frame colours, the planes a byte a count, a warm-up too short", DefaultSet, Look(WalkColour::Frames, 1),
         400009, Narrow(Options(2, 499, 100000, 2))},
    };
}

// One walk by one process, its counts kept in place: what every shared
// walk must equal.
Outcome Alone(const WalkCase& c, std::uint32_t seed)
{
    auto model = c.model();
    RandomWalk walk(64);
    walk.SetLook(c.look);
    WalkOptions direct = c.options;
    direct.counting = WalkOptions::Counting::Direct;
    walk.SetOptions(direct);
    Generator gen;
    gen.seed = seed;
    const long long n = walk.Run(*model, gen, c.points);
    return Read(walk, gen, n);
}

// The walk by `ranks` thread-processes; each gets `setUp` called on its
// walk before it runs (a journal, a cancel). Returns every process's outcome.
std::vector<Outcome> Shared(const WalkCase& c, std::uint32_t seed, int ranks,
                            const std::function<void(WalkPeers&, RandomWalk&, WalkControl&)>& setUp = {})
{
    Hub hub(ranks);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(ranks));
    auto process = [&](int rank) {
        ThreadPeers peers(hub, rank);
        auto model = c.model();
        RandomWalk walk(64);
        walk.SetLook(c.look);
        walk.SetOptions(c.options);
        walk.SetPeers(&peers);
        WalkControl control;
        if (setUp)
            setUp(peers, walk, control);
        Generator gen;
        gen.seed = seed;
        const long long n = walk.Run(*model, gen, c.points, control);
        outcomes[static_cast<std::size_t>(rank)] = Read(walk, gen, n);
    };
    std::vector<std::thread> threads;
    for (int r = 0; r < ranks; ++r)
        threads.emplace_back(process, r);
    for (std::thread& t : threads)
        t.join();
    return outcomes;
}

} // namespace

TEST(SharedWalk, AnyNumberOfProcessesCountsWhatOneCounts)
{
    for (const WalkCase& c : Cases()) {
        const Outcome alone = Alone(c, 4242);
        ASSERT_GT(alone.walked, 0);
        for (const int ranks : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << ranks << " processes");
            const std::vector<Outcome> shared = Shared(c, 4242, ranks);
            EXPECT_TRUE(shared[0] == alone) << "process 0 holds the single walk's totals";
            for (int r = 1; r < ranks; ++r) {
                EXPECT_EQ(shared[r].seed, alone.seed) << "every process's generator goes on alike";
                EXPECT_EQ(shared[r].walked, alone.walked);
            }
        }
    }
}

// Processes on machines with other core counts, or without the vector
// lanes, walk one layout of chunks (process 0's): otherwise their exchange
// would carry messages of other lengths.
TEST(SharedWalk, ProcessesWithOtherThreadsOrLanesCountWhatOneCounts)
{
    for (const WalkCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Outcome alone = Alone(c, 4242);
        const std::vector<Outcome> shared = Shared(c, 4242, 3, [&c](WalkPeers& peers, RandomWalk& walk, WalkControl&) {
            WalkOptions options = c.options;
            options.threads = 1 + peers.Rank();
            options.vector = peers.Rank() != 1;
            walk.SetOptions(options);
        });
        EXPECT_TRUE(shared[0] == alone) << "process 0 holds the single walk's totals";
    }
}

TEST(SharedWalk, AStopOnOneProcessStopsEveryProcess)
{
    const WalkCase c = Cases()[1];
    std::atomic<bool> stop{true};
    for (const int stopped : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "process " << stopped << " stopped");
        const std::vector<Outcome> shared = Shared(c, 7, 3, [&](WalkPeers& peers, RandomWalk&, WalkControl& control) {
            if (peers.Rank() == stopped)
                control.cancel = &stop;
        });
        for (const Outcome& o : shared) {
            EXPECT_EQ(o.walked, 0);
            EXPECT_EQ(o.seed, 7u) << "the generator is left as it was";
        }
    }
}

namespace {

// Keeps the position and totals of the save-th record in memory, and hands
// them out when a walk resumes. With peers it moves the sum onto process 0
// first, as a journal of a shared walk must.
class MemoryJournal : public WalkJournal {
public:
    struct Saved {
        WalkPosition at;
        std::vector<std::uint32_t> counts;
        std::vector<std::uint64_t> sums;
        std::uint64_t identity = 0;
    };

    MemoryJournal(Saved& saved, int saveAt, WalkPeers* peers) : saved_(saved), saveAt_(saveAt), peers_(peers) {}

    WalkPosition Resume(std::uint64_t identity, WalkTotals totals) override
    {
        identity_ = identity;
        if (saved_.at.done == 0)
            return {};
        EXPECT_EQ(identity, saved_.identity) << "resumed into the walk it came from";
        if (!peers_ || peers_->Rank() == 0) {
            std::copy(saved_.counts.begin(), saved_.counts.end(), totals.counts.begin());
            std::copy(saved_.sums.begin(), saved_.sums.end(), totals.sums.begin());
        }
        return saved_.at;
    }
    void Record(const WalkPosition& at, WalkTotals totals) override
    {
        if (++records_ != saveAt_)
            return;
        if (peers_) {
            peers_->SumOntoFirst(totals.counts);
            peers_->SumOntoFirst(totals.sums);
            if (peers_->Rank() != 0) {
                std::fill(totals.counts.begin(), totals.counts.end(), 0u);
                std::fill(totals.sums.begin(), totals.sums.end(), 0u);
                return;
            }
        }
        saved_ = {at, {totals.counts.begin(), totals.counts.end()}, {totals.sums.begin(), totals.sums.end()},
                  identity_};
    }
    int Records() const { return records_; }

private:
    Saved& saved_;
    int saveAt_;
    WalkPeers* peers_;
    std::uint64_t identity_ = 0;
    int records_ = 0;
};

} // namespace

TEST(WalkJournal, AWalkTakenUpAgainCountsWhatTheUnbrokenWalkCounts)
{
    // Several segments each, so that there is a position between them.
    for (const WalkCase& c :
         {Cases()[1], Cases()[2], Cases()[3], Cases()[4], Cases()[7], Cases()[8], Cases()[10], Cases()[11],
          Cases()[12], Cases()[13], Cases()[14]}) {
        const Outcome alone = Alone(c, 99);
        for (const auto& [before, after] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{3, 1}, std::pair{2, 3}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", saved by " << before << " processes, taken up by "
                                            << after);
            MemoryJournal::Saved saved;
            std::vector<std::unique_ptr<MemoryJournal>> journals(4);
            auto journalSavingAt = [&](int record) {
                return [&, record](WalkPeers& peers, RandomWalk& walk, WalkControl&) {
                    auto& journal = journals[static_cast<std::size_t>(peers.Rank())];
                    journal = std::make_unique<MemoryJournal>(saved, record, &peers);
                    walk.SetJournal(journal.get());
                };
            };
            // The first walk saves at its first segment's end and goes on,
            // saving nothing more: what it leaves must not change.
            const std::vector<Outcome> first = Shared(c, 99, before, journalSavingAt(1));
            ASSERT_GT(saved.at.done, 0) << "the walk has more than one segment";
            EXPECT_TRUE(first[0] == alone) << "a save moves counts but changes no sum";

            const std::vector<Outcome> second = Shared(c, 99, after, journalSavingAt(0));
            EXPECT_TRUE(second[0] == alone);
        }
    }
}
