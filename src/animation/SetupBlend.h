// A whole set-up between two keys, at `s` from 0 (key a) to 1 (key b).
//
//   - The maps' parallelograms move as FrameBlend.h says, each centre at the
//     point the caller gives (`centres[k]` for frame k; empty: the straight
//     line between the keys' centres).
//   - The base frame (frame 0), whose placement is the coordinate system of
//     every map rather than a shape the user turns, blends its coefficients
//     linearly.
//   - Linear: colours (col, col2), rotation speeds, brightness, the Julia
//     constant, the condensation colours, the walk's gamma.
//   - On/off settings and choices switch at the midpoint (s < 0.5: a's,
//     otherwise b's): display style, "Animate", "Show frames", "Rotate
//     animation", the weight mode, "Show condensation set", the mesh size
//     and warp, the walk's colour, tone and supersampling, and an optional
//     part (weight mode, condensation part) present at one key only.
// At s = 0 the result is a and at s = 1 it is b, bit for bit.
// REQUIRES: a.frames.size() == b.frames.size(); centres empty or of that size.
#pragma once

#include "io/Setup.h"

#include <span>

Setup BlendSetups(const Setup& a, const Setup& b, double s, std::span<const Vec2> centres = {});
