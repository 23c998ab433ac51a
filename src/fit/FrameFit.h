// Fitting frames to a picture: finds maps whose attractor covers a target
// raster (the inverse problem, the collage made automatic).
//
// Use (from any thread; the window runs it on a worker):
//     FitOptions options;            // maps, start, budget, seed, size, threads
//     FitResult r = FitFrames(target, options, [&](const FitProgress& p) {
//         show(p.bestMaps, p.bestScore);
//         return !cancelRequested;   // false stops the fit at once
//     });
//     if (r.error.empty()) ApplyFitToModel(r, model);
//
// The search: CMA-ES (pagmo's implementation) on the maps' coefficients,
// scored by FitObjective (the attractor against the target: 1 − IoU, mean
// distances, a stretch penalty above 0.95 and a penalty for points off the
// picture). Coarse to fine: working rasters of 64, 128 and then `size`
// pixels a side, each stage starting from the best sets of the one before.
// Several searches ("islands") run side by side, one generation each per
// round, spread over `threads` threads.
//
// Reproducible: every random number comes from `seed` (the walk's draws, the
// starting sets, each island's CMA-ES), and the islands of one round do not
// see each other, so the same seed and the same number of rounds give the
// same maps for any number of threads. A budget in evaluations fixes the
// rounds; a budget in seconds stops wherever the clock says, along the same
// path.
//
// Starts:
//   - Scratch: starting sets from the target alone (CollageStart.h), the
//     best few by score become the islands.
//   - Refine: from `startMaps`, with small steps; the result never scores
//     worse than the start at the final working size.
// The number of maps is `maps`, or with 0 the fitter tries a few counts
// (2 .. kFitAutoMaxMaps) on the coarse raster, charging kFitMapCost a map, and
// goes on with the best.
//
// Units: maps are affine matrices in model coordinates (model/Matrix.h),
// the unit square is the picture; the target follows FitRaster.h, and its
// pixels of grey level 0.5 or more are the shape the attractor must cover.
// Errors: nothing is thrown for bad input; FitResult::error says what was
// wrong and the result holds no maps. Memory exhaustion throws std::bad_alloc.
#pragma once

#include "fit/FitRaster.h"
#include "model/Frame.h"
#include "model/Matrix.h"
#include "model/Model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kFitMinMaps = 2;
constexpr int kFitMaxMaps = kMaxFrames - 1; // 1000
constexpr int kFitAutoMaxMaps = 6;
constexpr double kFitMapCost = 0.01;
constexpr int kFitMinSize = 16;
constexpr int kFitMaxSize = 1024;

enum class FitStart {
    Scratch, // from the target alone
    Refine,  // from FitOptions::startMaps
};

struct FitOptions {
    int maps = 0;                   // kFitMinMaps .. kFitMaxMaps, or 0 to choose
    FitStart start = FitStart::Scratch;
    std::vector<Matrix> startMaps;  // Refine: the set to start from (its count wins over `maps`)
    double seconds = 30.0;          // wall-clock budget; 0 or less: no limit (then give evaluations)
    long long evaluations = 0;      // budget in scored candidates; 0: no limit
    std::uint32_t seed = 1;
    int size = 256;                 // finest working raster, kFitMinSize .. kFitMaxSize
    int threads = 0;                // 0: one a core
};

struct FitProgress {
    double done = 0.0;              // share of the budget used, 0 .. 1
    int resolution = 0;             // working raster of the current stage
    int maps = 0;                   // maps of the best set
    double bestScore = 0.0;         // FitObjective total at `resolution`, lower is better
    double bestIoU = 0.0;
    std::vector<Matrix> bestMaps;
    long long evaluations = 0;
};

// Called from the thread that called FitFrames, a few times a second and at
// the end of each stage. Return false to stop: FitFrames then returns the
// best set so far with `cancelled` set.
using FitProgressFn = std::function<bool(const FitProgress&)>;

struct FitResult {
    std::string error;              // empty on success
    std::vector<Matrix> maps;       // the fitted maps, model coordinates
    std::vector<TFrame> frames;     // base frame first, then one a map: trans.m and colours set
    double score = 0.0;             // FitObjective total at the finest working size
    double iou = 0.0;               // its IoU with the shape at that size
    int resolution = 0;             // the size `score` was measured at
    long long evaluations = 0;
    bool cancelled = false;
};

// Why the options cannot be used with this target, or an empty string.
std::string FitOptionsProblem(const FitRaster& target, const FitOptions& options);

// The fit. See the contract above. REQUIRES nothing: bad input is refused
// through FitResult::error.
FitResult FitFrames(const FitRaster& target, const FitOptions& options, const FitProgressFn& progress = {});

// The frames that show `maps` in the program: the base frame a square of
// 0.9 centred in the picture, map frame k = maps[k] · base, colours that
// tell the maps apart (MapColour).
std::vector<TFrame> FitFramesOf(const std::vector<Matrix>& maps);

// The maps of a model's frame set (frames 1 .. nframes − 1).
std::vector<Matrix> MapsOfModel(const Model& model);

// Replaces the model's frame set by the result's frames, re-derives the
// maps and the attractor point and marks the model changed; the selection
// is cleared. REQUIRES: result.error is empty.
void ApplyFitToModel(const FitResult& result, Model& model);
