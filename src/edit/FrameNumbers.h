// A frame as numbers: its three corners in model coordinates, its map as the
// six coefficients a..f of x' = a·x + b·y + c, y' = d·x + e·y + f, and
// figures derived from them. Setting corners or coefficients keeps the
// model's invariant, recomputes the attractor point and marks the model
// changed.
//
// What is set reads back as exactly as the placement can hold it. The
// coefficients typed in are the map's coefficients (the map is stored as
// typed; the placement follows from it and the base frame). A corner is
// stored as origin + side: the origin exactly, the other corners exactly
// wherever some side reaches them from that origin, else to the nearest
// value the origin's precision allows (a corner of 1e-17 cannot be reached
// from an origin at 0.7).
#pragma once

#include "model/Model.h"

#include <array>

struct FrameCorners {
    Vec2 origin; // the placement of (0, 0)
    Vec2 xend;   // end of the x side: the placement of (1, 0)
    Vec2 yend;   // end of the y side: the placement of (0, 1)
};

// a, b, c, d, e, f in that order.
using MapCoefficients = std::array<double, 6>;

struct FrameFigures {
    double angle = 0.0;   // turn of the x side, degrees counter-clockwise
    double xside = 0.0;   // length of the x side's image
    double yside = 0.0;   // length of the y side's image
    double shear = 0.0;   // degrees the y side leans from a right angle to the x side
    double det = 0.0;     // determinant of the linear part
    double prob = 0.0;    // probability in the random walk; NaN for the base frame
};

// REQUIRES for every function: 0 <= index < model.nframes.
FrameCorners CornersOf(const Model& model, int index);
void SetCorners(Model& model, int index, const FrameCorners& corners);

// The map of a map frame (index >= 1).
MapCoefficients CoefficientsOf(const Model& model, int index);
// REQUIRES: index >= 1.
void SetCoefficients(Model& model, int index, const MapCoefficients& k);

// Of a map frame the map's linear part; of the base frame its placement's.
FrameFigures FiguresOf(const Model& model, int index);
