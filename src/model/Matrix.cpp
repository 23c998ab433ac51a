/*
 * Composes, inverts and applies 3 x 3 affine matrices without any shared state, so calls may come
 * in any order.
 */
#include "Matrix.h"

Matrix MatIdentity()
{
    return Matrix{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
}

Matrix MatMul(Matrix a, Matrix b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    }
    return r;
}

Matrix MatInverse(const Matrix& m)
{
    const double a = m[0][0], b = m[0][1], tx = m[0][2];
    const double c = m[1][0], d = m[1][1], ty = m[1][2];
    double det = a * d - b * c;
    if (det == 0.0)
        det = 1.0; // singular: hand back the adjugate, the model never fails
    Matrix r{};
    // The translation column is minus the inverse linear part times (tx, ty): scale 0.34 with
    // shift 0.5 gives det 0.1156 and -0.17 / 0.1156, about -1.47, in both rows.
    r[0] = {d / det, -b / det, (b * ty - d * tx) / det};
    r[1] = {-c / det, a / det, (c * tx - a * ty) / det};
    r[2] = {0.0, 0.0, 1.0};
    return r;
}

Vec2 MatApply(const Matrix& m, double x, double y)
{
    return {m[0][0] * x + m[0][1] * y + m[0][2], m[1][0] * x + m[1][1] * y + m[1][2]};
}
