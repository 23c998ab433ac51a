#include "HitTest.h"

#include <utility>

namespace {

constexpr double kHitDistanceSquared = 0.0001; // 0.01 model units, squared

double Dot(Vec2 u, Vec2 v)
{
    return u.x * v.x + u.y * v.y;
}

Vec2 Minus(Vec2 u, Vec2 v)
{
    return {u.x - v.x, u.y - v.y};
}

} // namespace

bool PointHit(Vec2 p, Vec2 q)
{
    const Vec2 d = Minus(q, p);
    return Dot(d, d) < kHitDistanceSquared;
}

bool SegmentHit(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 d = Minus(b, a);
    const Vec2 e = Minus(p, a);
    const double l = Dot(d, d);
    const double q = Dot(e, e);
    if (l == 0.0)
        return q < kHitDistanceSquared; // a point segment
    const double dot = Dot(d, e);
    const double t = dot / l;
    if (t < 0.0)
        return q < kHitDistanceSquared;
    if (t > 1.0)
        return PointHit(p, b);
    // Squared distance to the line. Q − D²/L equals cross²/L exactly, but
    // that difference cancels near the threshold and lets points 0.01 away
    // hit on some edges; the cross product does not cancel.
    const double cross = d.x * e.y - d.y * e.x;
    return cross * cross / l < kHitDistanceSquared;
}

int GrabbedPart(const TFrame& frame, bool editframes, double x, double y)
{
    const Vec2 p{x, y};
    const Matrix& m = frame.trans.m;
    const Vec2 o = MatApply(m, 0.0, 0.0);
    const Vec2 x1 = MatApply(m, 1.0, 0.0);
    const Vec2 y1 = MatApply(m, 0.0, 1.0);
    if (editframes)
        return SegmentHit(p, o, x1) || SegmentHit(p, o, y1) ? 0 : -1;

    // The axis ends come first, so on a frame shrunk to a few pixels the
    // press still grabs an end that can pull the frame open again.
    const std::pair<Vec2, int> corners[] = {{x1, 1}, {y1, 2}, {o, 0}};
    for (const auto& [corner, index] : corners) {
        if (PointHit(p, corner))
            return index;
    }
    return -1;
}

bool FrameHit(Model& model, const TFrame& frame, double x, double y)
{
    const int part = GrabbedPart(frame, model.editframes, x, y);
    if (part < 0)
        return false;
    if (!model.editframes)
        model.selpoint = part;
    return true;
}
