#include "ViewCommands.h"

namespace {

constexpr double kStep = 0.9; // one click shrinks by this, or enlarges by its inverse

// Scales frame i by s about c and re-derives what depends on its placement:
// the base inverse for the base frame, else the frame's map. The base comes
// first in every loop, so each map is formed with the new base inverse.
void ScaleFrameAbout(Model& model, int i, double s, Vec2 c)
{
    TFrame& f = model.frames[i];
    TransTranslate(f.trans, -c.x, -c.y);
    TransScale(f.trans, s, s);
    TransTranslate(f.trans, c.x, c.y);
    TFrame& base = model.frames[0];
    if (i == 0)
        base.trans.inv = MatInverse(base.trans.m);
    else
        f.map = MatMul(f.trans.m, base.trans.inv);
}

} // namespace

void ZoomView(Model& model, bool in)
{
    const double s = in ? 1.0 / kStep : kStep;
    for (int i = 0; i < model.nframes; ++i)
        ScaleFrameAbout(model, i, s, {0.5, 0.5});
    MarkChanged(model);
}

void ResizeFrames(Model& model, bool larger)
{
    const double s = larger ? 1.0 / kStep : kStep;
    for (int i = 0; i < model.nframes; ++i) {
        const Matrix& m = model.frames[i].trans.m;
        ScaleFrameAbout(model, i, s, {m[0][2], m[1][2]});
    }
    MarkChanged(model);
}
