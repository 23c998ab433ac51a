// Plane affine maps as 3 x 3 matrices.
//
// Conventions: row-major, addressed m[row][column], acting on column vectors
// (x, y, 1):  x' = m[0][0]·x + m[0][1]·y + m[0][2],
//             y' = m[1][0]·x + m[1][1]·y + m[1][2].
// Every matrix the model builds has the bottom row (0, 0, 1). Coordinates are
// model coordinates: the panel shows the unit square, y upwards.
// All functions are pure; none reports an error.
#pragma once

#include <array>

using Matrix = std::array<std::array<double, 3>, 3>;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

// The identity matrix.
Matrix MatIdentity();

// A·B. The operands are taken by value, so the result may be assigned to
// either of them (C = MatMul(C, X) and m = MatMul(T, m) are both exact).
// Sums run over k = 0, 1, 2 in that order, in double precision.
Matrix MatMul(Matrix a, Matrix b);

// Inverse of an affine matrix; the bottom row of M is not read. A determinant
// of exactly 0 is replaced by 1, which yields the adjugate instead of failing.
Matrix MatInverse(const Matrix& m);

// M applied to the point (x, y).
Vec2 MatApply(const Matrix& m, double x, double y);
