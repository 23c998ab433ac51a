#include "model/LitRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Texels a fragment's sample may reach from its sample point: bilinear
// filtering reads texels less than one texel away; one more for rounding.
constexpr double kReach = 2.0;
// Pixels around the images of the polygon, for the same reason.
constexpr double kMargin = 1.0;

double Cross(const Vec2& o, const Vec2& a, const Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise, without collinear corners (Andrew's
// monotone chain). Fewer than three distinct points come back as they are.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p)
{
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }),
            p.end());
    if (p.size() < 3)
        return p;
    std::vector<Vec2> hull(2 * p.size());
    std::size_t k = 0;
    for (const Vec2& q : p) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], q) <= 0)
            --k;
        hull[k++] = q;
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0)
            --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// The polygon widened by r in x and in y (its sum with a square of side 2r).
std::vector<Vec2> Widen(const std::vector<Vec2>& polygon, double r)
{
    std::vector<Vec2> corners;
    corners.reserve(4 * polygon.size());
    for (const Vec2& p : polygon) {
        corners.push_back({p.x - r, p.y - r});
        corners.push_back({p.x + r, p.y - r});
        corners.push_back({p.x + r, p.y + r});
        corners.push_back({p.x - r, p.y + r});
    }
    return ConvexHull(std::move(corners));
}

// The part of a convex polygon where a·x + b·y <= c (one Sutherland-Hodgman pass).
std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& polygon, double a, double b, double c)
{
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        const double dp = a * p.x + b * p.y - c;
        const double dq = a * q.x + b * q.y - c;
        if (dp <= 0)
            out.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const double t = dp / (dp - dq);
            out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
    return out;
}

std::vector<Vec2> ClipToSquare(std::vector<Vec2> polygon, double side)
{
    polygon = ClipHalfPlane(polygon, -1.0, 0.0, 0.0);
    polygon = ClipHalfPlane(polygon, 1.0, 0.0, side);
    polygon = ClipHalfPlane(polygon, 0.0, -1.0, 0.0);
    return ClipHalfPlane(polygon, 0.0, 1.0, side);
}

// The polygon bounded by the tangents of a convex polygon in n evenly spaced
// directions: it holds the polygon and has n corners.
std::vector<Vec2> Circumscribe(const std::vector<Vec2>& polygon, int n)
{
    std::vector<double> c(n), s(n), h(n);
    for (int j = 0; j < n; ++j) {
        const double angle = 2.0 * std::numbers::pi * j / n;
        c[j] = std::cos(angle);
        s[j] = std::sin(angle);
        h[j] = -HUGE_VAL;
        for (const Vec2& p : polygon)
            h[j] = std::max(h[j], c[j] * p.x + s[j] * p.y);
    }
    std::vector<Vec2> corners(n);
    for (int j = 0; j < n; ++j) {
        const int k = (j + 1) % n;
        const double det = c[j] * s[k] - s[j] * c[k];
        corners[j] = {(h[j] * s[k] - s[j] * h[k]) / det, (c[j] * h[k] - h[j] * c[k]) / det};
    }
    return corners;
}

// The lowest and highest x of a convex polygon between the rows y0 and y1.
bool ExtentBetween(const std::vector<Vec2>& polygon, double y0, double y1, double& lo, double& hi)
{
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        if (p.y >= y0 && p.y <= y1) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        for (const double y : {y0, y1}) {
            if ((p.y < y && q.y > y) || (p.y > y && q.y < y)) {
                const double x = p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    }
    return lo <= hi;
}

// Whole pixels from 0 to size: a lower edge rounds down, an upper one up, and
// anything not finite gives the picture's own edge (lower 0, upper size).
int LowerEdge(double v, int size)
{
    return v > 0.0 ? (v < size ? static_cast<int>(std::floor(v)) : size) : 0;
}

int UpperEdge(double v, int size)
{
    return v < size ? (v > 0.0 ? static_cast<int>(std::ceil(v)) : 0) : size;
}

// The area of a simple polygon, either way round.
double Area(const std::vector<Vec2>& polygon)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2.0;
}

bool IsFinite(const Matrix& m)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

} // namespace

LitRegion::LitRegion(int size, double pixelsPerBox) : size_(size), pixelsPerBox_(pixelsPerBox)
{
    LightAll();
}

void LitRegion::LightAll()
{
    const double s = size_;
    SetPolygon({{0.0, 0.0}, {s, 0.0}, {s, s}, {0.0, s}});
}

void LitRegion::SetPolygon(std::vector<Vec2> polygon)
{
    polygon_ = std::move(polygon);
    widened_ = Widen(polygon_, kReach);
}

bool LitRegion::ImageOf(const Matrix& map, std::vector<Vec2>& image) const
{
    image.clear();
    if (!IsFinite(map))
        return false;
    const double s = size_;
    for (const Vec2& p : widened_) {
        const Vec2 q = MatApply(map, p.x / s, p.y / s);
        image.push_back({q.x * s, q.y * s});
    }
    return true;
}

std::vector<PixelBox> LitRegion::Whole() const
{
    return {PixelBox{0, 0, size_, size_}};
}

// The image's rows split into `bands` bands, each as narrow as the image.
std::vector<PixelBox> LitRegion::Bands(const std::vector<Vec2>& image, int y0, int y1, int bands) const
{
    const int rows = y1 - y0;
    std::vector<PixelBox> boxes;
    for (int k = 0; k < bands; ++k) {
        const int ya = y0 + rows * k / bands;
        const int yb = y0 + rows * (k + 1) / bands;
        double lo = 0.0, hi = 0.0;
        // A pixel's centre lies half a pixel inside its band; the margin
        // covers that and more.
        if (yb <= ya || !ExtentBetween(image, ya - kMargin, yb + kMargin, lo, hi))
            continue;
        const int x0 = LowerEdge(lo - kMargin, size_);
        const int x1 = UpperEdge(hi + kMargin, size_);
        if (x1 > x0)
            boxes.push_back({x0, ya, x1 - x0, yb - ya});
    }
    return boxes;
}

std::vector<PixelBox> LitRegion::CopyBoxes(const Matrix& map) const
{
    std::vector<Vec2> image;
    if (!ImageOf(map, image))
        return Whole();
    if (image.empty())
        return {};
    double ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (const Vec2& p : image) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    const int y0 = LowerEdge(ymin - kMargin, size_);
    const int y1 = UpperEdge(ymax + kMargin, size_);
    if (y1 <= y0)
        return {};
    // Unclipped, the copy fills its parallelogram inside the picture; each
    // box costs a scissor change on top of its pixels. Take the cheapest.
    const double s = size_;
    std::vector<Vec2> whole;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        const Vec2 q = MatApply(map, x, y);
        whole.push_back({q.x * s, q.y * s});
    }
    double bestCost = Area(ClipToSquare(whole, s));
    std::vector<PixelBox> best = Whole();
    for (int bands = 1; bands <= kMaxBands && (bands == 1 || (y1 - y0) / bands >= kMinBandRows); bands *= 2) {
        std::vector<PixelBox> boxes = Bands(image, y0, y1, bands);
        double cost = 0.0;
        for (const PixelBox& b : boxes)
            cost += static_cast<double>(b.width) * b.height + pixelsPerBox_;
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(boxes);
        }
    }
    return best;
}

void LitRegion::Step(const std::vector<Matrix>& maps)
{
    // With no maps the step keeps the texture as it was.
    if (maps.empty())
        return;
    std::vector<Vec2> points, image;
    for (const Matrix& map : maps) {
        if (!ImageOf(map, image)) {
            LightAll();
            return;
        }
        points.insert(points.end(), image.begin(), image.end());
    }
    if (points.empty()) {
        SetPolygon({});
        return;
    }
    std::vector<Vec2> next = ClipToSquare(Widen(ConvexHull(std::move(points)), kMargin), size_);
    if (static_cast<int>(next.size()) > kMaxCorners)
        next = ClipToSquare(Circumscribe(next, kMaxCorners), size_);
    SetPolygon(std::move(next));
}
