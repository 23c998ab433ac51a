/*
 * Turns frame placements into affine maps, colour weights and one attractor point. The placements
 * are the source: a map combines its own frame's matrix with the base frame's inverse, so that
 * inverse has to be current first. The weight and attractor functions read the stored maps and so
 * belong after the maps are derived.
 */
#include "Model.h"

#include <cmath>

void MarkChanged(Model& model)
{
    model.changed = true;
}

void DeriveMaps(Model& model)
{
    TFrame& base = model.frames[0];
    base.trans.inv = MatInverse(base.trans.m);
    // Undoes the base placement, then applies frame i's, so the map carries the base frame onto
    // frame i.
    for (int i = 1; i < model.nframes; ++i)
        model.frames[i].map = MatMul(model.frames[i].trans.m, base.trans.inv);
}

void InitDefaultSet(Model& model, Generator& gen)
{
    model.nframes = 4;
    model.selframe = -1;
    model.editframes = true;
    model.brightness = 1.0;
    model.showframes = true;
    model.rotanim = false;
    model.vrotdt = 1.0;
    model.juliac = {0.2, 0.1};
    model.meshsize = 51;
    model.warpmesh = true;
    MarkChanged(model);

    TFrame& base = model.frames[0];
    base = TFrame{};
    base.col = {1.0, 1.0, 0.0};
    base.col2 = {1.0, 1.0, 0.0};
    base.vrot = -1.0;
    TransIdentity(base.trans);
    TransScale(base.trans, 0.34, 0.34);
    TransTranslate(base.trans, 0.5, 0.5);
    base.trans.inv = MatInverse(base.trans.m);

    for (int i = 1; i <= 3; ++i) {
        TFrame& f = model.frames[i];
        f = TFrame{};
        f.col = {1.0, 1.0, 1.0};
        f.col2 = {0.0, 1.0, 1.0};
        TransIdentity(f.trans);
        TransScale(f.trans, 0.25, 0.25);
        TransTranslate(f.trans, 0.15, 0.0);
        // The shift before this turn moves the frame off centre, which spreads the three around
        // (0.5, 0.5) at 80, 160 and 240 degrees.
        TransRotate(f.trans, 80.0 * i);
        TransTranslate(f.trans, 0.5, 0.5);
        f.vrot = (static_cast<double>(gen.Random(180)) - 90.0) * 0.1;
        f.map = MatMul(f.trans.m, base.trans.inv);
    }

    ComputeAttractorPoint(model);
}

// In both modes weight times floored area, summed over the maps, gives the brightness in each
// channel whose sum is not zero. Three white maps of area 0.0625 / 0.1156, about 0.541, sum to
// 1.622 in density mode and weigh about 0.617 each.
void ComputeWeights(Model& model)
{
    const bool eq = model.eqweights;
    const double floor = eq ? 0.01 : 0.1;
    RGB sum{0.0, 0.0, 0.0};
    for (int i = 1; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        f.area = std::fabs(f.map[0][0] * f.map[1][1] - f.map[0][1] * f.map[1][0]);
        if (f.area < floor)
            f.area = floor;
        for (int c = 0; c < 3; ++c)
            sum[c] += eq ? f.col[c] : f.col[c] * f.area;
    }
    for (int i = 1; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        for (int c = 0; c < 3; ++c) {
            if (sum[c] == 0.0)
                f.w[c] = 0.0;
            else if (eq)
                f.w[c] = model.brightness * f.col[c] / (f.area * sum[c]);
            else
                f.w[c] = model.brightness * f.col[c] / sum[c];
        }
    }
}

void ComputeAttractorPoint(Model& model)
{
    if (model.nframes < 2)
        return; // no maps, no attractor: keep the point we had
    Matrix c = model.frames[1].map;
    for (int k = 2; k < model.nframes; ++k)
        c = MatMul(c, model.frames[k].map);
    // Solves (C - I)p = -t: factors 0.5 and shifts 0.25 give det 0.25 and p = 0.125 / 0.25 = 0.5
    // in both coordinates.
    const double a = c[0][0] - 1.0, b = c[0][1];
    const double e2 = c[1][0], d = c[1][1] - 1.0;
    const double e = -c[0][2], g = -c[1][2];
    double det = a * d - b * e2;
    if (det == 0.0)
        det = 0.0001;
    model.fixpoint = {(e * d - b * g) / det, (a * g - e2 * e) / det};
}

void RotateStep(Model& model)
{
    for (int i = 0; i < model.nframes; ++i) {
        TFrame& f = model.frames[i];
        const double ox = f.trans.m[0][2];
        const double oy = f.trans.m[1][2];
        // With the translation at zero the turn cannot swing the frame's corner around the
        // coordinate origin; the saved values return without rounding.
        f.trans.m[0][2] = 0.0;
        f.trans.m[1][2] = 0.0;
        TransRotate(f.trans, f.vrot * model.vrotdt / 10.0);
        f.trans.m[0][2] = ox;
        f.trans.m[1][2] = oy;
        // Pass 0 renews the inverse that every later pass multiplies by.
        if (i == 0)
            f.trans.inv = MatInverse(f.trans.m);
        else
            f.map = MatMul(f.trans.m, model.frames[0].trans.inv);
    }
    MarkChanged(model);
}
