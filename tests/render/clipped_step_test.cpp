// Clipped steps (ImageRenderer::StepClipped) against the cached scene's
// redraws: the same picture and the same texture to the last bit, step after
// step, for sets that clip (the default set, a fitted fern with a mirrored
// map), sets that make the one-pass shader or the classic several draws do
// the work, copies that grow out of the picture or collapse to a line, the
// rotation animation, the condensation set (not clipped), and many small
// maps (none clipped: the cached scene draws them).
#include "gl_test_context.h"

#include "render/GL.h"
#include "render/ImageRenderer.h"
#include "render/Refill.h"

#include <functional>
#include <string>

namespace {

struct ClipCase {
    std::string name;
    int size;
    std::function<void(Model&, Generator&, RenderSettings&, ImageRenderer&)> setUp;
};

void ManySmallMaps(Model& model, Generator& gen)
{
    std::vector<MapDef> maps;
    for (int i = 0; i < 60; ++i) {
        const double s = 0.02 + gen.Random(400) / 10000.0;
        maps.push_back({{1.0, 1.0, 1.0},
                        Placement(s, s, gen.Random(360), gen.Random(700) / 1000.0 + 0.1, gen.Random(700) / 1000.0 + 0.1)});
    }
    UseMaps(model, maps);
}

std::vector<ClipCase> Cases()
{
    const auto defaultSet = [](Model& m, Generator& g, RenderSettings&, ImageRenderer&) { InitDefaultSet(m, g); };
    return {
        {"default set with outlines", 1000, defaultSet},
        {"default set, classic size", 512, defaultSet},
        {"fern, mirrored leaflet", 700,
         [](Model& m, Generator&, RenderSettings&, ImageRenderer&) {
             UseMaps(m, {{{0.6, 0.6, 0.6}, Placement(0.02, 0.2, 0, 0.49, 0.0)},
                         {{0.9, 0.9, 0.9}, Placement(0.85, 0.85, -3, 0.08, 0.16)},
                         {{0.5, 0.5, 0.5}, Placement(0.32, 0.3, 50, 0.5, 0.05)},
                         {{0.5, 0.5, 0.5}, Placement(-0.3, 0.34, -45, 0.55, 0.1)}});
             m.showframes = false;
         }},
        {"brightness 1e9 (one pass)", 600,
         [](Model& m, Generator& g, RenderSettings&, ImageRenderer&) {
             InitDefaultSet(m, g);
             m.brightness = 1e9;
         }},
        {"brightness 3.5, classic several draws", 600,
         [](Model& m, Generator& g, RenderSettings&, ImageRenderer& r) {
             InitDefaultSet(m, g);
             m.brightness = 3.5;
             r.drawCopiesOneByOne = true;
         }},
        {"growing, flat and outside copies", 640,
         [](Model& m, Generator&, RenderSettings&, ImageRenderer&) {
             UseMaps(m, {{{0.3, 0.3, 0.3}, Placement(1.4, 1.3, 15, -0.1, -0.2)},
                         {{1.0, 1.0, 1.0}, Placement(0.5, 0.0, 30, 0.3, 0.3)},
                         {{1.0, 0.5, 0.2}, Placement(0.6, 0.6, 120, 0.7, 0.2)},
                         {{1.0, 1.0, 1.0}, Placement(0.5, 0.5, 0, 1.2, 0.2)}});
         }},
        {"rotation animation", 800,
         [](Model& m, Generator& g, RenderSettings&, ImageRenderer&) {
             InitDefaultSet(m, g);
             m.rotanim = true;
         }},
        {"condensation set", 600,
         [](Model& m, Generator& g, RenderSettings& s, ImageRenderer&) {
             InitDefaultSet(m, g);
             s.showCondensation = true;
         }},
        {"sixty small maps", 512, [](Model& m, Generator& g, RenderSettings&, ImageRenderer&) { ManySmallMaps(m, g); }},
    };
}

class ClippedStepTest : public GLTest {
protected:
    void UseSize(int size)
    {
        ASSERT_TRUE(context.picture().Create(size));
        context.picture().Bind();
        glViewport(0, 0, size, size);
        settings.size = size;
    }
};

TEST_F(ClippedStepTest, SamePictureAsTheCachedScene)
{
    constexpr int kSteps = 14;
    for (const ClipCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        UseSize(c.size);
        Generator setGen;
        Model start;
        RenderSettings startSettings = settings;
        ImageRenderer redrawn, clipped;
        c.setUp(start, setGen, startSettings, redrawn);
        c.setUp(start, setGen, startSettings, clipped);

        Model model = start;
        RefillPicture(RefillKind::Refill, model, startSettings);
        std::vector<Picture> pictures;
        for (int step = 1; step <= kSteps; ++step) {
            redrawn.Redraw(model, startSettings);
            if (step == 3 || step == kSteps)
                pictures.push_back(ReadPicture(c.size));
        }
        const Picture texture = ReadTexture();
        redrawn.Release();

        model = start;
        LitRegion lit(c.size);
        RefillPicture(RefillKind::Refill, model, startSettings);
        std::size_t next = 0;
        for (int step = 1; step <= kSteps; ++step) {
            clipped.StepClipped(model, startSettings, lit);
            if (step == 3 || step == kSteps) {
                SCOPED_TRACE("step " + std::to_string(step));
                EXPECT_TRUE(ReadPicture(c.size).rgb == pictures[next++].rgb);
            }
        }
        EXPECT_TRUE(ReadTexture().rgb == texture.rgb);
        clipped.Release();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The clipped step leaves the scissor test as it found it, and the region
// follows the picture: after a refill the whole picture is lit again.
TEST_F(ClippedStepTest, LeavesScissorOffAndRegionFollowsTheSteps)
{
    InitDefaultSet(model, gen);
    model.showframes = false;
    ImageRenderer renderer;
    LitRegion lit(kSize);
    RefillPicture(RefillKind::Refill, model, settings);
    for (int step = 0; step < 20; ++step)
        renderer.StepClipped(model, settings, lit);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // Every lit texel's centre lies in the region.
    const Picture texture = ReadTexture();
    int outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (texture.at(x, y) != Pixel{0, 0, 0}) {
                bool inside = true;
                const std::vector<Vec2>& p = lit.Polygon();
                for (std::size_t i = 0; i < p.size(); ++i) {
                    const Vec2& a = p[i];
                    const Vec2& b = p[(i + 1) % p.size()];
                    if ((b.x - a.x) * (y + 0.5 - a.y) - (b.y - a.y) * (x + 0.5 - a.x) < 0)
                        inside = false;
                }
                outside += !inside;
            }
    EXPECT_EQ(outside, 0);
    // The region is well inside the picture by now (the attractor's hull).
    double area = 0.0;
    const std::vector<Vec2>& p = lit.Polygon();
    for (std::size_t i = 0; i < p.size(); ++i)
        area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    EXPECT_LT(area / 2.0, 0.6 * kSize * kSize);
    renderer.Release();
}

} // namespace
