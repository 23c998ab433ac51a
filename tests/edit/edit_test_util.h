// Shared helpers of the editing tests: one tolerance compare for points and
// matrices, and a small frame set whose geometry the tests can reason about.
#pragma once

#include "model/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace edittest {

inline ::testing::AssertionResult Near(const Matrix& actual, const Matrix& expected, double tol = 1e-12)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!(std::fabs(actual[r][c] - expected[r][c]) <= tol)) {
                std::ostringstream out;
                out.precision(17);
                out << "entry [" << r << "][" << c << "] is " << actual[r][c] << ", expected "
                    << expected[r][c] << " (tolerance " << tol << ")";
                return ::testing::AssertionFailure() << out.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(Vec2 actual, Vec2 expected, double tol = 1e-12)
{
    Matrix a{}, e{};
    a[0][0] = actual.x;
    a[1][0] = actual.y;
    e[0][0] = expected.x;
    e[1][0] = expected.y;
    return Near(a, e, tol);
}

// The placement of an axis-aligned square of side `side` with its origin
// corner at (x, y).
inline Matrix Square(double side, double x, double y)
{
    return Matrix{{{side, 0.0, x}, {0.0, side, y}, {0.0, 0.0, 1.0}}};
}

// A set whose frames lie apart on the unit square, so a press hits one edge:
//   base    [0.5, 0.84]²     origin corner (0.5, 0.5)
//   frame 1 [0.1, 0.3] x [0.6, 0.8]
//   frame 2 [0.3, 0.5] x [0.2, 0.4]
inline Model ThreeFrameModel()
{
    Model model;
    model.nframes = 3;
    model.frames[0].trans.m = Square(0.34, 0.5, 0.5);
    model.frames[1].trans.m = Square(0.2, 0.1, 0.6);
    model.frames[2].trans.m = Square(0.2, 0.3, 0.2);
    for (int i = 0; i < model.nframes; ++i) {
        model.frames[i].vrot = 1.5 * i - 1.0;
        model.frames[i].col = {0.5, 0.25, 0.125};
    }
    DeriveMaps(model);
    ComputeAttractorPoint(model);
    return model;
}

// Holds the model's invariant: base inverse and every map from the placements.
inline void ExpectDerived(const Model& model)
{
    const Matrix& inv = model.frames[0].trans.inv;
    EXPECT_TRUE(Near(inv, MatInverse(model.frames[0].trans.m)));
    for (int i = 1; i < model.nframes; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(Near(model.frames[i].map, MatMul(model.frames[i].trans.m, inv)));
    }
}

// The point p turned by `radians` and scaled by `s` about c.
inline Vec2 About(Vec2 p, Vec2 c, double radians, double s)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + s * (std::cos(radians) * dx - std::sin(radians) * dy),
            c.y + s * (std::sin(radians) * dx + std::cos(radians) * dy)};
}

// Checks that every corner of every frame of `after` is the corresponding
// corner of `before` turned by `radians` and scaled by `s` about c.
inline void ExpectCornersAbout(const Model& before, const Model& after, Vec2 c, double radians, double s,
                               double tol = 1e-12)
{
    const Vec2 unit[] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < before.nframes; ++i) {
        for (const Vec2 u : unit) {
            SCOPED_TRACE("frame " + std::to_string(i) + ", corner (" + std::to_string(u.x) + ", "
                         + std::to_string(u.y) + ")");
            const Vec2 old = MatApply(before.frames[i].trans.m, u.x, u.y);
            EXPECT_TRUE(Near(MatApply(after.frames[i].trans.m, u.x, u.y), About(old, c, radians, s), tol));
        }
    }
}

} // namespace edittest
