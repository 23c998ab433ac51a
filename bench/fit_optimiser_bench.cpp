// Which optimiser drives the fit: pagmo's CMA-ES against NLopt's
// derivative-free methods, on the same objective (FitObjective at 64 x 64,
// the coarse stage where the search does most of its travelling), from the
// same starting set (the best collage start), with the same budget of
// scored candidates. The counter "score" is the best objective reached
// (lower is better); "iou" its IoU with the shape. One thread each, so
// the figures compare the methods and not their parallelism.
//
//   build-fit/bench/fit_optimiser_bench
#include "FitTargets.h"

#include "fit/CollageStart.h"
#include "fit/FitObjective.h"

#include <benchmark/benchmark.h>
#include <nlopt.hpp>
#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/cmaes.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSize = 64;
// NLopt takes this as its evaluation limit; CMA-ES has it divided into generations.
constexpr long long kBudget = 20000;
constexpr double kStep = 0.05; // starting step, as a share of each coefficient's range

// The fitter's coefficients: each map's linear part and its image of the centre.
std::vector<Matrix> ToMaps(const std::vector<double>& x)
{
    // Six numbers make one map, so the length of x must be a multiple of 6.
    std::vector<Matrix> maps(x.size() / 6);
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const double* p = &x[k * 6];
        // The translation is what remains of the centre's image once the linear part has acted on
        // (0.5, 0.5). For p[0] = 0.5, p[1] = 0 and p[4] = 0.5 it is 0.5 - 0.25 = 0.25.
        maps[k] = Matrix{{{p[0], p[1], p[4] - 0.5 * (p[0] + p[1])}, {p[2], p[3], p[5] - 0.5 * (p[2] + p[3])}, {0, 0, 1}}};
    }
    return maps;
}

std::vector<double> ToParams(const std::vector<Matrix>& maps)
{
    std::vector<double> x;
    for (const Matrix& m : maps) {
        // Storing the centre's image rather than the translation lets the search change the linear
        // part without moving the copy's middle. The order of the six values must match ToMaps.
        const Vec2 c = MatApply(m, 0.5, 0.5);
        x.insert(x.end(), {m[0][0], m[0][1], m[1][0], m[1][1], c.x, c.y});
    }
    return x;
}

// Appends to both vectors, so they must arrive empty. The last two of each six values are the
// centre's image, which may lie up to 0.25 outside the unit square; the other four are linear
// coefficients.
void Bounds(std::size_t dim, std::vector<double>& low, std::vector<double>& high)
{
    for (std::size_t i = 0; i < dim; ++i) {
        const bool place = i % 6 >= 4;
        low.push_back(place ? -0.25 : -1.0);
        high.push_back(place ? 1.25 : 1.0);
    }
}

struct Setting {
    std::shared_ptr<const FitObjective> objective;
    std::vector<double> start;
};

// Scores the collage starts and keeps the lowest, so that every method sets out from the same
// point. A target with a count of 0 is given 4 maps.
Setting Prepare(const FitTarget& target)
{
    Setting s;
    s.objective = std::make_shared<const FitObjective>(target.picture, kSize, 1u);
    double best = INFINITY;
    for (const std::vector<Matrix>& set : CollageStarts(target.picture, target.maps ? target.maps : 4, 24, 1u)) {
        const double score = s.objective->Score(set).total;
        if (score < best) {
            best = score;
            s.start = ToParams(set);
        }
    }
    return s;
}

// The problem in the form pagmo expects: copyable and default-constructible, with its dimension
// read from the length of the bounds. The shared pointer lets copies use one objective.
struct Problem {
    std::shared_ptr<const FitObjective> objective;
    std::size_t dim = 6;
    pagmo::vector_double fitness(const pagmo::vector_double& x) const { return {objective->Score(ToMaps(x)).total}; }
    std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const
    {
        std::pair<pagmo::vector_double, pagmo::vector_double> b;
        Bounds(dim, b.first, b.second);
        return b;
    }
};

double RunCmaes(const Setting& s, double step, std::vector<double>& best)
{
    const std::size_t dim = s.start.size();
    pagmo::problem prob{Problem{s.objective, dim}};
    pagmo::population pop(prob, 0u, 1u);
    // The population grows slowly with the dimension: four maps give 24 coefficients and 4 +
    // int(9.53) = 13 candidates, hence 20000 / 13 = 1538 generations.
    const int lambda = std::max(8, 4 + int(3.0 * std::log(double(dim))));
    pop.push_back(s.start, {s.objective->Score(ToMaps(s.start)).total});
    // The rest of the population are copies of the start with a huge made-up fitness, which costs
    // no scoring and leaves the real entry as the best one.
    for (int i = 1; i < lambda; ++i)
        pop.push_back(s.start, {1e300});
    // The -1 values let pagmo choose its own rates, and the zero tolerances keep it from stopping
    // before the generations are used up. Bounds are not enforced, so candidates may leave the
    // box.
    pagmo::algorithm algo{pagmo::cmaes(unsigned(kBudget / lambda), -1, -1, -1, -1, step, 0.0, 0.0, true, false, 1u)};
    pop = algo.evolve(pop);
    best = pop.champion_x();
    return pop.champion_f()[0];
}

double RunNlopt(nlopt::algorithm method, const Setting& s, std::vector<double>& best)
{
    // Fixes the random sequence, so the stochastic methods (CRS2, ESCH) repeat their runs.
    nlopt::srand(1);
    const std::size_t dim = s.start.size();
    nlopt::opt opt(method, unsigned(dim));
    std::vector<double> low, high;
    Bounds(dim, low, high);
    opt.set_lower_bounds(low);
    opt.set_upper_bounds(high);
    std::vector<double> step;
    // Scaled to each range: 0.05 · 2 = 0.1 for a linear coefficient, 0.05 · 1.5 = 0.075 for a
    // place.
    for (std::size_t i = 0; i < dim; ++i)
        step.push_back(kStep * (high[i] - low[i]));
    opt.set_initial_step(step);
    opt.set_maxeval(int(kBudget));
    const FitObjective* objective = s.objective.get();
    // NLopt takes a plain function pointer here, so the lambda captures nothing and gets the
    // objective through data. The gradient goes unused, as the methods chosen are derivative-free.
    opt.set_min_objective(
        [](const std::vector<double>& x, std::vector<double>&, void* data) {
            return static_cast<const FitObjective*>(data)->Score(ToMaps(x)).total;
        },
        const_cast<FitObjective*>(objective));
    best = s.start;
    // NLopt refuses a starting point outside its bounds.
    for (std::size_t i = 0; i < dim; ++i)
        best[i] = std::clamp(best[i], low[i], high[i]);
    double f = INFINITY;
    try {
        opt.optimize(best, f);
    } catch (const std::exception&) {
        f = opt.last_optimum_value(); // a roundoff stop keeps its best point
    }
    return f;
}

enum class Method { Cmaes, CmaesSmall, CmaesTiny, Sbplx, NelderMead, Bobyqa, Crs2, Esch };

void BM_Optimiser(benchmark::State& state, const FitTarget& target, Method method)
{
    // Done before the loop, so choosing the start is not timed.
    const Setting s = Prepare(target);
    std::vector<double> best;
    double score = 0.0;
    for (auto _ : state) {
        switch (method) {
        case Method::Cmaes: score = RunCmaes(s, kStep, best); break;
        // The two smaller CMA-ES steps are 0.05 / 2.5 = 0.02 and 0.05 / 5 = 0.01, as in the
        // registered names.
        case Method::CmaesSmall: score = RunCmaes(s, kStep / 2.5, best); break;
        case Method::CmaesTiny: score = RunCmaes(s, kStep / 5.0, best); break;
        case Method::Sbplx: score = RunNlopt(nlopt::LN_SBPLX, s, best); break;
        case Method::NelderMead: score = RunNlopt(nlopt::LN_NELDERMEAD, s, best); break;
        case Method::Bobyqa: score = RunNlopt(nlopt::LN_BOBYQA, s, best); break;
        case Method::Crs2: score = RunNlopt(nlopt::GN_CRS2_LM, s, best); break;
        case Method::Esch: score = RunNlopt(nlopt::GN_ESCH, s, best); break;
        }
    }
    state.counters["start"] = s.objective->Score(ToMaps(s.start)).total;
    state.counters["score"] = score;
    // Taken from the same 64 x 64 objective as the score, not from FittedOverlap.
    state.counters["iou"] = s.objective->Score(ToMaps(best)).iou;
}

const bool registered = [] {
    static const std::vector<FitTarget> targets = FitTargets();
    const std::pair<const char*, Method> methods[] = {
        {"pagmo_cmaes", Method::Cmaes}, {"pagmo_cmaes_step0.02", Method::CmaesSmall},
        {"pagmo_cmaes_step0.01", Method::CmaesTiny}, {"nlopt_sbplx", Method::Sbplx}, {"nlopt_neldermead", Method::NelderMead},
        {"nlopt_bobyqa", Method::Bobyqa}, {"nlopt_crs2", Method::Crs2}, {"nlopt_esch", Method::Esch}};
    for (const FitTarget& t : targets) {
        // Keeps three IFS shapes with 3, 4 and 2 maps, so the searches run in 18, 24 and 12
        // dimensions.
        if (t.name != "sierpinski" && t.name != "fern" && t.name != "twindragon")
            continue;
        for (const auto& [name, method] : methods)
            benchmark::RegisterBenchmark(("BM_Optimiser/" + t.name + "/" + name).c_str(), BM_Optimiser, t, method)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kSecond);
    }
    return true;
}();

} // namespace
