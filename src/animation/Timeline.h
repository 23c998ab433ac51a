// The set-up an animation shows at a time: the keys interpolated
// (SetupBlend.h), the maps' centres on their path, and the rotation
// animation run on top.
//
// Path of the centres between key k and key k + 1:
//   - Linear: the straight line, at a constant speed.
//   - Smooth: a Catmull-Rom spline through every key's centre, as a cubic
//     Hermite curve whose tangent at a key is the chord between its two
//     neighbours divided by the time between them (so keys that are not
//     evenly spaced still give a curve without kinks). At the ends of
//     "once" and "there and back" the tangent is the chord to the one
//     neighbour, so two keys give the straight line; a cycle wraps round,
//     the first key's neighbour before it being the last key.
//   - Everything else blends by the fraction s of the time between the keys.
//
// At a key's time the result is that key's set-up bit for bit, unless the
// rotation animation turned it.
//
// The rotation animation on top: wherever the set-up at a moment has
// "Rotate animation" on, each frame, the base frame too, turns about its
// origin corner at vrot / 10 degrees per frame of the animation's fps, as
// the program's rotation animation turns it one step per redraw. The angle
// at time t is that rate integrated over playback from 0 to t, with the
// speeds as interpolated (linearly) and "Rotate animation" switching at the
// midpoints between keys: exact, so a picture's angle does not depend on
// how many pictures came before it.
#pragma once

#include "animation/KeyedAnimation.h"

// The set-up at playback time `t` (seconds, >= 0; see TimelineMoment).
// REQUIRES: !KeysProblem(animation.keys, ...) and !TimelineProblem(animation).
Setup SetupAt(const KeyedAnimation& animation, double t);

// The keys interpolated at timeline moment `u` (0 .. Length()), without the
// rotation animation.
Setup KeyedSetupAt(const KeyedAnimation& animation, double u);

// The degrees frame k has turned by playback time `t` (the integral above);
// one entry per frame of the keys.
std::vector<double> RotationAngles(const KeyedAnimation& animation, double t);
