/*
 * Builds the list of target pictures and scores a set of maps against one of them. IFS shapes go
 * through Drawn, which first places the maps in the unit square and then draws those placed maps,
 * so a target's picture and its exact maps agree. The disc is painted from a formula instead.
 * FittedOverlap draws its maps with the same point count as the targets and compares the two
 * pictures as lit and unlit pixels.
 */
#include "FitTargets.h"

#include "fit/FitObjective.h"
#include "model/AttractorFit.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kSide = 256;
// An average of 40 points for each pixel of the 256 x 256 square, 2,621,440 in all.
constexpr long long kDensePoints = 40LL * kSide * kSide;

Matrix Affine(double a, double b, double c, double d, double e, double f)
{
    return Matrix{{{a, b, c}, {d, e, f}, {0.0, 0.0, 1.0}}};
}

// The maps carried into the unit square by the program's own placement.
std::vector<Matrix> Placed(const std::vector<Matrix>& maps)
{
    std::string why;
    const Matrix p = FitAttractor(maps, why)->placement;
    // With q undoing p, each p·m·q does in the unit square what m does in its own coordinates.
    const Matrix q = MatInverse(p);
    std::vector<Matrix> placed;
    for (const Matrix& m : maps)
        placed.push_back(MatMul(MatMul(p, m), q));
    return placed;
}

FitTarget Drawn(const char* name, int count, const std::vector<Matrix>& maps)
{
    const std::vector<Matrix> placed = Placed(maps);
    return {name, count, DrawAttractor(placed, kSide, kDensePoints, 12345u), placed};
}

// The pixels whose centres pass `inside`.
template <class Inside>
FitRaster Painted(Inside inside)
{
    FitRaster r = BlankRaster(kSide);
    // Pixels are tested at their centres, so column 0 stands for x = 0.5 / 256, and row 0 lies
    // next to y = 0.
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            r.value[std::size_t(row) * kSide + std::size_t(col)] =
                inside((col + 0.5) / kSide, (row + 0.5) / kSide) ? 1.0f : 0.0f;
    return r;
}

} // namespace

std::vector<FitTarget> FitTargets()
{
    // Half the height of an equilateral triangle of side 1, about 0.433: the third copy sits that
    // far up.
    const double h = std::sqrt(3.0) / 4.0;
    std::vector<FitTarget> targets;
    targets.push_back(Drawn("sierpinski", 3,
                       {Affine(0.5, 0, 0, 0, 0.5, 0), Affine(0.5, 0, 0.5, 0, 0.5, 0),
                              Affine(0.5, 0, 0.25, 0, 0.5, h)}));
    targets.push_back(Drawn("fern", 4,
                       {Affine(0.02, 0, 0, 0, 0.16, 0), Affine(0.85, 0.04, 0, -0.04, 0.85, 1.6),
                              Affine(0.2, -0.26, 0, 0.23, 0.22, 1.6), Affine(-0.15, 0.28, 0, 0.26, 0.24, 0.44)}));
    // The twin dragon: the tile T = (1 + i)⁻¹ T ∪ (1 + i)⁻¹ (T + 1).
    targets.push_back(Drawn("twindragon", 2, {Affine(0.5, 0.5, 0, -0.5, 0.5, 0), Affine(0.5, 0.5, 0.5, -0.5, 0.5, -0.5)}));
    // The solid right triangle, the attractor of its four half-size copies.
    targets.push_back(Drawn("triangle", 4, {Affine(0.5, 0, 0, 0, 0.5, 0), Affine(0.5, 0, 0.5, 0, 0.5, 0),
                                             Affine(0.5, 0, 0, 0, 0.5, 0.5), Affine(-0.5, 0, 0.5, 0, -0.5, 0.5)}));
    // A square turned by 30 degrees: its four half-size quarters.
    {
        const double a = 30.0 * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        // Conjugate the axis-aligned quarters into the turned square.
        const Matrix turn = Affine(c, -s, 0, s, c, 0);
        const Matrix back = MatInverse(turn);
        std::vector<Matrix> turned;
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so i = 3 gives the quarter shifted by
            // (0.5, 0.5).
            const Matrix q = Affine(0.5, 0, 0.5 * (i % 2), 0, 0.5, 0.5 * (i / 2));
            turned.push_back(MatMul(MatMul(turn, q), back));
        }
        targets.push_back(Drawn("square", 4, turned));
    }
    targets.push_back({"disc", 0, Painted([](double x, double y) {
                           return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) < 0.42 * 0.42;
                       }), {}});
    return targets;
}

double FittedOverlap(const std::vector<Matrix>& maps, const FitRaster& target)
{
    const FitRaster drawn = DrawAttractor(maps, target.size, kDensePoints, 777u);
    std::vector<std::uint8_t> a(drawn.value.size()), b(target.value.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A value of exactly 0.5 counts as lit; both pictures have target.size pixels a side, so
        // one index serves both.
        a[i] = drawn.value[i] >= 0.5f;
        b[i] = target.value[i] >= 0.5f;
    }
    return TolerantOverlap(a, b, target.size, 1.0);
}
