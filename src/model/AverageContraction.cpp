#include "AverageContraction.h"

#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A linear part divided by its largest coefficient, so that products and
// squares stay far from overflow whatever the coefficients are; the logarithm
// of that coefficient is kept beside it. A zero part has no scale.
struct ScaledLinear {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    double scale = 0.0;
    double logScale = 0.0;
    bool zero = true;
};

ScaledLinear Scaled(const Matrix& m)
{
    ScaledLinear l;
    const double s = std::max({std::fabs(m[0][0]), std::fabs(m[0][1]), std::fabs(m[1][0]), std::fabs(m[1][1])});
    if (s == 0.0)
        return l;
    l = {m[0][0] / s, m[0][1] / s, m[1][0] / s, m[1][1] / s, s, std::log(s), false};
    return l;
}

// The largest singular value of a 2 x 2 matrix in closed form: with
// q = ((a + d) / 2, (c − b) / 2) and r = ((a − d) / 2, (c + b) / 2) it is
// |q| + |r|, with no cancellation inside a square root.
double Stretch(double a, double b, double c, double d)
{
    return (std::hypot(a + d, c - b) + std::hypot(a - d, c + b)) / 2.0;
}

double LogStretch(const ScaledLinear& l)
{
    if (l.zero)
        return -std::numeric_limits<double>::infinity();
    return l.logScale + std::log(Stretch(l.a, l.b, l.c, l.d));
}

double LogAreaFactor(const ScaledLinear& l)
{
    if (l.zero)
        return -std::numeric_limits<double>::infinity();
    return 2.0 * l.logScale + std::log(std::fabs(l.a * l.d - l.b * l.c));
}

// Σ p_k·f(k) over the maps of positive weight; p sums to 1.
template <class F>
double WeightedSum(const std::vector<double>& p, F f)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k] > 0.0)
            sum += p[k] * f(k);
    return sum;
}

// The mean growth of log ‖product‖ over kContractionSamples random steps.
// The running product is divided by its largest entry after every step, and
// the logarithms of those divisors add up to the logarithm of the product's
// size. A product that becomes 0 stays 0: that set contracts.
double EstimatedExponent(const std::vector<ScaledLinear>& parts, const std::vector<double>& p)
{
    std::vector<double> cumulative(p.size());
    double running = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
        cumulative[k] = running += p[k];
    Generator gen;
    double m[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double sum = 0.0;
    for (int i = 0; i < kContractionSamples; ++i) {
        const double u = gen.Random(UINT32_MAX) / static_cast<double>(UINT32_MAX);
        const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), u * running);
        const ScaledLinear& l = parts[std::min<std::size_t>(found - cumulative.begin(), p.size() - 1)];
        if (l.zero)
            return -std::numeric_limits<double>::infinity();
        const double n[2][2] = {{l.a * m[0][0] + l.b * m[1][0], l.a * m[0][1] + l.b * m[1][1]},
                                {l.c * m[0][0] + l.d * m[1][0], l.c * m[0][1] + l.d * m[1][1]}};
        const double size = std::max({std::fabs(n[0][0]), std::fabs(n[0][1]), std::fabs(n[1][0]), std::fabs(n[1][1])});
        if (size == 0.0)
            return -std::numeric_limits<double>::infinity();
        sum += l.logScale + std::log(size);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                m[r][c] = n[r][c] / size;
    }
    return sum / kContractionSamples;
}

} // namespace

double LargestStretch(const Matrix& m)
{
    const ScaledLinear l = Scaled(m);
    return l.scale * Stretch(l.a, l.b, l.c, l.d);
}

bool ContractsOnAverage(const std::vector<Matrix>& maps, const std::vector<double>& weights)
{
    double total = 0.0;
    for (double w : weights)
        total += w;
    std::vector<double> p;
    std::vector<ScaledLinear> parts;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        p.push_back(weights[k] / total);
        parts.push_back(Scaled(maps[k]));
    }
    if (WeightedSum(p, [&](std::size_t k) { return LogStretch(parts[k]); }) < 0.0)
        return true;
    if (WeightedSum(p, [&](std::size_t k) { return LogAreaFactor(parts[k]); }) >= 0.0)
        return false;
    return EstimatedExponent(parts, p) < 0.0;
}
