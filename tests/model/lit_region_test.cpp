// The lit region against a plain model of the bilinear filter: a pixel whose
// sample point (its centre carried back through the map) reads a texel whose
// centre lies in the region may be lit by the copy, so it must lie in one of
// the copy's boxes, and its centre in the region after the step.
#include "model/LitRegion.h"
#include "model/Trans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

Matrix Place(double sx, double sy, double degrees, double tx, double ty)
{
    Trans t;
    TransIdentity(t);
    TransScale(t, sx, sy);
    TransRotate(t, degrees);
    TransTranslate(t, tx, ty);
    return t.m;
}

bool Inside(const std::vector<Vec2>& polygon, double x, double y)
{
    if (polygon.size() < 3)
        return false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        if ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x) < 0)
            return false;
    }
    return true;
}

// Whether the copy through `map` can light pixel (x, y): one of the four
// texels its bilinear sample reads has its centre in the region. Texels
// outside the picture are the black border.
bool CanLight(const LitRegion& lit, const Matrix& map, int x, int y)
{
    const double n = lit.size();
    const Matrix inverse = MatInverse(map);
    const Vec2 t = MatApply(inverse, (x + 0.5) / n, (y + 0.5) / n);
    const double u = t.x * n - 0.5, v = t.y * n - 0.5;
    if (!std::isfinite(u) || !std::isfinite(v) || std::abs(u) > 1e6 || std::abs(v) > 1e6)
        return false;
    const int i0 = static_cast<int>(std::floor(u)), j0 = static_cast<int>(std::floor(v));
    for (int i = i0; i <= i0 + 1; ++i)
        for (int j = j0; j <= j0 + 1; ++j)
            if (i >= 0 && j >= 0 && i < lit.size() && j < lit.size() && Inside(lit.Polygon(), i + 0.5, j + 0.5))
                return true;
    return false;
}

int BoxesHolding(const std::vector<PixelBox>& boxes, int x, int y)
{
    int n = 0;
    for (const PixelBox& b : boxes)
        n += x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
    return n;
}

struct SetCase {
    std::string name;
    int size;
    std::vector<Matrix> maps;
};

std::vector<SetCase> Sets()
{
    std::vector<Matrix> turned;
    for (int k = 0; k < 12; ++k)
        turned.push_back(Place(0.3, 0.3, 30.0 * k, 0.5 + 0.3 * std::cos(k * 0.5236), 0.5 + 0.3 * std::sin(k * 0.5236)));
    return {
        {"three turned copies", 256,
         {Place(0.7, 0.7, 80, 0.5, 0.3), Place(0.7, 0.7, 160, 0.8, 0.6), Place(0.7, 0.7, 240, 0.3, 0.8)}},
        {"mirrored and sheared", 200, {Place(-0.5, 0.6, 10, 0.7, 0.2), {{{0.4, 0.3, 0.1}, {0.0, 0.5, 0.4}, {0, 0, 1}}}}},
        {"growing copy, half outside", 160, {Place(1.6, 1.6, 20, 0.2, -0.3), Place(0.4, 0.4, 0, 0.1, 0.1)}},
        {"one copy outside the picture", 160, {Place(0.5, 0.5, 0, 1.2, 0.2), Place(0.6, 0.6, 45, 0.5, 0.1)}},
        {"twelve turned copies (many corners)", 128, turned},
    };
}

// Every pixel a copy can light is in exactly one of its boxes, the boxes lie
// in the picture, and after the step the region holds every lit pixel. Boxes
// cost nothing here, so every copy is cut into as many bands as it has room for.
TEST(LitRegion, BoxesAndNextRegionHoldEveryPixelACopyCanLight)
{
    for (const SetCase& set : Sets()) {
        SCOPED_TRACE(set.name);
        LitRegion lit(set.size, 0.0);
        for (int step = 0; step < 8; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            std::vector<std::vector<int>> litBy(set.size, std::vector<int>(set.size, 0));
            for (const Matrix& map : set.maps) {
                const std::vector<PixelBox> boxes = lit.CopyBoxes(map);
                for (const PixelBox& b : boxes) {
                    ASSERT_GT(b.width, 0);
                    ASSERT_GT(b.height, 0);
                    ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= set.size && b.y + b.height <= set.size);
                }
                for (int y = 0; y < set.size; ++y)
                    for (int x = 0; x < set.size; ++x) {
                        const int holding = BoxesHolding(boxes, x, y);
                        ASSERT_LE(holding, 1) << "boxes overlap at " << x << ", " << y;
                        if (CanLight(lit, map, x, y)) {
                            ASSERT_EQ(holding, 1) << "pixel " << x << ", " << y << " left out";
                            litBy[y][x] = 1;
                        }
                    }
            }
            lit.Step(set.maps);
            ASSERT_LE(static_cast<int>(lit.Polygon().size()), LitRegion::kMaxCorners);
            for (int y = 0; y < set.size; ++y) {
                for (int x = 0; x < set.size; ++x) {
                    if (litBy[y][x]) {
                        ASSERT_TRUE(Inside(lit.Polygon(), x + 0.5, y + 0.5)) << "pixel " << x << ", " << y;
                    }
                }
            }
        }
    }
}

// Contracting maps draw the region in to their attractor: here the point
// (0.5, 0.5), which every copy then fills with one small box.
TEST(LitRegion, ClosesInOnTheAttractor)
{
    LitRegion lit(2048);
    const std::vector<Matrix> maps{Place(0.5, 0.5, 0, 0.25, 0.25)};
    EXPECT_EQ(lit.CopyBoxes(maps[0]).size(), 1u);
    for (int step = 0; step < 30; ++step)
        lit.Step(maps);
    for (const Vec2& p : lit.Polygon()) {
        EXPECT_NEAR(p.x, 1024.0, 12.0);
        EXPECT_NEAR(p.y, 1024.0, 12.0);
    }
    const std::vector<PixelBox> boxes = lit.CopyBoxes(maps[0]);
    ASSERT_FALSE(boxes.empty());
    for (const PixelBox& b : boxes)
        EXPECT_LT(b.width * b.height, 24 * 24);
}

// A box costs a scissor change: a copy too small to pay for one is drawn
// whole (one box, the whole picture), however small the region; a large
// copy of a small region is clipped.
TEST(LitRegion, ClipsOnlyWhereItPays)
{
    LitRegion lit(2048);
    const std::vector<Matrix> maps{Place(0.5, 0.5, 0, 0.25, 0.25)};
    for (int step = 0; step < 30; ++step)
        lit.Step(maps);
    const std::vector<PixelBox> whole = lit.Whole();
    const std::vector<PixelBox> tiny = lit.CopyBoxes(Place(0.03, 0.03, 0, 0.4, 0.4));
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_EQ(tiny[0].width, 2048);
    EXPECT_EQ(tiny[0].height, 2048);
    const std::vector<PixelBox> large = lit.CopyBoxes(Place(0.9, 0.9, 0, 0.05, 0.05));
    ASSERT_FALSE(large.empty());
    EXPECT_LT(large[0].width, 100);
}

// A map that is not finite could light anything: its copy is drawn whole and
// the next region is the whole picture. An empty region lights nothing.
TEST(LitRegion, NonFiniteMapLightsEverything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {nan, inf, -inf}) {
        LitRegion lit(256);
        const Matrix shrink = Place(0.5, 0.5, 0, 0.25, 0.25);
        for (int step = 0; step < 20; ++step)
            lit.Step({shrink});
        Matrix broken = shrink;
        broken[0][1] = bad;
        const std::vector<PixelBox> boxes = lit.CopyBoxes(broken);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].width, 256);
        lit.Step({shrink, broken});
        EXPECT_TRUE(Inside(lit.Polygon(), 0.5, 0.5));
        EXPECT_TRUE(Inside(lit.Polygon(), 255.5, 255.5));
    }
    LitRegion lit(256);
    lit.Step({Place(0.5, 0.5, 0, 2.0, 2.0)}); // everything leaves the picture
    EXPECT_TRUE(lit.Polygon().empty());
    EXPECT_TRUE(lit.CopyBoxes(Place(0.9, 0.9, 0, 0.0, 0.0)).empty());
    lit.LightAll();
    EXPECT_TRUE(Inside(lit.Polygon(), 128.0, 128.0));
}

} // namespace
