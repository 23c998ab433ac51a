#include "io/Setup.h"

#include <cassert>

Setup MakeSetup(const Model& model, const SetupControls& controls)
{
    Setup s;
    s.frames.reserve(static_cast<std::size_t>(model.nframes));
    for (int i = 0; i < model.nframes; ++i) {
        const TFrame& f = model.frames[i];
        s.frames.push_back(SetupFrame{f.trans.m, f.vrot, f.col, f.col2});
    }
    s.brightness = model.brightness;
    s.juliac = model.juliac;
    s.meshsize = model.meshsize;
    s.warpmesh = model.warpmesh;
    s.fractstyle = controls.fractstyle;
    s.animate = controls.animate;
    s.annotate = controls.annotate;
    s.rotate = controls.rotate;
    s.equiprob = controls.equiprob;
    s.seed = SetupSeed{controls.keepseed, model.seedcol};
    s.walk = model.walklook;
    return s;
}

void ApplySetupFrames(const Setup& setup, Model& model)
{
    const int n = static_cast<int>(setup.frames.size());
    assert(n >= 1 && n <= kMaxFrames && "ApplySetupFrames: frame count out of range");
    for (int i = 0; i < n; ++i) {
        const SetupFrame& src = setup.frames[i];
        TFrame f{};
        f.trans.m = src.m;
        f.trans.m[2] = {0.0, 0.0, 1.0};
        f.vrot = src.vrot;
        f.col = src.col;
        f.col2 = src.col2;
        model.frames[i] = f;
    }
    // The slots the old set used beyond the new one are released, as the
    // frames were, so no stale frame can be reached through them.
    for (int i = n; i < model.nframes; ++i)
        model.frames[i] = TFrame{};
    model.nframes = n;
    if (model.selframe >= n)
        model.selframe = -1;
    // The frame that stays selected is drawn selected.
    if (model.selframe >= 0)
        model.frames[model.selframe].selected = true;
    DeriveMaps(model);
    ComputeAttractorPoint(model);
    MarkChanged(model);
}
