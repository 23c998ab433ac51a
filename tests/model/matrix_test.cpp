// Matrices and placements: composition order, the singular-inverse rule and
// aliasing of MatMul's result.
#include "model/Trans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Checks the 3×3 matrices behind the frame placements. A placement is built by a chain of calls
// that starts with TransIdentity, and each later call acts on the result of the earlier ones, so
// the order of calls decides the outcome. The tests read that outcome by mapping points through
// the matrix or by comparing entries. Comparisons use this tolerance where sines and cosines bring
// rounding, and zero where the inputs allow exact results.
constexpr double kEps = 1e-12;

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, double eps = kEps)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], eps) << "at [" << r << "][" << c << "]";
}

double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The image of (0, 0) shows the translation alone, and that of (1, 1) adds the linear part, so the
// pair tells apart the call orders tried here.
struct TransCase {
    const char* name;
    std::function<void(Trans&)> build;
    Vec2 origin;   // expected image of (0, 0)
    Vec2 farEnd;   // expected image of (1, 1)
};

TEST(Trans, CompositionActsAfterWhatIsThereAboutTheOrigin)
{
    const TransCase cases[] = {
        {"rotation also turns the earlier translation",
         [](Trans& t) {
             TransIdentity(t);
             TransScale(t, 0.25, 0.25);
             TransTranslate(t, 0.15, 0.0);
             // Turning last carries the corner from (0.15, 0) to about (0.026, 0.148). Turning
             // before the translation would leave it at (0.15, 0).
             TransRotate(t, 80.0);
         },
         {0.15 * std::cos(Rad(80)), 0.15 * std::sin(Rad(80))},
         {0.15 * std::cos(Rad(80)) + 0.25 * (std::cos(Rad(80)) - std::sin(Rad(80))),
          0.15 * std::sin(Rad(80)) + 0.25 * (std::sin(Rad(80)) + std::cos(Rad(80)))}},
        {"scale then translate", [](Trans& t) {
             TransIdentity(t);
             TransScale(t, 0.34, 0.34);
             TransTranslate(t, 0.5, 0.5);
         },
         {0.5, 0.5}, {0.84, 0.84}},
        {"translate then scale", [](Trans& t) {
             TransIdentity(t);
             TransTranslate(t, 0.5, 0.5);
             // The scale also shrinks the offset: (1 + 0.5) · 0.34 = 0.51, against 0.34 + 0.5 =
             // 0.84 in the case above.
             TransScale(t, 0.34, 0.34);
         },
         {0.17, 0.17}, {0.51, 0.51}},
        {"first argument is x", [](Trans& t) {
             TransIdentity(t);
             TransScale(t, 2.0, 3.0);
             TransTranslate(t, 0.1, -0.2);
         },
         {0.1, -0.2}, {2.1, 2.8}},
        {"positive angle turns counter-clockwise", [](Trans& t) {
             TransIdentity(t);
             TransRotate(t, 90.0);
         },
         {0.0, 0.0}, {-1.0, 1.0}},
    };
    for (const TransCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        Trans t;
        tc.build(t);
        const Vec2 o = MatApply(t.m, 0.0, 0.0);
        const Vec2 f = MatApply(t.m, 1.0, 1.0);
        EXPECT_NEAR(o.x, tc.origin.x, kEps);
        EXPECT_NEAR(o.y, tc.origin.y, kEps);
        EXPECT_NEAR(f.x, tc.farEnd.x, kEps);
        EXPECT_NEAR(f.y, tc.farEnd.y, kEps);
        EXPECT_EQ(t.m[2][0], 0.0);
        EXPECT_EQ(t.m[2][1], 0.0);
        EXPECT_EQ(t.m[2][2], 1.0);
    }
}

TEST(Trans, IdentityLeavesTheInverseAlone)
{
    Trans t;
    // Deliberately not the identity, so that a reset would show. After TransIdentity the stored
    // inverse need not belong to the matrix any more.
    t.inv = Matrix{{{2, 0, 1}, {0, 2, 1}, {0, 0, 1}}};
    const Matrix inv = t.inv;
    TransIdentity(t);
    ExpectMatrixNear(t.m, MatIdentity(), 0.0);
    ExpectMatrixNear(t.inv, inv, 0.0);
}

TEST(MatInverse, InvertsAndFallsBackOnSingularMatrices)
{
    // A zero linear part: det 0 is replaced by 1, giving the adjugate.
    ExpectMatrixNear(MatInverse(Matrix{{{0, 0, 0.3}, {0, 0, 0.7}, {0, 0, 1}}}),
                     Matrix{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, 0.0);
    // The reflection M(x, y) = (y + tx, x + ty), det −1.
    const double tx = 0.25, ty = -0.75;
    // Solving x' = y + tx, y' = x + ty gives x = y' − ty and y = x' − tx, so the offsets change
    // places as well as sign. Both offsets are exact in binary, which allows the zero tolerance.
    ExpectMatrixNear(MatInverse(Matrix{{{0, 1, tx}, {1, 0, ty}, {0, 0, 1}}}),
                     Matrix{{{0, 1, -ty}, {1, 0, -tx}, {0, 0, 1}}}, 0.0);
    // A general placement: M · M⁻¹ = I.
    Trans t;
    TransIdentity(t);
    TransScale(t, 0.3, 0.7);
    TransRotate(t, 33.0);
    TransTranslate(t, 0.2, 0.9);
    ExpectMatrixNear(MatMul(t.m, MatInverse(t.m)), MatIdentity());
}

TEST(MatMul, ResultMayBeStoredIntoEitherOperand)
{
    const Matrix x{{{0.0, 1.0, 2.0}, {3.0, 4.0, 5.0}, {0.0, 0.0, 1.0}}};
    const Matrix c0{{{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {0.0, 0.0, 1.0}}};
    // C · X by hand.
    const Matrix cx{{{6.0, 9.0, 15.0}, {15.0, 24.0, 39.0}, {0.0, 0.0, 1.0}}};
    Matrix c = c0;
    // Writing entries straight into c would spoil later sums of the same row: once c[0][0] holds
    // 6, the next entry would come to 6·1 + 2·4 = 14 instead of 9.
    c = MatMul(c, x);
    ExpectMatrixNear(c, cx, 0.0);
    Matrix m = c0;
    m = MatMul(x, m); // X · C into the right operand
    ExpectMatrixNear(m, MatMul(x, c0), 0.0);
}

} // namespace
