/*
 * Searches for affine maps whose score against a target raster is lowest, and turns the maps found
 * into frames. FitFrames checks the options and hands over to Search::Run, which goes through
 * working rasters of rising size. In each stage islands evolve in parallel rounds, while the
 * budget, best_, restarts and progress are handled between rounds on the calling thread. Scores
 * belong to one raster size, so sets carried to the next stage are scored again before they are
 * compared. ApplyFitToModel is the separate last step that writes a result into a model.
 */
#include "fit/FrameFit.h"

#include "fit/CollageStart.h"
#include "fit/FitObjective.h"
#include "model/AttractorFit.h"

#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/cmaes.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <pagmo/types.hpp>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Six coefficients a map: its linear part (row by row) and the image of
// the picture's centre. Moving a copy and shaping it are then separate
// directions of the search, which is what CMA-ES learns fastest.
constexpr int kParams = 6;
// The box sets the scale of the first CMA-ES steps; sampling is not clipped to it, as MakeIsland
// leaves pagmo's force_bounds off. A map's centre may land up to a quarter of the picture outside
// the unit square and still be within the box.
constexpr double kLinearBound = 1.0;
constexpr double kPlaceLow = -0.25, kPlaceHigh = 1.25;

// Starting sets scored for a fit from scratch, and how many become islands.
constexpr int kScratchStarts = 24;
constexpr int kScratchIslands = 4;
constexpr int kLaterIslands = 2;
// The first working raster; Search::Sizes doubles from here up to the requested size.
constexpr int kCoarseSize = 64;
constexpr double kFirstStageShare = 0.4;
constexpr double kAutoShare = 0.5; // of the first stage, spent comparing counts

// CMA-ES step sizes, as a share of each coefficient's range (pagmo scales
// its starting covariance by the box widths): wide on the coarse raster from
// scratch, narrower at each finer stage, small when refining.
constexpr double kScratchSigma = 0.02;
constexpr double kLaterSigma = 0.015;
constexpr double kRefineSigma = 0.008;

// An island whose best has not improved for this many generations starts
// again from the next unused starting set, or from the round's best set.
constexpr int kStaleGenerations = 60;

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

std::vector<Matrix> ToMaps(const pagmo::vector_double& x)
{
    std::vector<Matrix> maps(x.size() / kParams);
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const double* p = &x[k * kParams];
        Matrix m = MatIdentity();
        m[0][0] = p[0];
        m[0][1] = p[1];
        m[1][0] = p[2];
        m[1][1] = p[3];
        m[0][2] = p[4] - 0.5 * (p[0] + p[1]);
        m[1][2] = p[5] - 0.5 * (p[2] + p[3]);
        maps[k] = m;
    }
    return maps;
}

pagmo::vector_double ToParams(const std::vector<Matrix>& maps)
{
    pagmo::vector_double x;
    for (const Matrix& m : maps) {
        const Vec2 centre = MatApply(m, 0.5, 0.5);
        x.insert(x.end(), {m[0][0], m[0][1], m[1][0], m[1][1], centre.x, centre.y});
    }
    return x;
}

// The objective as pagmo sees a problem. Default-constructible, as pagmo
// requires; copies share the (read-only) objective.
struct FitProblem {
    // Must be set before fitness is called; only pagmo's default construction leaves it null.
    std::shared_ptr<const FitObjective> objective;
    int maps = 1;

    // pagmo minimises, and a lower total is better, so the score goes in unchanged.
    pagmo::vector_double fitness(const pagmo::vector_double& x) const
    {
        return {objective->Score(ToMaps(x)).total};
    }
    std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const
    {
        pagmo::vector_double low, high;
        for (int k = 0; k < maps; ++k) {
            low.insert(low.end(), {-kLinearBound, -kLinearBound, -kLinearBound, -kLinearBound, kPlaceLow, kPlaceLow});
            high.insert(high.end(), {kLinearBound, kLinearBound, kLinearBound, kLinearBound, kPlaceHigh, kPlaceHigh});
        }
        return {low, high};
    }
};

struct Candidate {
    std::vector<Matrix> maps;
    // A set not yet scored loses to any finite score, so it cannot win in BestOf.
    double score = INFINITY;
};

// One CMA-ES search: its population, its algorithm (with its adapted state:
// memory on, one generation a call) and its best set.
struct Island {
    pagmo::population pop;
    pagmo::algorithm algo;
    Candidate best;
    int stale = 0;
};

// Grows with the logarithm of the number of coefficients: 2 maps give 12 of them, 3 · ln 12 is
// about 7.45, cut to 7, so 11 candidates a generation.
int PopulationSize(int maps)
{
    const int dim = maps * kParams;
    return std::max(8, 4 + int(3.0 * std::log(double(dim))));
}

// Gives each island its own random stream from the user's seed, depending only on its place in the
// search and not on threads or time. The sums may overflow, which for unsigned values is a defined
// wrap.
std::uint32_t IslandSeed(std::uint32_t seed, int stage, int island, int restart)
{
    return seed * 2654435761u + std::uint32_t(stage) * 40503u + std::uint32_t(island) * 977u +
           std::uint32_t(restart) * 131u + 1u;
}

// Builds a fresh search around `start`, whose score must already have been measured by this same
// objective: it is entered as a known fitness and not computed again. A score from another raster
// size would give the island a false record to beat.
Island MakeIsland(const std::shared_ptr<const FitObjective>& objective, const Candidate& start, double sigma,
                  std::uint32_t seed)
{
    const int maps = int(start.maps.size());
    pagmo::problem prob{FitProblem{objective, maps}};
    // Created empty, so that pagmo neither draws nor scores random members.
    pagmo::population pop(prob, 0u, seed);
    const pagmo::vector_double x = ToParams(start.maps);
    // The start is the population's best, so CMA-ES takes it as its mean;
    // the other places are filled before the first generation replaces them.
    pop.push_back(x, {start.score});
    // The huge fitness keeps these copies from displacing the start as the population's champion.
    for (int i = 1; i < PopulationSize(maps); ++i)
        pop.push_back(x, {1e300});
    // ftol and xtol 0: the run ends on the budget, never on flatness.
    pagmo::algorithm algo{pagmo::cmaes(1u, -1, -1, -1, -1, sigma, 0.0, 0.0, true, false, seed)};
    return Island{std::move(pop), std::move(algo), start, 0};
}

// Threads beyond the cores would only wait (and oneTBB warns about them);
// the result does not depend on the count.
int ArenaThreads(int requested)
{
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return requested > 0 ? std::min(requested, cores) : cores;
}

class Search {
public:
    // Keeps references to all three arguments, so they must outlive the object. FitFrames builds
    // and runs it within one call, which guarantees that.
    Search(const FitRaster& target, const FitOptions& options, const FitProgressFn& progress)
        : target_(target), options_(options), progress_(progress),
          arena_(ArenaThreads(options.threads))
    {
    }

    FitResult Run();

private:
    struct Budget {
        double endShare; // the stage ends when this share of the budget is used
    };

    std::shared_ptr<const FitObjective> Objective(int resolution)
    {
        // The same seed at each resolution, so all sets of a stage are judged alike and a repeated
        // fit scores them the same way.
        return std::make_shared<const FitObjective>(target_, resolution, options_.seed);
    }
    std::vector<int> Sizes() const;
    double Used() const;
    bool Stopped() const { return cancelled_ || Used() >= 1.0; }
    void Score(const FitObjective& objective, std::vector<Candidate>& sets);
    std::vector<Island> FirstIslands(const std::shared_ptr<const FitObjective>& objective, int maps,
                                     std::vector<Candidate>& spare);
    void RunStage(std::vector<Island>& islands, std::vector<Candidate>& spare,
                  const std::shared_ptr<const FitObjective>& objective, double endShare, int stage);
    int ChooseCount(const std::shared_ptr<const FitObjective>& objective, std::vector<Island>& islands,
                    std::vector<Candidate>& spare, double endShare);
    void Report(int resolution, bool force);
    static Candidate BestOf(const std::vector<Island>& islands);

    const FitRaster& target_;
    const FitOptions& options_;
    const FitProgressFn& progress_;
    tbb::task_arena arena_;
    // The clock starts with the object, so building objectives and scoring the starting sets uses
    // up the time budget too.
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastReport_ = start_;
    // Changed only after a parallel section has ended, so it needs no atomic type.
    long long evaluations_ = 0;
    // Set by Report when the callback returns false, and never cleared. The loops test it between
    // rounds, so a round that has begun is finished.
    bool cancelled_ = false;
    Candidate best_; // the best set at the current stage's resolution
};

// A size of 256 gives 64, 128, 256; a size of 100 gives 64, 100. At 64 or below the loop adds
// nothing and the requested size is the only stage.
std::vector<int> Search::Sizes() const
{
    std::vector<int> sizes;
    for (int s = kCoarseSize; s < options_.size; s *= 2)
        sizes.push_back(s);
    sizes.push_back(options_.size);
    return sizes;
}

// With both budgets given the one further along counts, so whichever runs out first ends the fit.
// The share can pass 1, because it is only tested between rounds. With neither budget it would
// stay 0 and the stages would not end, which is why FitOptionsProblem refuses that.
double Search::Used() const
{
    double used = 0.0;
    if (options_.seconds > 0.0)
        used = std::chrono::duration<double>(Clock::now() - start_).count() / options_.seconds;
    if (options_.evaluations > 0)
        used = std::max(used, double(evaluations_) / double(options_.evaluations));
    return used;
}

void Search::Score(const FitObjective& objective, std::vector<Candidate>& sets)
{
    arena_.execute([&] {
        // Each task writes only the score of its own set, so no lock is needed.
        tbb::parallel_for(std::size_t(0), sets.size(),
                          [&](std::size_t i) { sets[i].score = objective.Score(sets[i].maps).total; });
    });
    evaluations_ += static_cast<long long>(sets.size());
}

// The strict comparison lets the lower island index win a tie, so the choice does not depend on
// thread timing. With no islands it returns a candidate without maps and with an infinite score.
Candidate Search::BestOf(const std::vector<Island>& islands)
{
    Candidate best;
    for (const Island& island : islands)
        if (island.best.score < best.score)
            best = island.best;
    return best;
}

// Scores the starting sets and makes islands of the best, leaving the others in `spare`, best
// first, for restarts. From scratch, 24 sets would give 4 islands and 20 spares. Refining has a
// single start, so both islands share it and no spare is left.
std::vector<Island> Search::FirstIslands(const std::shared_ptr<const FitObjective>& objective, int maps,
                                         std::vector<Candidate>& spare)
{
    std::vector<Candidate> starts;
    int count = kScratchIslands;
    double sigma = kScratchSigma;
    if (options_.start == FitStart::Refine) {
        starts.push_back({options_.startMaps});
        count = kLaterIslands;
        sigma = kRefineSigma;
    } else {
        for (std::vector<Matrix>& set : CollageStarts(target_, maps, kScratchStarts, options_.seed))
            starts.push_back({std::move(set)});
    }
    Score(*objective, starts);
    // Stable, so sets with equal scores keep their order and the islands come out the same on each
    // run.
    std::stable_sort(starts.begin(), starts.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    std::vector<Island> islands;
    for (int i = 0; i < count; ++i) {
        // The modulo reuses starts when there are fewer than `count`; such islands differ only in
        // their seed.
        const Candidate& start = starts[std::size_t(i) % starts.size()];
        islands.push_back(MakeIsland(objective, start, sigma, IslandSeed(options_.seed, 0, i, 0)));
    }
    spare.assign(starts.begin() + std::min<std::ptrdiff_t>(count, std::ptrdiff_t(starts.size())), starts.end());
    return islands;
}

// Runs rounds of one generation per island until the used share reaches `endShare`. That is a
// share of the whole budget counted from the start of the fit, not of this stage, so a stage
// entered late gets less time, and one entered after its end runs no round at all.
void Search::RunStage(std::vector<Island>& islands, std::vector<Candidate>& spare,
                      const std::shared_ptr<const FitObjective>& objective, double endShare, int stage)
{
    const double sigma = options_.start == FitStart::Refine ? kRefineSigma : stage == 0 ? kScratchSigma : kLaterSigma;
    int restarts = 0;
    while (!cancelled_ && Used() < endShare) {
        arena_.execute([&] {
            tbb::parallel_for(std::size_t(0), islands.size(), [&](std::size_t i) {
                Island& island = islands[i];
                // The task touches only its own island's population and algorithm. The algorithm
                // object carries the adapted covariance and step size to the next call, so it has
                // to stay paired with its population.
                island.pop = island.algo.evolve(island.pop);
                // The champion is the best member the population has ever held, not just the best
                // of this generation.
                const double f = island.pop.champion_f()[0];
                if (f < island.best.score) {
                    island.best = {ToMaps(island.pop.champion_x()), f};
                    island.stale = 0;
                } else {
                    ++island.stale;
                }
            });
        });
        // One generation scores each member once. With 2 maps and 4 islands a round costs 4 · 11 =
        // 44 evaluations, which is also how coarsely an evaluation budget is kept.
        for (const Island& island : islands)
            evaluations_ += static_cast<long long>(island.pop.size());
        // Must come before the restarts below, since replacing an island throws its own best away.
        if (const Candidate round = BestOf(islands); round.score < best_.score)
            best_ = round;
        // Restarts happen between rounds, in island order: the same for any
        // number of threads.
        for (std::size_t i = 0; i < islands.size(); ++i) {
            if (islands[i].stale < kStaleGenerations)
                continue;
            Candidate from = best_;
            if (!spare.empty()) {
                from = spare.front();
                spare.erase(spare.begin());
            }
            // The new island starts with a fresh algorithm, the stage's opening step size and a
            // stale count of 0. The restart number runs across all islands of this call and begins
            // at 1, as 0 belongs to the islands made at the opening of a stage.
            islands[i] = MakeIsland(objective, from, sigma, IslandSeed(options_.seed, stage, int(i), ++restarts));
        }
        Report(objective->Resolution(), false);
    }
}

// Runs a short coarse search for each count and leaves the islands and spares of the cheapest one
// in the caller's vectors, so that the first stage can go on from there without starting over.
int Search::ChooseCount(const std::shared_ptr<const FitObjective>& objective, std::vector<Island>& islands,
                        std::vector<Candidate>& spare, double endShare)
{
    const int first = kFitMinMaps, last = kFitAutoMaxMaps;
    const int counts = last - first + 1;
    double bestCost = INFINITY;
    int chosen = first;
    for (int n = first; n <= last && !cancelled_; ++n) {
        std::vector<Candidate> nSpare;
        std::vector<Island> nIslands = FirstIslands(objective, n, nSpare);
        const Candidate opening = BestOf(nIslands);
        if (opening.score < best_.score)
            best_ = opening;
        // The ends are cumulative. With an `endShare` of 0.2 and the counts 2 to 6, the searches
        // end at 0.04, 0.08, 0.12, 0.16 and 0.20 of the budget.
        RunStage(nIslands, nSpare, objective, endShare * double(n - first + 1) / counts, 0);
        // A further map has to lower the score by more than kFitMapCost, 0.01, to be worth taking;
        // on an equal cost the smaller count stays, as it was tried first.
        const double cost = BestOf(nIslands).score + kFitMapCost * n;
        if (cost < bestCost) {
            bestCost = cost;
            chosen = n;
            islands = std::move(nIslands);
            spare = std::move(nSpare);
        }
    }
    // The lowest plain score may belong to a count that lost on cost, so best_ is taken again from
    // the winner's islands.
    best_ = BestOf(islands);
    return chosen;
}

// Runs on the calling thread between rounds, so the callback may take its time without racing the
// search, though a slow one eats into a time budget. `force` skips the interval check, not the
// check for cancellation: once the callback has returned false it is not called again.
void Search::Report(int resolution, bool force)
{
    if (!progress_ || cancelled_)
        return;
    const Clock::time_point now = Clock::now();
    if (!force && now - lastReport_ < kProgressInterval)
        return;
    lastReport_ = now;
    FitProgress p;
    // Clamped because the last round can overshoot the budget.
    p.done = std::min(1.0, Used());
    p.resolution = resolution;
    p.maps = int(best_.maps.size());
    p.bestScore = best_.score;
    p.bestMaps = best_.maps;
    p.evaluations = evaluations_;
    if (!progress_(p))
        cancelled_ = true;
}

FitResult Search::Run()
{
    const std::vector<int> sizes = Sizes();
    // With the three sizes 64, 128 and 256 each later stage gets 0.6 / 2 = 0.3, so the stages end
    // at 0.4, 0.7 and 1.0. A single size takes the whole budget.
    const double laterShare = sizes.size() > 1 ? (1.0 - kFirstStageShare) / double(sizes.size() - 1) : 0.0;
    const double firstShare = sizes.size() > 1 ? kFirstStageShare : 1.0;

    std::shared_ptr<const FitObjective> objective = Objective(sizes[0]);
    std::vector<Island> islands;
    std::vector<Candidate> spare;
    const bool choose = options_.start == FitStart::Scratch && options_.maps == 0;
    if (choose) {
        // Takes half of the first stage; the RunStage below spends the other half on the count
        // chosen.
        ChooseCount(objective, islands, spare, firstShare * kAutoShare);
    } else {
        // When refining, the starting set decides the number of maps and options_.maps is ignored.
        const int maps = options_.start == FitStart::Refine ? int(options_.startMaps.size()) : options_.maps;
        islands = FirstIslands(objective, maps, spare);
        best_ = BestOf(islands);
    }
    Report(sizes[0], true);
    RunStage(islands, spare, objective, firstShare, 0);

    // After a cancel the finer stages are skipped and `objective` stays at the size reached, so
    // the result's resolution may be smaller than the size asked for.
    for (std::size_t stage = 1; stage < sizes.size() && !cancelled_; ++stage) {
        objective = Objective(sizes[stage]);
        // The islands' bests, best first, carried to the finer raster.
        std::vector<Candidate> carried;
        for (const Island& island : islands)
            carried.push_back(island.best);
        std::stable_sort(carried.begin(), carried.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
        // This cut still goes by the coarse scores; the order at the new size is only known after
        // Score below.
        carried.resize(std::min<std::size_t>(carried.size(), kLaterIslands));
        // The user's own set competes again at each size, in case the coarse raster led the
        // islands away from it.
        if (options_.start == FitStart::Refine)
            carried.push_back({options_.startMaps});
        Score(*objective, carried);
        std::stable_sort(carried.begin(), carried.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
        // Replaces best_ even if the number is higher, because the old score was measured on
        // another raster.
        best_ = carried.front();
        const double sigma = options_.start == FitStart::Refine ? kRefineSigma : kLaterSigma;
        islands.clear();
        for (int i = 0; i < kLaterIslands; ++i)
            islands.push_back(MakeIsland(objective, carried[std::size_t(i) % carried.size()], sigma,
                                         IslandSeed(options_.seed, int(stage), i, 0)));
        // The spares' scores belong to the coarse raster and must not seed an island here;
        // restarts in later stages begin from best_.
        spare.clear();
        Report(sizes[stage], true);
        RunStage(islands, spare, objective, firstShare + laterShare * double(stage), int(stage));
    }

    // Refining never hands back worse than it was given, measured where the
    // result is measured.
    if (options_.start == FitStart::Refine) {
        std::vector<Candidate> start{{options_.startMaps}};
        Score(*objective, start);
        // On a tie the user's own maps are handed back unchanged.
        if (start.front().score <= best_.score)
            best_ = start.front();
    }

    FitResult result;
    result.maps = best_.maps;
    result.frames = FitFramesOf(result.maps);
    // Scored once more because Candidate keeps only the total, while the result also reports the
    // IoU. This call is not added to the evaluations.
    const FitScore final = objective->Score(result.maps);
    result.score = final.total;
    result.iou = final.iou;
    result.resolution = objective->Resolution();
    result.evaluations = evaluations_;
    result.cancelled = cancelled_;
    // The result is already filled in, so the callback's answer no longer changes it.
    Report(result.resolution, true);
    return result;
}

bool Finite(const Matrix& m)
{
    for (const auto& row : m)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace

// Returns the first problem found. The size test comes first, so the later tests can rely on a
// complete square raster.
std::string FitOptionsProblem(const FitRaster& target, const FitOptions& options)
{
    if (target.size < 1 || target.value.size() != std::size_t(target.size) * std::size_t(target.size))
        return "the target picture is empty";
    if (LitPixels(target) == 0)
        return "the target picture has no lit pixel: there is no shape to fit";
    // `maps` is only checked when it is used: 0 means choose, and a refining fit takes its count
    // from startMaps.
    if (options.start == FitStart::Scratch && options.maps != 0 &&
        (options.maps < kFitMinMaps || options.maps > kFitMaxMaps))
        return "the number of maps must be from " + std::to_string(kFitMinMaps) + " to " +
               std::to_string(kFitMaxMaps) + ", or left to the fitter";
    if (options.start == FitStart::Refine) {
        const std::size_t n = options.startMaps.size();
        if (n < std::size_t(kFitMinMaps) || n > std::size_t(kFitMaxMaps))
            return "refining needs from " + std::to_string(kFitMinMaps) + " to " + std::to_string(kFitMaxMaps) +
                   " maps to start from";
        if (!std::all_of(options.startMaps.begin(), options.startMaps.end(), Finite))
            return "a map to start from has a coefficient that is not a finite number";
    }
    if (options.size < kFitMinSize || options.size > kFitMaxSize)
        return "the working size must be from " + std::to_string(kFitMinSize) + " to " + std::to_string(kFitMaxSize) +
               " pixels";
    // Written as a negation so that NaN counts as no time budget. The test below then refuses NaN
    // or infinite seconds even when evaluations are given.
    if (!(options.seconds > 0.0) && options.evaluations <= 0)
        return "the fit needs a budget: seconds or evaluations";
    if (!std::isfinite(options.seconds))
        return "the time budget must be a finite number of seconds";
    if (options.threads < 0)
        return "the number of threads cannot be negative";
    return {};
}

FitResult FitFrames(const FitRaster& target, const FitOptions& options, const FitProgressFn& progress)
{
    if (std::string problem = FitOptionsProblem(target, options); !problem.empty()) {
        FitResult refused;
        refused.error = std::move(problem);
        return refused;
    }
    Search search(target, options, progress);
    return search.Run();
}

std::vector<TFrame> FitFramesOf(const std::vector<Matrix>& maps)
{
    Matrix base = MatIdentity();
    base[0][0] = base[1][1] = kFitFill;
    // Equal margins centre the base square: a fill of 0.9 leaves 0.05 on each side, so it spans
    // 0.05 to 0.95.
    base[0][2] = base[1][2] = (1.0 - kFitFill) / 2.0;
    std::vector<TFrame> frames(maps.size() + 1);
    frames[0].trans.m = base;
    frames[0].trans.inv = MatInverse(base);
    frames[0].col = frames[0].col2 = {1.0, 1.0, 0.0};
    const int n = int(maps.size());
    for (int k = 0; k < n; ++k) {
        TFrame& f = frames[std::size_t(k) + 1];
        // The base is applied first and the map second, so the frame shows where the map sends the
        // base square. The order matters, as matrix products do not commute.
        f.trans.m = MatMul(maps[std::size_t(k)], base);
        f.map = maps[std::size_t(k)];
        f.col = MapColour(k, n);
        f.col2 = {0.0, 1.0, 1.0};
    }
    return frames;
}

std::vector<Matrix> MapsOfModel(const Model& model)
{
    std::vector<Matrix> maps;
    // Frame 0 is the base and has no map of its own. A model with only a base gives an empty list,
    // which a refining fit refuses.
    for (int i = 1; i < model.nframes; ++i)
        maps.push_back(model.frames[std::size_t(i)].map);
    return maps;
}

// A refused result holds no frames and would leave the model with none, hence the need for an
// empty error.
void ApplyFitToModel(const FitResult& result, Model& model)
{
    model.nframes = int(result.frames.size());
    for (std::size_t i = 0; i < result.frames.size(); ++i)
        model.frames[i] = result.frames[i];
    // The old selection could point past the end of a shorter frame set.
    model.selframe = -1;
    // These calls work on the model itself, so the new frames and their count have to be in place
    // first.
    DeriveMaps(model);
    ComputeAttractorPoint(model);
    MarkChanged(model);
}
