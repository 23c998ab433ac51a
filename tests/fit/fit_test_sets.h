// Known attractors in the unit square for the fitter's tests.
#pragma once

#include "fit/FitObjective.h"
#include "model/Matrix.h"

#include <cmath>
#include <vector>

inline Matrix Affine(double a, double b, double c, double d, double e, double f)
{
    return Matrix{{{a, b, c}, {d, e, f}, {0.0, 0.0, 1.0}}};
}

// Sierpinski's triangle on an equilateral triangle of side `side` with its
// lower-left corner at (x, y): three half-size copies, fixed at the corners.
inline std::vector<Matrix> Sierpinski(double x = 0.05, double y = 0.08, double side = 0.9)
{
    const double h = side * std::sqrt(3.0) / 2.0;
    const double corners[3][2] = {{x, y}, {x + side, y}, {x + side / 2.0, y + h}};
    std::vector<Matrix> maps;
    for (const auto& c : corners)
        maps.push_back(Affine(0.5, 0.0, 0.5 * c[0], 0.0, 0.5, 0.5 * c[1]));
    return maps;
}

// `maps` conjugated by the move x -> s·x + (tx, ty): the attractor moved and
// scaled with it.
inline std::vector<Matrix> Moved(const std::vector<Matrix>& maps, double s, double tx, double ty)
{
    const Matrix p = Affine(s, 0.0, tx, 0.0, s, ty);
    std::vector<Matrix> out;
    for (const Matrix& m : maps)
        out.push_back(MatMul(MatMul(p, m), MatInverse(p)));
    return out;
}

inline FitRaster Drawn(const std::vector<Matrix>& maps, int size)
{
    return DrawAttractor(maps, size, 30LL * size * size, 99u);
}
