#include "gl_test_context.h"
#include "reference_step.h"

#include "render/GL.h"
#include "render/ImageRenderer.h"
#include "render/Refill.h"
#include "render/SourceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};

class ImageRendererTest : public GLTest {
protected:
    void Step() { renderer.Redraw(model, settings); }

    ImageRenderer renderer;
};

// Two maps halve the unit square: A turns it by 90° into the upper-left
// quadrant, B moves it into the lower-right one. The source is white only on
// s in [0, 0.5], t in [0, 0.25], so a copy that is mirrored, upside down or
// has s and t exchanged lights a different place.
TEST_F(ImageRendererTest, OneStepPlacesTurnsAndTintsEachCopy)
{
    UseMaps(model, {{{1.0, 0.0, 1.0}, Placement(0.5, 0.5, 90.0, 0.5, 0.5)},
                    {{0.0, 1.0, 1.0}, Placement(0.5, 0.5, 0.0, 0.5, 0.0)}});
    // Each map's area is 0.25: brightness 0.25 gives weight 1 where a map has
    // its channel alone and 0.5 in blue, which both share.
    model.brightness = 0.25;
    model.showframes = false;
    SetPicture(kBlack, [] { FillRect(0.0, 0.0, 0.5, 0.25, kWhite); });

    Step();

    const Picture p = ReadPicture(kSize);
    struct Case {
        const char* what;
        double x, y;
        Pixel colour;
    } cases[] = {
        {"A's copy of the white strip", 0.44, 0.62, {255, 0, 128}},
        {"A: where s and t exchanged would put it", 0.30, 0.55, kBlack},
        {"A: where upside down would put it", 0.06, 0.62, kBlack},
        {"A: where unturned would put it", 0.62 - 0.5 + 0.0, 0.56, kBlack},
        {"B's copy of the white strip", 0.62, 0.06, {0, 255, 128}},
        {"B: rest of its frame", 0.62, 0.30, kBlack},
        {"source strip itself, under no copy", 0.25, 0.12, kBlack},
        {"outside every frame", 0.75, 0.75, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameColour(p.atModel(c.x, c.y), c.colour));
    }
    // Edges of A's strip x in [0.375, 0.5], y in [0.5, 0.75], to the pixel
    // (filtering softens only the pixel on the edge).
    EXPECT_TRUE(SameColour(p.at(190, 320), kBlack));
    EXPECT_TRUE(SameColour(p.at(194, 320), {255, 0, 128}));
    EXPECT_TRUE(SameColour(p.at(254, 320), {255, 0, 128}));
    EXPECT_TRUE(SameColour(p.at(258, 320), kBlack));
    EXPECT_TRUE(SameColour(p.at(220, 258), {255, 0, 128}));
    EXPECT_TRUE(SameColour(p.at(220, 254), kBlack));

    // The step ends with the copy: the texture now holds the new picture.
    EXPECT_EQ(ReadTexture().rgb, p.rgb);
}

// The draws of one copy on a texture of one grey level, read in the middle of
// the copy (away from the texture's border).
TEST_F(ImageRendererTest, WeightSplitDrawsAddUpWithSaturation)
{
    struct Case {
        const char* what;
        int texel;
        RGB w;
        Pixel expected;
    } cases[] = {
        {"(2.5, 0.3, 0): three draws", 51, {2.5, 0.3, 0.0}, {128, 15, 0}},
        {"weight 1: the texel", 200, {1.0, 1.0, 1.0}, {200, 200, 200}},
        {"no weight: not drawn", 200, {0.0, 0.0, 0.0}, kBlack},
        {"negative channel clamped", 200, {-1.0, 0.5, 0.0}, {0, 100, 0}},
        {"weight 255 saturates a texel of 1/255", 1, {255.0, 0.0, 0.0}, {255, 0, 0}},
        {"a huge weight is bounded and saturates", 1, {1e12, 1e12, 0.0}, {255, 255, 0}},
        {"a weight of 254 does not saturate 1/255", 1, {254.0, 0.0, 0.0}, {254, 0, 0}},
    };
    const Trans copy = Placement(0.5, 0.5, 0.0, 0.25, 0.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPicture({c.texel, c.texel, c.texel}, [] {});
        ClearTo(kBlack);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        DrawWeightedCopy(copy.m, c.w);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        const Picture p = ReadPicture(kSize);
        EXPECT_TRUE(SameColour(p.atModel(0.5, 0.5), c.expected));
        EXPECT_TRUE(SameColour(p.atModel(0.1, 0.1), kBlack)); // outside the copy
    }
}

// Whatever brightness is typed, one step stays bounded and the picture is
// what the largest useful weight gives.
TEST_F(ImageRendererTest, HugeBrightnessGivesASaturatedStep)
{
    UseMaps(model, {{{1.0, 1.0, 1.0}, Placement(0.5, 0.5, 0.0, 0.25, 0.25)}});
    model.showframes = false;
    model.brightness = 1e300;
    SetPicture({1, 1, 1}, [] {});
    Step();
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.atModel(0.5, 0.5), kWhite));
    EXPECT_TRUE(SameColour(p.atModel(0.1, 0.1), kBlack));
}

// Several steps of the default set, each held against the CPU computation of
// the same operator applied to the picture GL started from.
TEST_F(ImageRendererTest, DefaultSetStepsMatchCpuOperator)
{
    model.showframes = false;
    RefillPicture(RefillKind::SeedCircle, model, settings);
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const Picture before = ReadTexture();
        Step();
        const Picture after = ReadPicture(kSize);
        const ReferencePicture ref = ReferenceStep(before, model);

        int worst = 0;
        long far = 0;
        long lit = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::size_t k = static_cast<std::size_t>(y) * kSize + x;
                if (ref.ambiguous[k])
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const int expected = static_cast<int>(std::lround(255.0f * ref.rgb[3 * k + c]));
                    const int diff = std::abs(after.rgb[3 * k + c] - expected);
                    worst = std::max(worst, diff);
                    far += diff > 2 ? 1 : 0;
                    lit += expected > 0 ? 1 : 0;
                }
            }
        }
        // GL filters with a few bits of sub-texel precision and rounds each
        // draw to 8 bits before adding: a couple of levels, no more.
        EXPECT_LE(worst, 3);
        EXPECT_EQ(far, 0);
        EXPECT_GT(lit, 1000); // the comparison saw a picture, not black on black
    }
}

// At start nothing has been copied into the texture; GL then draws as if
// texturing were off, so the first step fills each parallelogram with its
// weight colour, as a step from a white picture would.
TEST_F(ImageRendererTest, FirstStepWithEmptyTextureFillsTheCopies)
{
    UseMaps(model, {{{1.0, 0.5, 0.0}, Placement(0.5, 0.5, 0.0, 0.0, 0.0)}});
    model.showframes = false;
    model.brightness = 0.25; // weight (1, 1, 0)
    Step();
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.atModel(0.25, 0.25), {255, 255, 0}));
    EXPECT_TRUE(SameColour(p.atModel(0.75, 0.75), kBlack));
}

// Only the base frame: a pass draws nothing and makes no copy, so the
// texture keeps its picture while the panel shows black and the outline.
TEST_F(ImageRendererTest, NoMapsMakesNoCopyAndKeepsTheTexture)
{
    model.nframes = 1;
    MarkChanged(model);
    RefillPicture(RefillKind::Refill, model, settings);
    Step();
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.atModel(0.25, 0.25), kBlack));
    EXPECT_TRUE(SameColour(p.atModel(0.7, 0.5), {255, 255, 0})); // base frame's x axis
    const Picture texture = ReadTexture();
    EXPECT_EQ(texture.size, kSize);
    EXPECT_TRUE(SameColour(texture.atModel(0.25, 0.25), kWhite));
    EXPECT_TRUE(SameColour(texture.atModel(0.7, 0.5), kWhite));
}

// The scene holds the colours computed when it was built: a brightness set
// without MarkChanged has no effect until the next rebuild.
TEST_F(ImageRendererTest, SceneIsRebuiltOnlyWhenChanged)
{
    UseMaps(model, {{{1.0, 1.0, 1.0}, Placement(0.5, 0.5, 0.0, 0.25, 0.25)}});
    model.showframes = false;
    model.brightness = 0.125; // weight 0.5
    RefillPicture(RefillKind::Refill, model, settings);
    Step();
    EXPECT_FALSE(model.changed);
    EXPECT_TRUE(SameColour(ReadPicture(kSize).atModel(0.5, 0.5), {128, 128, 128}));

    model.brightness = 0.25;
    RefillPicture(RefillKind::Refill, model, settings);
    Step();
    EXPECT_TRUE(SameColour(ReadPicture(kSize).atModel(0.5, 0.5), {128, 128, 128}));

    MarkChanged(model);
    RefillPicture(RefillKind::Refill, model, settings);
    Step();
    EXPECT_TRUE(SameColour(ReadPicture(kSize).atModel(0.5, 0.5), kWhite));
}

TEST_F(ImageRendererTest, RotationAnimationTurnsAndRebuildsEveryRedraw)
{
    model.rotanim = true;
    Step();
    const Matrix first = model.frames[1].map;
    EXPECT_FALSE(model.changed);
    Step();
    EXPECT_NE(model.frames[1].map, first);
    EXPECT_FALSE(model.changed);
}

// The collage: list 34 loads the source picture; every frame shows it
// upright (its first row at the frame's top) in grey 0.5 for the base, 1.0
// for a selected map and 0.7 for the others. No step is made.
TEST_F(ImageRendererTest, CollageShowsTheSourcePictureInEveryFrame)
{
    UseMaps(model, {{{1.0, 1.0, 1.0}, Placement(0.25, 0.25, 0.0, 0.0, 0.0)},
                    {{1.0, 1.0, 1.0}, Placement(0.25, 0.25, 0.0, 0.5, 0.0)}});
    model.frames[0].trans = Placement(0.25, 0.25, 0.0, 0.5, 0.5);
    DeriveMaps(model);
    model.frames[2].selected = true;
    model.showframes = false;
    settings.collage = true;

    // First two rows (the picture's top) white, the other two black.
    std::vector<std::uint8_t> texels(4 * 4 * 4, 0);
    for (int i = 0; i < 4 * 2 * 4; ++i)
        texels[i] = 255;
    int asked = 0;
    renderer.ensureSourcePicture = [&] {
        if (asked++ == 0)
            MakeSourceList(texels.data(), 4, 4, 4, 4);
    };
    Step();
    EXPECT_EQ(asked, 1);

    const Picture p = ReadPicture(kSize);
    struct Case {
        const char* what;
        double x0, y0; // the frame's origin corner
        int grey;
    } cases[] = {{"base", 0.5, 0.5, 128}, {"map", 0.0, 0.0, 179}, {"selected map", 0.5, 0.0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frame-local heights 0.625 and 0.375 sample texel rows 1 and 2 (to
        // within half a pixel, hence the tolerance).
        EXPECT_TRUE(SameColour(p.atModel(c.x0 + 0.125, c.y0 + 0.625 * 0.25), {c.grey, c.grey, c.grey}, 6));
        EXPECT_TRUE(SameColour(p.atModel(c.x0 + 0.125, c.y0 + 0.375 * 0.25), kBlack, 6));
    }
    EXPECT_TRUE(SameColour(p.atModel(0.1, 0.6), kBlack));
}

// A source picture narrower than its texture scales the texture matrix; the
// step's copy makes texture coordinates cover the whole copied picture again.
TEST_F(ImageRendererTest, StepCopyRestoresTheWholeTexture)
{
    std::vector<std::uint8_t> texels(4 * 4 * 4, 255);
    MakeSourceList(texels.data(), 4, 4, 2, 4);
    glCallList(kSourceList);
    Step();
    GLdouble m[16] = {};
    glGetDoublev(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[0], 1.0);
    EXPECT_EQ(m[5], 1.0);
}

TEST_F(ImageRendererTest, DefaultSetConvergesFromRefill)
{
    RefillPicture(RefillKind::Refill, model, settings);
    model.showframes = false;
    for (int i = 0; i < 60; ++i)
        Step();
    const Picture converged = ReadPicture(kSize);
    Step();
    const Picture next = ReadPicture(kSize);
    int worst = 0;
    for (std::size_t k = 0; k < next.rgb.size(); ++k)
        worst = std::max(worst, std::abs(next.rgb[k] - converged.rgb[k]));
    EXPECT_LE(worst, 8) << "not converged after 60 steps";
    // Lit around the attractor point, dark in the corners of the panel.
    EXPECT_GT(converged.atModel(model.fixpoint.x, model.fixpoint.y)[0], 60);
    for (const auto& corner : {std::pair{0.02, 0.02}, {0.98, 0.02}, {0.02, 0.98}, {0.98, 0.98}})
        EXPECT_TRUE(SameColour(converged.atModel(corner.first, corner.second), kBlack));

    // IFS_PICTURE_DIR=dir keeps the converged attractor with its frames for a look.
    if (const char* dir = std::getenv("IFS_PICTURE_DIR")) {
        model.showframes = true;
        MarkChanged(model);
        Step();
        EXPECT_TRUE(WritePPM(ReadPicture(kSize), std::string(dir) + "/default-attractor.ppm"));
    }
}

} // namespace
