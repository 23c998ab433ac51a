// The placement of a frame: the affine map that carries the unit square onto
// the frame's parallelogram, with its inverse.
//
// Each placement operation builds its elementary matrix and multiplies it on
// the LEFT of `m`, so it acts after the transforms already in `m` and about the
// model origin (0, 0). A transform about a point c is composed by the caller
// as TransTranslate(-c), the transform, TransTranslate(+c). Angles are in
// degrees, counter-clockwise positive.
#pragma once

#include "Matrix.h"

struct Trans {
    Matrix m{};   // the placement; column 2 is the frame's origin corner
    Matrix inv{}; // inverse of m; only the base frame's is kept up to date
};

// m := identity; inv is left as it was.
void TransIdentity(Trans& t);
// m := T(tx, ty) · m.
void TransTranslate(Trans& t, double tx, double ty);
// m := S(sx, sy) · m.
void TransScale(Trans& t, double sx, double sy);
// m := R(degrees) · m.
void TransRotate(Trans& t, double degrees);
