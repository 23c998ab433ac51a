#include "fit/CollageStart.h"

#include "fit/FitObjective.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int kClusterSide = 64;     // clusters are found on the target at this size
constexpr int kMeansRounds = 20;
constexpr double kOverlap = 1.05;    // copies a little larger than their cluster
constexpr double kStartStretch = 0.9;

struct Point {
    double x, y;
};

// A symmetric 2 x 2 matrix [[xx, xy], [xy, yy]].
struct Sym {
    double xx = 0.0, xy = 0.0, yy = 0.0;
};

struct Ellipse {
    Point centre{0.5, 0.5};
    Sym cov;
};

// Centroid and covariance of the points, with a floor of a pixel's variance
// so a line of pixels still has a width.
Ellipse Inertia(const std::vector<Point>& pts)
{
    Ellipse e;
    const double floor = 1.0 / (12.0 * kClusterSide * kClusterSide);
    if (pts.empty()) {
        e.cov = {0.01, 0.0, 0.01};
        return e;
    }
    double sx = 0.0, sy = 0.0;
    for (const Point& p : pts) {
        sx += p.x;
        sy += p.y;
    }
    const double n = double(pts.size());
    e.centre = {sx / n, sy / n};
    for (const Point& p : pts) {
        const double dx = p.x - e.centre.x, dy = p.y - e.centre.y;
        e.cov.xx += dx * dx / n;
        e.cov.xy += dx * dy / n;
        e.cov.yy += dy * dy / n;
    }
    e.cov.xx += floor;
    e.cov.yy += floor;
    return e;
}

// The square root of a symmetric positive definite 2 x 2 matrix, as a
// linear map in a Matrix (closed form: (M + √det·I) / √(tr + 2√det)).
Matrix SquareRoot(const Sym& m)
{
    const double s = std::sqrt(std::max(0.0, m.xx * m.yy - m.xy * m.xy));
    const double t = std::sqrt(std::max(1e-30, m.xx + m.yy + 2.0 * s));
    Matrix r = MatIdentity();
    r[0][0] = (m.xx + s) / t;
    r[0][1] = m.xy / t;
    r[1][0] = m.xy / t;
    r[1][1] = (m.yy + s) / t;
    return r;
}

std::vector<Point> LitPoints(const FitRaster& target)
{
    const FitRaster small = ResampleRaster(target, kClusterSide);
    std::vector<Point> pts;
    for (int row = 0; row < kClusterSide; ++row)
        for (int col = 0; col < kClusterSide; ++col)
            if (small.At(row, col) >= 0.5f)
                pts.push_back({(col + 0.5) / kClusterSide, (row + 0.5) / kClusterSide});
    return pts;
}

double Dist2(const Point& a, const Point& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// k-means with k-means++ seeding; the clusters' points.
std::vector<std::vector<Point>> Clusters(const std::vector<Point>& pts, int k, std::mt19937& random)
{
    std::vector<Point> centres;
    centres.push_back(pts[std::uniform_int_distribution<std::size_t>(0, pts.size() - 1)(random)]);
    // Each point's distance to its nearest centre, brought up to date with
    // the newest centre only: k·n steps rather than k²·n, which at 1000 maps
    // took most of a minute before the first evaluation. A minimum is exact,
    // so the draws and the starts are the same.
    std::vector<double> nearest(pts.size(), 1e300);
    while (int(centres.size()) < k) {
        for (std::size_t i = 0; i < pts.size(); ++i)
            nearest[i] = std::min(nearest[i], Dist2(pts[i], centres.back()));
        std::discrete_distribution<std::size_t> pick(nearest.begin(), nearest.end());
        centres.push_back(pts[pick(random)]);
    }
    std::vector<int> owner(pts.size(), 0);
    for (int round = 0; round < kMeansRounds; ++round) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            double best = 1e300;
            for (int c = 0; c < k; ++c)
                if (const double d = Dist2(pts[i], centres[std::size_t(c)]); d < best) {
                    best = d;
                    owner[i] = c;
                }
        }
        std::vector<Point> sum(std::size_t(k), Point{0.0, 0.0});
        std::vector<int> count(std::size_t(k), 0);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            sum[std::size_t(owner[i])].x += pts[i].x;
            sum[std::size_t(owner[i])].y += pts[i].y;
            ++count[std::size_t(owner[i])];
        }
        for (int c = 0; c < k; ++c)
            if (count[std::size_t(c)] > 0)
                centres[std::size_t(c)] = {sum[std::size_t(c)].x / count[std::size_t(c)],
                                           sum[std::size_t(c)].y / count[std::size_t(c)]};
    }
    std::vector<std::vector<Point>> clusters(static_cast<std::size_t>(k));
    for (std::size_t i = 0; i < pts.size(); ++i)
        clusters[std::size_t(owner[i])].push_back(pts[i]);
    // An empty cluster (fewer pixels than maps) borrows its centre as a point.
    for (int c = 0; c < k; ++c)
        if (clusters[std::size_t(c)].empty())
            clusters[std::size_t(c)].push_back(centres[std::size_t(c)]);
    return clusters;
}

Matrix Turn(int quarter, bool mirror)
{
    const double a = quarter * std::numbers::pi / 2.0;
    Matrix r = MatIdentity();
    r[0][0] = std::cos(a);
    r[0][1] = -std::sin(a);
    r[1][0] = std::sin(a);
    r[1][1] = std::cos(a);
    if (mirror) {
        r[0][1] = -r[0][1];
        r[1][1] = -r[1][1];
    }
    return r;
}

// The map that carries `whole` onto `part`, turned by `turn` between the
// two ellipses' frames.
Matrix Carry(const Ellipse& whole, const Ellipse& part, const Matrix& turn)
{
    Matrix l = MatMul(MatMul(SquareRoot(part.cov), turn), MatInverse(SquareRoot(whole.cov)));
    double scale = kOverlap;
    const double stretch = LargestStretch(l) * scale;
    if (stretch > kStartStretch)
        scale *= kStartStretch / stretch;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            l[i][j] *= scale;
    l[0][2] = part.centre.x - (l[0][0] * whole.centre.x + l[0][1] * whole.centre.y);
    l[1][2] = part.centre.y - (l[1][0] * whole.centre.x + l[1][1] * whole.centre.y);
    return l;
}

} // namespace

std::vector<std::vector<Matrix>> CollageStarts(const FitRaster& target, int maps, int count, std::uint32_t seed)
{
    std::vector<Point> pts = LitPoints(target);
    if (pts.empty())
        pts.push_back({0.5, 0.5});
    const Ellipse whole = Inertia(pts);
    std::vector<std::vector<Matrix>> starts;
    for (int s = 0; s < count; ++s) {
        std::mt19937 random(seed * 7919u + std::uint32_t(s));
        const std::vector<std::vector<Point>> clusters = Clusters(pts, maps, random);
        std::vector<Matrix> set;
        for (const std::vector<Point>& cluster : clusters) {
            const bool turned = 2 * s >= count;
            const int quarter = turned ? std::uniform_int_distribution<int>(0, 3)(random) : 0;
            const bool mirror = turned && std::uniform_int_distribution<int>(0, 3)(random) == 0;
            set.push_back(Carry(whole, Inertia(cluster), Turn(quarter, mirror)));
        }
        starts.push_back(std::move(set));
    }
    return starts;
}
