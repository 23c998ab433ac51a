#include "Nudge.h"

namespace {

bool HasSelectedFrame(const Model& model)
{
    return model.selframe >= 0 && model.selframe < model.nframes;
}

Vec2 FrameCentre(const Trans& t)
{
    return MatApply(t.m, 0.5, 0.5);
}

// Applies `change` (which receives a Trans and its fixed point) to the
// frames a nudge acts on, then restores the model's invariant.
template <class F>
void Nudge(Model& model, F change)
{
    if (!HasSelectedFrame(model)) {
        for (int i = 0; i < model.nframes; ++i)
            change(model.frames[i].trans, Vec2{0.5, 0.5});
        DeriveMaps(model);
    } else {
        const int sel = model.selframe;
        Trans& t = model.frames[sel].trans;
        change(t, FrameCentre(t));
        // Only what depends on this frame is re-derived, so maps typed in
        // exactly elsewhere keep their values.
        if (sel == 0)
            DeriveMaps(model);
        else
            model.frames[sel].map = MatMul(t.m, model.frames[0].trans.inv);
    }
    ComputeAttractorPoint(model);
    MarkChanged(model);
}

} // namespace

void NudgeMove(Model& model, double dx, double dy)
{
    Nudge(model, [&](Trans& t, Vec2) { TransTranslate(t, dx, dy); });
}

void NudgeTurn(Model& model, double degrees)
{
    Nudge(model, [&](Trans& t, Vec2 c) {
        TransTranslate(t, -c.x, -c.y);
        TransRotate(t, degrees);
        TransTranslate(t, c.x, c.y);
    });
}

void NudgeScale(Model& model, double factor)
{
    Nudge(model, [&](Trans& t, Vec2 c) {
        TransTranslate(t, -c.x, -c.y);
        TransScale(t, factor, factor);
        TransTranslate(t, c.x, c.y);
    });
}
