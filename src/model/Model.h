// The program's state: the frame set and every setting that is not a
// widget's alone. The main window owns one Model; every function that works
// on it takes it as an argument, so each rule can be tested without a window.
//
// Invariant, re-established by every operation that changes a placement:
//   frames[0].trans.inv == MatInverse(frames[0].trans.m)          (the base)
//   frames[i].map == MatMul(frames[i].trans.m, frames[0].trans.inv), i ≥ 1
// The model reports no errors: singular matrices and degenerate maps get the
// fallbacks documented at each function.
#pragma once

#include "Frame.h"
#include "Generator.h"
#include "WalkLook.h"

#include <array>
#include <vector>

constexpr int kMaxFrames = 1001;  // base frame + 1000 maps
constexpr int kMaxBaseStack = 10; // Change base levels

struct Model {
    // frames[0] is the base frame, frames[1 .. nframes-1] the maps. The vector
    // always holds kMaxFrames slots; those at nframes and above are unused.
    std::vector<TFrame> frames = std::vector<TFrame>(kMaxFrames);
    int nframes = 0;

    Vec2 fixpoint;            // attractor point: fixed point of map1∘…∘map(n-1)
    double brightness = 1.0;  // overall brightness factor in every weight
    bool eqweights = false;   // false: "density"; true: "weights / frame"
    bool showframes = true;   // draw the frame outlines
    bool rotanim = false;     // rotation animation running
    double vrotdt = 1.0;      // rotation speed factor

    // Editing state (mouse gestures, selection).
    int selframe = -1;        // selected frame, -1 for none
    int selpoint = 0;         // grabbed corner in point mode: 0 origin, 1 x end, 2 y end
    bool editframes = true;   // true: edit frames; false: edit points
    bool dragging = false;    // the last press hit nothing: gestures act on all
    double lastx = 0.0;       // previous mouse position, model coordinates
    double lasty = 0.0;

    // Change base / Change back: basestack[1 .. nbase] hold the inverses of the
    // matrices applied by Change base (slot 0 unused).
    std::array<Matrix, kMaxBaseStack + 1> basestack{};
    int nbase = 0;

    // Julia parameters: stored and edited, read by no renderer.
    std::array<double, 2> juliac{0.2, 0.1};
    int meshsize = 51;
    bool warpmesh = true;

    // Condensation-set colours: [0] boundary (rim), [1] centre.
    std::array<RGB, 2> seedcol{RGB{0.0, 0.0, 0.0}, RGB{0.1171875, 0.0, 0.0}};

    // How the random walk's counts become its picture (stored in set-up
    // files; the classic grey look unless the user chose another).
    WalkLook walklook;

    // The model or a display option changed since the cached scene was built.
    bool changed = false;
};

// Marks the cached scene stale, so the next image-based redraw rebuilds it.
void MarkChanged(Model& model);

// Builds the default set and the default model settings: three square maps
// around (0.5, 0.5) with rotation speeds drawn from `gen` (three draws), the
// base frame on [0.5, 0.84]², then the attractor point. Marks the model changed.
// The settings that live in widgets (display style) and the frame-rate clock
// are the caller's.
void InitDefaultSet(Model& model, Generator& gen);

// Re-derives the base inverse and every map from the placements.
void DeriveMaps(Model& model);

// Fills `area` and `w` of every map from the colours, the weight mode and
// `brightness`. Area floor 0.1 ("density") or 0.01 ("weights / frame"); a
// channel whose colours sum to exactly 0 gets weight 0.
void ComputeWeights(Model& model);

// Sets `fixpoint` to the fixed point of map1∘map2∘…∘map(n-1), solved by
// Cramer's rule; a determinant of exactly 0 is replaced by 0.0001. With no
// maps `fixpoint` is left unchanged.
void ComputeAttractorPoint(Model& model);

// One step of the rotation animation: every frame, base first, turns about
// its own origin corner by vrot · vrotdt / 10 degrees; the base inverse and
// the maps are re-derived; the model is marked changed. `fixpoint` stays.
void RotateStep(Model& model);
