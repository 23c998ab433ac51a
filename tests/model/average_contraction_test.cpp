// Average contraction: the largest stretch of a linear part, and which sets
// of weighted maps contract on average, through each of the three ways the
// answer is reached (the sure bound each way, and the estimate between).
#include "model/AverageContraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A map by its linear part x' = a·x + b·y, y' = c·x + d·y; translations play
// no part, so every map here has none.
Matrix Linear(double a, double b, double c, double d)
{
    return Matrix{{{a, b, 0.0}, {c, d, 0.0}, {0.0, 0.0, 1.0}}};
}

Matrix Scale(double s)
{
    return Linear(s, 0.0, 0.0, s);
}

TEST(AverageContraction, LargestStretchIsTheLargestSingularValue)
{
    const double golden = (1.0 + std::sqrt(5.0)) / 2.0;
    const struct {
        const char* what;
        Matrix m;
        double stretch;
    } cases[] = {
        {"identity", Scale(1.0), 1.0},
        {"uniform", Scale(-2.0), 2.0},
        {"one direction", Linear(0.1, 0.0, 0.0, 2.0), 2.0},
        {"rotation by 30 degrees", Linear(std::sqrt(3.0) / 2, -0.5, 0.5, std::sqrt(3.0) / 2), 1.0},
        {"shear", Linear(1.0, 1.0, 0.0, 1.0), golden},
        {"flat (the fern's stem)", Linear(0.0, 0.0, 0.0, 0.16), 0.16},
        {"zero", Scale(0.0), 0.0},
        // Squaring these coefficients would overflow.
        {"near the largest double", Linear(1e308, 1e308, 0.0, 0.0), std::sqrt(2.0) * 1e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(LargestStretch(c.m), c.stretch, 1e-14 * std::max(1.0, c.stretch));
    }
}

TEST(AverageContraction, DecidesWhetherTheWeightedMapsContract)
{
    const Matrix shear = Linear(0.5, 1.0, 0.0, 0.5); // stretches by 1.21 a step, its powers shrink as 0.5^n
    const struct {
        const char* what;
        std::vector<Matrix> maps;
        std::vector<double> weights;
        bool contracts;
    } cases[] = {
        // Every map shrinks: sure at once.
        {"the fern", {Linear(0, 0, 0, 0.16), Linear(0.85, 0.04, -0.04, 0.85), Linear(0.2, -0.26, 0.23, 0.22),
                      Linear(-0.15, 0.28, 0.26, 0.24)}, {0.01, 0.85, 0.07, 0.07}, true},
        {"a doubling map, drawn rarely", {Scale(2.0), Scale(0.5)}, {0.2, 0.8}, true},
        {"a doubling map of weight 0", {Scale(5.0), Scale(0.5)}, {0.0, 1.0}, true},
        {"a zero map kills every product it enters", {Scale(0.0), Scale(3.0)}, {1.0, 1.0}, true},
        // Areas do not shrink on average: sure the other way.
        {"one doubling map", {Scale(2.0)}, {1.0}, false},
        {"a doubling map, drawn often", {Scale(2.0), Scale(0.5)}, {0.6, 0.4}, false},
        {"the identity", {Scale(1.0)}, {1.0}, false},
        {"a rotation", {Linear(0.0, -1.0, 1.0, 0.0)}, {1.0}, false},
        // Between the bounds: the estimate decides.
        {"a shear that stretches each step", {shear}, {1.0}, true},
        {"two shears", {shear, Linear(0.5, 0.0, -1.0, 0.5)}, {1.0, 1.0}, true},
        {"each map stretches the direction the other shrinks",
         {Linear(1.5, 0.0, 0.0, 0.5), Linear(0.5, 0.0, 0.0, 1.5)}, {1.0, 1.0}, true},
        {"areas shrink but one direction doubles", {Linear(2.0, 0.0, 0.0, 0.1)}, {1.0}, false},
        {"areas shrink but the doubled direction is kept",
         {Linear(2.0, 0.0, 0.0, 0.1), Linear(1.1, 0.0, 0.0, 0.2)}, {1.0, 1.0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ContractsOnAverage(c.maps, c.weights), c.contracts);
    }
}

} // namespace
