// One redraw of a set-up's picture, made the same way in the program's
// panel, in ifs-render's pictures and in every frame of an exported
// animation:
//   - the image-based method: one iteration step (ImageRenderer), in the
//     linear style only: the other styles have no image-based picture, and
//     their redraw draws nothing (the panel keeps what it showed);
//   - the random walk: one walk of the set, its picture made at the "White:"
//     level and drawn, with the outlines, at the origin of the style's
//     projection (StyleProjection, set by the caller when the style is
//     chosen).
// The caller owns the context, the frame rate and the weight mode
// (model.eqweights), and presents the picture.
//
// REQUIRES: a current context in the state of GLInitState.
#pragma once

#include "model/LitRegion.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "render/ImageRenderer.h"
#include "render/RenderSettings.h"

#include <cstdint>
#include <functional>

enum class RenderMethod { Image, Walk };

// Only the linear style has an image-based picture.
inline bool ImageBasedDraws(int style)
{
    return style == 0;
}

struct SceneRedraw {
    RenderMethod method = RenderMethod::Image;

    // The image-based step: `renderer` draws it; with `clip` set, each copy
    // only where the picture can hold light (ImageRenderer::StepClipped).
    ImageRenderer* renderer = nullptr;
    LitRegion* clip = nullptr;

    // The walk of this redraw, run by the caller (on the GUI thread, on a
    // worker, shared with other processes): the finished walk, or nullptr
    // when it is not finished here, and the picture stays as it was.
    std::function<RandomWalk*()> walk;
    int white = 1;            // the count shown as full white
    bool classicGrey = false; // grey counts whatever the walk's look (an animation's frames)
    bool clearFirst = false;  // black under the walk's picture (the panel keeps what is there)
};

struct SceneRedrawResult {
    bool drawn = false;
    RandomWalk* walk = nullptr;      // the walk shown, when the method is the walk
    std::uint64_t largestCount = 0;  // its largest count of a (sub-)pixel
};

SceneRedrawResult RedrawScene(Model& model, const RenderSettings& settings, const SceneRedraw& how);
