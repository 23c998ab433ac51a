#include "render/Overlays.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void Colour(const RGB& c)
{
    glColor3f(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
}

// The n + 1 rim points; the angle is accumulated, not multiplied, so the last
// point lands where the running sum of the steps puts it.
std::vector<Vec2> RimPoints(double cx, double cy, double r, int n)
{
    std::vector<Vec2> rim;
    rim.reserve(static_cast<std::size_t>(n) + 1);
    const double step = kFullTurn / n;
    double a = 0.0;
    for (int k = 0; k <= n; ++k) {
        rim.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
        a += step;
    }
    return rim;
}

void Vertex(const Vec2& p, float z = 0.0f)
{
    glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), z);
}

void RimVertices(double cx, double cy, double r, int n)
{
    for (const Vec2& p : RimPoints(cx, cy, r, n))
        Vertex(p);
}

// The primitives of one outline in the order they are drawn: 0 the black
// under-line, 1 the coloured line, then for each corner mark (origin, x end,
// y end) its disc and its rim. Each may be drawn as the strip or fan it is,
// or as separate segments and triangles inside a larger GL_LINES or
// GL_TRIANGLES primitive: the rasteriser draws a strip segment by segment and
// a fan triangle by triangle, so the pixels are the same.
class OutlineParts {
public:
    OutlineParts(const TFrame& frame, bool isbase, bool editframes, int selpoint, float pixelScale)
        : frame_(frame), isbase_(isbase), pointMode_(!editframes), selpoint_(selpoint)
    {
        const Matrix& m = frame.trans.m;
        axes_[0] = MatApply(m, 1.0, 0.0); // x-axis end, origin, y-axis end
        axes_[1] = MatApply(m, 0.0, 0.0);
        axes_[2] = MatApply(m, 0.0, 1.0);
        border_ = (frame.selected ? 6.0f : 4.0f) * pixelScale;
        line_ = border_ - 2.0f * pixelScale;
        rim_ = pixelScale; // the same for every mark: no width change between them
    }

    static constexpr int kMostParts = 8;
    int count() const { return pointMode_ ? 8 : 4; }

    static bool IsDisc(int k) { return k >= 2 && k % 2 == 0; }

    // The line width part k is drawn with; a disc is drawn with the rim's
    // width current, which does not change how it is filled.
    float width(int k) const { return k == 0 ? border_ : k == 1 ? line_ : rim_; }

    // Part k as its own strip or fan.
    void Draw(int k) const
    {
        SetColour(k);
        glBegin(IsDisc(k) ? GL_TRIANGLE_FAN : GL_LINE_STRIP);
        if (IsDisc(k))
            Vertex(Corner(k));
        for (const Vec2& p : Points(k))
            Vertex(p);
        glEnd();
    }

    // Part k's segments (inside GL_LINES) or triangles (inside GL_TRIANGLES)
    // at depth z.
    void Emit(int k, float z) const
    {
        SetColour(k);
        const std::vector<Vec2> points = Points(k);
        for (std::size_t j = 0; j + 1 < points.size(); ++j) {
            if (IsDisc(k))
                Vertex(Corner(k), z);
            Vertex(points[j], z);
            Vertex(points[j + 1], z);
        }
    }

private:
    const Vec2& Corner(int k) const
    {
        static constexpr int kAxisPoint[3] = {1, 0, 2}; // origin, x end, y end
        return axes_[kAxisPoint[(k - 2) / 2]];
    }

    std::vector<Vec2> Points(int k) const
    {
        if (k < 2)
            return {axes_[0], axes_[1], axes_[2]};
        const Vec2& c = Corner(k);
        return RimPoints(c.x, c.y, kCornerMarkRadius, kSeedCircleSegments);
    }

    void SetColour(int k) const
    {
        if (k == 1) {
            if (frame_.selected)
                glColor3f(1.0f, 0.0f, 0.0f);
            else if (isbase_)
                glColor3f(1.0f, 1.0f, 0.0f);
            else
                glColor3f(0.8f, 0.8f, 0.8f);
        } else if (IsDisc(k)) {
            if (pointMode_ && frame_.selected && selpoint_ == (k - 2) / 2)
                glColor3f(1.0f, 0.0f, 0.0f);
            else
                Colour(frame_.col);
        } else {
            glColor3f(0.0f, 0.0f, 0.0f);
        }
    }

    const TFrame& frame_;
    bool isbase_;
    bool pointMode_;
    int selpoint_;
    Vec2 axes_[3];
    float line_ = 0.0f;
    float border_ = 0.0f;
    float rim_ = 0.0f;
};

bool HasDepthBuffer()
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits > 0;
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
    const OutlineParts parts(frame, isbase, editframes, selpoint, pixelScale);
    for (int k = 0; k < parts.count(); ++k) {
        if (k <= 2)
            glLineWidth(parts.width(k));
        parts.Draw(k);
    }
}

void DrawFrameOutlines(const Model& model, float pixelScale)
{
    if (model.nframes <= 0)
        return;
    if (!HasDepthBuffer()) {
        for (int i = 0; i < model.nframes; ++i)
            DrawFrameOutline(model.frames[i], i == 0, model.editframes, model.selpoint, pixelScale);
        return;
    }
    std::vector<OutlineParts> outlines;
    outlines.reserve(static_cast<std::size_t>(model.nframes));
    for (int i = 0; i < model.nframes; ++i)
        outlines.emplace_back(model.frames[i], i == 0, model.editframes, model.selpoint, pixelScale);

    // Part k of outline i is the (i * kMostParts + k)-th primitive of the
    // classic order; its depth rises with that place, evenly inside (-1, 1)
    // so that neighbouring places stay apart in any depth buffer of 16 bits
    // or more up to the largest set.
    const double places = static_cast<double>(model.nframes) * OutlineParts::kMostParts + 1.0;
    auto depth = [places](int i, int k) {
        return static_cast<float>(-1.0 + 2.0 * (i * OutlineParts::kMostParts + k + 1) / places);
    };

    std::vector<float> order;
    for (const OutlineParts& o : outlines)
        for (int k = 0; k < 3; ++k)
            if (std::find(order.begin(), order.end(), o.width(k)) == order.end())
                order.push_back(o.width(k));

    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GEQUAL);
    // One GL_LINES primitive a width, one GL_TRIANGLES for all discs.
    for (float w : order) {
        glLineWidth(w);
        glBegin(GL_LINES);
        for (int i = 0; i < model.nframes; ++i) {
            const OutlineParts& o = outlines[static_cast<std::size_t>(i)];
            for (int k = 0; k < o.count(); ++k)
                if (!OutlineParts::IsDisc(k) && o.width(k) == w)
                    o.Emit(k, depth(i, k));
        }
        glEnd();
    }
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < model.nframes; ++i) {
        const OutlineParts& o = outlines[static_cast<std::size_t>(i)];
        for (int k = 2; k < o.count(); k += 2)
            o.Emit(k, depth(i, k));
    }
    glEnd();
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glLineWidth(pixelScale);
    glColor3f(0.0f, 0.0f, 0.0f);
}
