#include "render/Overlays.h"

#include "render/GL.h"

#include <cmath>

namespace {

void Colour(const RGB& c)
{
    glColor3f(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
}

// The n + 1 rim points; the angle is accumulated, not multiplied, so the last
// point lands where the running sum of the steps puts it.
void RimVertices(double cx, double cy, double r, int n)
{
    const double step = kFullTurn / n;
    double a = 0.0;
    for (int k = 0; k <= n; ++k) {
        glVertex2f(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)));
        a += step;
    }
}

void AxisStrip(const Vec2& p1, const Vec2& p0, const Vec2& p2)
{
    glBegin(GL_LINE_STRIP);
    glVertex2f(static_cast<float>(p1.x), static_cast<float>(p1.y));
    glVertex2f(static_cast<float>(p0.x), static_cast<float>(p0.y));
    glVertex2f(static_cast<float>(p2.x), static_cast<float>(p2.y));
    glEnd();
}

void CornerMark(const Vec2& p, bool grabbed, const RGB& col, float rimWidth)
{
    if (grabbed)
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        Colour(col);
    DrawSeedCircle(p.x, p.y, kCornerMarkRadius, rimWidth);
}

} // namespace

void DrawSeedCircle(double cx, double cy, double r, float rimWidth)
{
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(static_cast<float>(cx), static_cast<float>(cy));
    RimVertices(cx, cy, r, kSeedCircleSegments);
    glEnd();
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(rimWidth);
    glBegin(GL_LINE_STRIP);
    RimVertices(cx, cy, r, kSeedCircleSegments);
    glEnd();
}

void DrawCondensationSet(const RGB& centre, const RGB& rim, double cx, double cy, double r)
{
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLE_FAN);
    Colour(centre);
    glVertex2f(static_cast<float>(cx), static_cast<float>(cy));
    Colour(rim);
    RimVertices(cx, cy, r, kCondensationSegments);
    glEnd();
    glShadeModel(GL_FLAT);
}

void DrawFrameOutline(const TFrame& frame, bool isbase, bool editframes, int selpoint, float pixelScale)
{
    const Matrix& m = frame.trans.m;
    const Vec2 p1 = MatApply(m, 1.0, 0.0);
    const Vec2 p0 = MatApply(m, 0.0, 0.0);
    const Vec2 p2 = MatApply(m, 0.0, 1.0);
    const float width = (frame.selected ? 6.0f : 4.0f) * pixelScale;

    glLineWidth(width);
    glColor3f(0.0f, 0.0f, 0.0f);
    AxisStrip(p1, p0, p2);

    glLineWidth(width - 2.0f * pixelScale);
    if (frame.selected)
        glColor3f(1.0f, 0.0f, 0.0f);
    else if (isbase)
        glColor3f(1.0f, 1.0f, 0.0f);
    else
        glColor3f(0.8f, 0.8f, 0.8f);
    AxisStrip(p1, p0, p2);

    // The marks' rims: the same width for all of them, so drawing them
    // changes the line width no more (llvmpipe pays for every change).
    glLineWidth(pixelScale);
    const bool pointMode = !editframes;
    CornerMark(p0, pointMode && selpoint == 0 && frame.selected, frame.col, pixelScale);
    if (!pointMode)
        return;
    CornerMark(p1, selpoint == 1 && frame.selected, frame.col, pixelScale);
    CornerMark(p2, selpoint == 2 && frame.selected, frame.col, pixelScale);
}

void DrawFrameOutlines(const Model& model, float pixelScale)
{
    for (int i = 0; i < model.nframes; ++i)
        DrawFrameOutline(model.frames[i], i == 0, model.editframes, model.selpoint, pixelScale);
}
