// Where a fit from scratch starts: frame sets whose collage already covers
// the target, made from the target alone.
//
// The target's pixels are split into as many clusters as there are maps
// (k-means, seeded k-means++ initialisation), and map k carries the whole
// target's ellipse of inertia (centroid and covariance) onto cluster k's,
// a little enlarged so neighbouring copies overlap. Which way each copy is
// turned is not known from the clusters: the first half of the starts turn
// none (each from its own clustering), the rest turn each copy by a quarter
// turn chosen at random, or mirror it. A
// map is shrunk where needed so that it stretches by at most 0.9.
//
// Maps are in model coordinates (the unit square is the picture). The same
// target, count and seed give the same starts.
#pragma once

#include "fit/FitRaster.h"
#include "model/Matrix.h"

#include <cstdint>
#include <vector>

// `count` starting sets of `maps` maps each. A target with no pixel of at
// least 0.5 gives sets of small maps around the centre.
// REQUIRES: maps >= 1, count >= 1.
std::vector<std::vector<Matrix>> CollageStarts(const FitRaster& target, int maps, int count, std::uint32_t seed);
