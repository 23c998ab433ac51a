// One frame's parallelogram between two keys, moved the way a user drags it:
// its centre travels a path the caller chooses, and each side (the x side,
// column 0 of the placement, and the y side, column 1) turns and stretches
// on its own.
//
// Conventions as in model/Matrix.h: a placement carries the unit square onto
// the parallelogram; column 2 is its origin corner, and its centre is the
// origin plus half of each side. `s` runs from 0 (key a) to 1 (key b).
//
// Rules:
//   - A side turns by the shorter way round (a half turn goes
//     counter-clockwise) and changes its length geometrically: at s its
//     length is |a|^(1-s) · |b|^s, so a side four times as long at b is
//     twice as long halfway.
//   - A side of length zero at one key has no angle of its own: it takes the
//     other key's angle, and its length grows or shrinks linearly (a
//     geometric mean with zero would hold it at zero until the very end).
//   - A mirror pair, a frame mirrored (negative determinant) at one key and
//     not at the other, cannot turn into the other without becoming flat on
//     the way, and turning each side on its own would spin it about wildly
//     as well. Such a frame blends its four side coefficients linearly
//     instead: it flattens once, on the straight way between the two, and
//     its centre still follows the path.
// All functions are pure and total; non-finite input gives non-finite output.
#pragma once

#include "model/Matrix.h"

// The centre of the parallelogram of `placement`.
Vec2 PlacementCentre(const Matrix& placement);

// The side `a` turned and stretched towards `b` by `s`, by the rules above.
Vec2 TurnSide(Vec2 a, Vec2 b, double s);

// Whether the placements differ in orientation: one mirrored, one not.
bool MirrorPair(const Matrix& a, const Matrix& b);

// The placement at `s` between `a` and `b` whose centre is `centre`.
Matrix BlendPlacement(const Matrix& a, const Matrix& b, double s, Vec2 centre);

// (1 - s) · a + s · b, exactly a at s = 0 and exactly b at s = 1.
double Lerp(double a, double b, double s);
