/*
 * The three transforms overwrite the few entries of an identity matrix that differ, then store the
 * product e · m back in `m`; `inv` is not touched and goes stale with each call.
 */
#include "Trans.h"

#include <cmath>
#include <numbers>

void TransIdentity(Trans& t)
{
    t.m = MatIdentity();
}

void TransTranslate(Trans& t, double tx, double ty)
{
    Matrix e = MatIdentity();
    e[0][2] = tx;
    e[1][2] = ty;
    t.m = MatMul(e, t.m);
}

void TransScale(Trans& t, double sx, double sy)
{
    Matrix e = MatIdentity();
    e[0][0] = sx;
    e[1][1] = sy;
    t.m = MatMul(e, t.m);
}

void TransRotate(Trans& t, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    Matrix e = MatIdentity();
    e[0][0] = std::cos(a);
    e[0][1] = -std::sin(a);
    e[1][0] = std::sin(a);
    e[1][1] = std::cos(a);
    t.m = MatMul(e, t.m);
}
