/*
 * Interpolates one placement matrix between two keys. BlendPlacement asks MirrorPair which way to
 * go, mixes the two side columns either entry by entry or through TurnSide, and then works the
 * origin corner back from the centre it was handed. No state is kept between calls.
 */
#include "animation/FrameBlend.h"

#include <cmath>
#include <numbers>

namespace {

double Length(Vec2 v)
{
    return std::hypot(v.x, v.y);
}

double Determinant(const Matrix& m)
{
    return m[0][0] * m[1][1] - m[0][1] * m[1][0];
}

Vec2 Polar(double length, double angle)
{
    return {length * std::cos(angle), length * std::sin(angle)};
}

} // namespace

double Lerp(double a, double b, double s)
{
    // Returning the ends directly also keeps an infinite value at the other key out of the result,
    // since 0 * inf is NaN.
    if (s == 0.0)
        return a;
    if (s == 1.0)
        return b;
    return (1.0 - s) * a + s * b;
}

Vec2 PlacementCentre(const Matrix& m)
{
    return {m[0][2] + 0.5 * (m[0][0] + m[0][1]), m[1][2] + 0.5 * (m[1][0] + m[1][1])};
}

Vec2 TurnSide(Vec2 a, Vec2 b, double s)
{
    const double la = Length(a);
    const double lb = Length(b);
    if (la == 0.0 && lb == 0.0)
        return {0.0, 0.0};
    if (la == 0.0 || lb == 0.0) {
        const Vec2 towards = la == 0.0 ? b : a;
        return Polar(Lerp(la, lb, s), std::atan2(towards.y, towards.x));
    }
    const double from = std::atan2(a.y, a.x);
    // The signed turn from a to b, in (-pi, pi]: the shorter way round.
    double turn = std::atan2(b.y, b.x) - from;
    // From 170 to -170 degrees the raw difference is -340; adding a full turn makes it +20.
    if (turn > std::numbers::pi)
        turn -= 2.0 * std::numbers::pi;
    else if (turn <= -std::numbers::pi)
        turn += 2.0 * std::numbers::pi;
    // Neither length is zero here, so the logarithms of finite sides are finite. Lengths 1 and 9
    // give 3 halfway.
    const double length = std::exp(Lerp(std::log(la), std::log(lb), s));
    return Polar(length, from + s * turn);
}

bool MirrorPair(const Matrix& a, const Matrix& b)
{
    return (Determinant(a) < 0.0) != (Determinant(b) < 0.0);
}

Matrix BlendPlacement(const Matrix& a, const Matrix& b, double s, Vec2 centre)
{
    Vec2 x, y;
    if (MirrorPair(a, b)) {
        x = {Lerp(a[0][0], b[0][0], s), Lerp(a[1][0], b[1][0], s)};
        y = {Lerp(a[0][1], b[0][1], s), Lerp(a[1][1], b[1][1], s)};
    } else {
        x = TurnSide({a[0][0], a[1][0]}, {b[0][0], b[1][0]}, s);
        y = TurnSide({a[0][1], a[1][1]}, {b[0][1], b[1][1]}, s);
    }
    Matrix m = MatIdentity();
    m[0][0] = x.x;
    m[1][0] = x.y;
    m[0][1] = y.x;
    m[1][1] = y.y;
    m[0][2] = centre.x - 0.5 * (x.x + y.x);
    m[1][2] = centre.y - 0.5 * (x.y + y.y);
    return m;
}
