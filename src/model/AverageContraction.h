// Whether plane affine maps, drawn at random with given weights, contract on
// average: what a chaos game needs to settle on a bounded attractor.
//
// The measure is the top Lyapunov exponent of the random products of the
// maps' linear parts A_k (the translations do not matter):
//     λ = lim (1/n) · log ‖A_{k_n} ··· A_{k_1}‖,   each k drawn with weight p_k.
// λ < 0: the walk's points forget where they started and settle on the
// attractor. λ ≥ 0: they run off, or, when they start on a point that every
// map fixes, stay there and show one point that is no attractor at all. One
// map may stretch (its largest singular value σ_k above 1) as long as the
// others shrink enough, weighted by how often they are drawn, and a shear
// may stretch every single step while its products still shrink.
//
// λ is decided in up to three steps, the sure ones first:
//   Σ p_k·log σ_k < 0       contracts: no product stretches more than the
//                           product of its factors' σ;
//   Σ p_k·log|det A_k| ≥ 0  does not: areas do not shrink on average, so
//                           some direction does not either (λ is at least
//                           half that sum);
//   otherwise               an estimate from kContractionSamples products
//                           drawn with the program's generator, so the answer
//                           is the same on every run; a set within a few
//                           thousandths of the edge may be judged either way.
// Maps of weight 0 are never drawn and count for nothing.
// Standard library only; Matrix.h conventions.
#pragma once

#include "Matrix.h"

#include <vector>

constexpr int kContractionSamples = 200000;

// The largest factor by which the linear part of `m` stretches a length
// (its largest singular value).
double LargestStretch(const Matrix& m);

// Whether the maps contract on average when map k is drawn with weight
// weights[k] (relative weights; they need not sum to 1).
// REQUIRES: maps.size() == weights.size() ≥ 1; the weights finite, ≥ 0 and
// not all 0; the coefficients finite.
bool ContractsOnAverage(const std::vector<Matrix>& maps, const std::vector<double>& weights);
