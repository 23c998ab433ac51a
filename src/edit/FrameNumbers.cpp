#include "FrameNumbers.h"

#include "model/WalkProbs.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// A side d with origin + d == end exactly when one exists near end − origin:
// the corner the user typed is then the corner shown. Rounding can make the
// plain difference miss by an ulp; the neighbours are tried before giving up
// with the nearest.
double SideFor(double origin, double end)
{
    const double d = end - origin;
    if (origin + d == end)
        return d;
    double up = d, down = d;
    for (int i = 0; i < 4; ++i) {
        up = std::nextafter(up, std::numeric_limits<double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<double>::infinity());
        if (origin + up == end)
            return up;
        if (origin + down == end)
            return down;
    }
    return d;
}

void Rederive(Model& model, int index)
{
    if (index == 0)
        DeriveMaps(model);
    else
        model.frames[index].map = MatMul(model.frames[index].trans.m, model.frames[0].trans.inv);
}

void Finish(Model& model)
{
    ComputeAttractorPoint(model);
    MarkChanged(model);
}

} // namespace

FrameCorners CornersOf(const Model& model, int index)
{
    const Matrix& m = model.frames[index].trans.m;
    const Vec2 o{m[0][2], m[1][2]};
    return {o, {o.x + m[0][0], o.y + m[1][0]}, {o.x + m[0][1], o.y + m[1][1]}};
}

void SetCorners(Model& model, int index, const FrameCorners& c)
{
    Matrix& m = model.frames[index].trans.m;
    m = MatIdentity();
    m[0][2] = c.origin.x;
    m[1][2] = c.origin.y;
    m[0][0] = SideFor(c.origin.x, c.xend.x);
    m[1][0] = SideFor(c.origin.y, c.xend.y);
    m[0][1] = SideFor(c.origin.x, c.yend.x);
    m[1][1] = SideFor(c.origin.y, c.yend.y);
    Rederive(model, index);
    Finish(model);
}

MapCoefficients CoefficientsOf(const Model& model, int index)
{
    const Matrix& k = model.frames[index].map;
    return {k[0][0], k[0][1], k[0][2], k[1][0], k[1][1], k[1][2]};
}

void SetCoefficients(Model& model, int index, const MapCoefficients& k)
{
    TFrame& frame = model.frames[index];
    frame.map = Matrix{{{k[0], k[1], k[2]}, {k[3], k[4], k[5]}, {0.0, 0.0, 1.0}}};
    // map = m · base⁻¹, so the placement that carries the base onto this
    // frame is map · base.
    frame.trans.m = MatMul(frame.map, model.frames[0].trans.m);
    Finish(model);
}

FrameFigures FiguresOf(const Model& model, int index)
{
    const Matrix& k = index == 0 ? model.frames[0].trans.m : model.frames[index].map;
    const double a = k[0][0], b = k[0][1], d = k[1][0], e = k[1][1];
    FrameFigures f;
    f.angle = std::atan2(d, a) * kDegreesPerRadian;
    f.xside = std::hypot(a, d);
    f.yside = std::hypot(b, e);
    // The angle from the x side to the y side, counter-clockwise; 90° for
    // a frame without shear.
    const double between = std::atan2(a * e - b * d, a * b + d * e) * kDegreesPerRadian;
    f.shear = 90.0 - between;
    f.det = a * e - b * d;
    f.prob = std::numeric_limits<double>::quiet_NaN();
    if (index > 0) {
        Model copy = model;
        ComputeWalkProbs(copy);
        if (index < model.nframes - 1) {
            f.prob = copy.frames[index].prob;
        } else {
            // The last map's stored value stops the walk's scan; its share is
            // what the others leave.
            double rest = 1.0;
            for (int i = 1; i < model.nframes - 1; ++i)
                rest -= copy.frames[i].prob;
            f.prob = rest;
        }
    }
    return f;
}
