// The image-based iteration: the picture lives in the texture; one step draws
// it into every map's parallelogram, tinted with the map's weight and added
// up, and copies the picture buffer back into the texture. All GL commands of
// a step are recorded once in display list 1 (the cached scene) and replayed
// at every redraw; the list is rebuilt only when model.changed is set, so the
// CPU work (settings, weights, their split, corners) is done only then and
// the picture never leaves the graphics card. When some map's weight is above
// 1, every map is drawn in one pass (render/OnePassCopies.h) where the driver
// allows, else as the several draws of its weight split: the same picture.
//
// StepClipped draws the same step directly instead, each copy only where the
// previous picture can hold light (model/LitRegion.h): the same picture for
// a fraction of the work once the picture has closed in on the attractor.
// ifs-render draws its steps that way; the panel keeps the cached scene.
//
// The caller owns the context and the redraw sequence: it makes the context
// current, updates the frame rate, sets model.eqweights from the weight mode,
// calls Redraw, and presents. Display list 34 (the source picture,
// render/SourceImage.h) belongs to the source-picture code; the collage calls
// it, and calling it while it does not exist does nothing.
//
// REQUIRES: a current context with the picture buffer bound and the state of
// GLInitState; the same context for the object's whole life.
#pragma once

#include "model/LitRegion.h"
#include "model/Model.h"
#include "render/OnePassCopies.h"
#include "render/RenderSettings.h"

#include <functional>
#include <vector>

constexpr unsigned kSceneList = 1; // the cached scene

class ImageRenderer {
public:
    // Called at the start of every redraw while the collage is on, before the
    // scene may be rebuilt. The application installs one that makes the
    // default source picture (MakeDefaultImage) when none is defined yet.
    std::function<void()> ensureSourcePicture;

    // One redraw: the rotation step when the rotation animation runs, the
    // scene rebuilt when the model changed (and `changed` cleared), then one
    // replay of the scene, which is one iteration step.
    void Redraw(Model& model, const RenderSettings& settings);

    // Records display list 1 from the model and the settings (computing the
    // weights on the way) without running it. Leaves model.changed alone.
    void BuildScene(Model& model, const RenderSettings& settings);

    // One step as Redraw draws it, to the last bit, with every copy clipped
    // to the boxes `lit` gives it (drawn at once, not through display list
    // 1); `lit` then follows the step. When no copy is clipped the cached
    // scene draws the step, as in Redraw (rebuilt when the model changed,
    // clearing `changed`). `lit` must hold every texel of the texture that
    // is not black: a LitRegion of settings.size after a refill, then only
    // steps drawn here (one of another size is replaced by a whole one).
    // With the collage or the condensation set the copies are not clipped
    // and `lit` becomes the whole picture.
    void StepClipped(Model& model, const RenderSettings& settings, LitRegion& lit);

    // Deletes the display list and the shader; call while the context is
    // current, before it goes away.
    void Release();

    // Draws every map as the several draws of its weight split, as if the
    // one-pass shader were not there (to hold the two against each other).
    bool drawCopiesOneByOne = false;

    // When set, StepClipped draws its step at once rather than through the
    // display list, finishes the GL work every kMapsBetweenStopLooks maps
    // and asks this; on true it leaves the step unfinished (the picture is
    // then of no use) and StepStopped() says so. A step over a thousand
    // maps of a large picture takes tens of seconds, and a stop asked for
    // in it must not wait for its end. The commands drawn are the list's.
    std::function<bool()> stopRequested;
    bool StepStopped() const { return stepStopped_; }

private:
    using CopyBoxes = std::vector<std::vector<PixelBox>>; // per map, from map 1

    void PrepareShader(Model& model, const RenderSettings& settings);
    // The scene's commands, recorded or drawn at once; boxes: clip the copies.
    // `immediate`: drawn now, not recorded, so stopRequested may be asked.
    void DrawScene(Model& model, const RenderSettings& settings, const CopyBoxes* boxes, bool immediate = false);
    void RecordPass(Model& model, const RenderSettings& settings, const CopyBoxes* boxes, bool immediate);
    bool stepStopped_ = false;

    OnePassCopies onePass_;
};

// The draws of one map's copy: the weight split, each part a colour followed
// by DrawTexFrame(map, 0, 1, 0, 1). Texturing and blending are the caller's.
void DrawWeightedCopy(const Matrix& map, const RGB& w);
