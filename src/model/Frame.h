// One map of the iterated function system, edited as a parallelogram.
//
// `map` = trans.m · (base frame's trans.inv): it carries the base frame's
// parallelogram onto this frame's. A frame owns its placement by value. A
// value-initialised frame has every field zero.
#pragma once

#include "Trans.h"

#include <array>

using RGB = std::array<double, 3>; // red, green, blue, nominally 0 .. 1

struct TFrame {
    RGB col{};           // tint of the map's copy; source of the weights
    RGB col2{};          // second colour, only stored and saved
    RGB w{};             // per-channel weight of the copy; may exceed 1
    Trans trans;         // placement
    Matrix map{};        // the IFS map in model coordinates (maps only)
    bool selected = false;
    double vrot = 0.0;   // rotation speed in the rotation animation
    double area = 0.0;   // |det| of map's linear part, floored
    double prob = 0.0;   // probability of this map in the random walk
};
