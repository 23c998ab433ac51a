// Pictures larger than the classic 512: line widths scale with the picture,
// a 1024 picture shows what the 512 one shows, and the panel presents any
// picture either pixel for pixel or smoothly reduced.
#include "gl_test_context.h"

#include "render/GL.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/PictureBuffer.h"
#include "render/PicturePresenter.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};
const Pixel kGrey{128, 128, 128};

class PictureSizeTest : public GLTest {
protected:
    // Makes the context's picture `size` pixels a side, bound, with the
    // viewport over it, as the panel does when the size changes.
    void UseSize(int size)
    {
        ASSERT_TRUE(context.picture().Create(size));
        context.picture().Bind();
        glViewport(0, 0, size, size);
        settings.size = size;
    }

    // A frame whose x axis runs along the picture's row edge y = size / 4.
    static TFrame AxisFrame(bool selected)
    {
        TFrame f;
        f.col = {0.0, 0.0, 1.0};
        f.trans = Placement(0.25, 0.25, 0.0, 0.25, 0.25);
        f.selected = selected;
        return f;
    }
};

// The rows of column x, from `from` up, that are not `background`, split
// into the black ones and the others.
struct LineRows {
    int black = 0;
    int coloured = 0;
};

LineRows CountLine(const Picture& p, int x, int from, int to, const Pixel& background)
{
    LineRows rows;
    for (int y = from; y < to; ++y) {
        const Pixel c = p.at(x, y);
        if (SameColour(c, background, 8))
            continue;
        if (SameColour(c, kBlack, 8))
            ++rows.black;
        else
            ++rows.coloured;
    }
    return rows;
}

TEST_F(PictureSizeTest, OutlineWidthsScaleWithThePicture)
{
    struct Case {
        int size;
        bool selected;
        int under; // rows of the line and its black under-line together
        int line;  // rows of the coloured line
    } cases[] = {
        {512, false, 4, 2}, {512, true, 6, 4},     {1024, false, 8, 4},
        {1024, true, 12, 8}, {2048, false, 16, 8}, {2048, true, 24, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.selected ? " selected" : " unselected"));
        UseSize(c.size);
        ClearTo(kGrey);
        DrawFrameOutline(AxisFrame(c.selected), false, true, 0, settings.PixelScale());
        const Picture p = ReadPicture(c.size);
        const int axis = c.size / 4;
        const LineRows rows = CountLine(p, c.size * 3 / 8, axis - c.size / 16, axis + c.size / 16, kGrey);
        EXPECT_EQ(rows.black + rows.coloured, c.under);
        EXPECT_EQ(rows.coloured, c.line);
    }
}

// The random walk's picture at a resolution of 1024 carries outlines of the
// same scale as the image-based picture of that size.
TEST_F(PictureSizeTest, WalkOutlinesScaleWithItsResolution)
{
    const int size = 1024;
    UseSize(size);
    UseMaps(model, {});
    model.frames[0].trans = Placement(0.25, 0.25, 0.0, 0.25, 0.25);
    DeriveMaps(model);
    const std::vector<std::uint8_t> white(std::size_t(3) * size * size, 255);
    DrawWalkPicture(model, white, size);
    ReleaseWalkPicture();
    const Picture p = ReadPicture(size);
    const LineRows rows = CountLine(p, size * 3 / 8, size / 4 - 64, size / 4 + 64, kWhite);
    EXPECT_EQ(rows.black + rows.coloured, 8);
    EXPECT_EQ(rows.coloured, 4);
}

// The same number of steps of the default set at 512 and at 1024: the large
// picture, averaged over 2 x 2 blocks, is the small one (the filtering of
// the copies and the rasterising of edges differ by a pixel here and there).
TEST_F(PictureSizeTest, DefaultSetAt1024ReducedIsThePictureAt512)
{
    constexpr int kSteps = 12;
    const Model start = model;
    ImageRenderer renderer;
    const auto run = [&](int size) {
        UseSize(size);
        model = start;
        MarkChanged(model);
        RefillPicture(RefillKind::Refill, model, settings);
        for (int i = 0; i < kSteps; ++i)
            renderer.Redraw(model, settings);
        return ReadPicture(size);
    };
    const Picture small = run(512);
    const Picture large = run(1024);
    renderer.Release();

    double sum = 0.0;
    int far = 0;
    std::vector<double> blockDiff(16 * 16, 0.0); // 32 x 32 pixel blocks of the small picture
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int reduced = (large.at(2 * x, 2 * y)[c] + large.at(2 * x + 1, 2 * y)[c] +
                                     large.at(2 * x, 2 * y + 1)[c] + large.at(2 * x + 1, 2 * y + 1)[c] + 2) / 4;
                const int d = reduced - small.at(x, y)[c];
                sum += std::abs(d);
                far += std::abs(d) > 64;
                blockDiff[(y / 32) * 16 + x / 32] += d;
            }
        }
    }
    const double pixels = 512.0 * 512.0 * 3.0;
    EXPECT_LT(sum / pixels, 4.0) << "mean difference per channel";
    EXPECT_LT(far / pixels, 0.01) << "share of values more than 64 apart";
    // No region is brighter or darker as a whole.
    for (double d : blockDiff)
        EXPECT_LT(std::abs(d) / (32.0 * 32.0 * 3.0), 6.0);
    // And the picture is no blank: the attractor lights a fair part of it.
    int lit = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            lit += small.at(x, y) != kBlack;
    EXPECT_GT(lit, 512 * 512 / 20);
}

TEST(ShownPictureSquare, OneToOneWhenItFitsElseTheLargestSquare)
{
    struct Case {
        int picture, width, height, zoom;
        ShownSquare shown;
    } cases[] = {
        {512, 512, 512, 1, {0, 0, 512}},        // the classic view: the whole panel
        {1024, 1024, 1024, 2, {0, 0, 1024}},    // following the window at ratio 2
        {512, 1024, 1024, 1, {256, 256, 512}},  // smaller: centred, pixel for pixel
        {512, 700, 600, 1, {94, 44, 512}},
        {512, 1024, 1024, 2, {0, 0, 1024}},     // ratio 2: the classic picture as it always was
        {512, 1100, 1000, 2, {294, 244, 512}},
        {768, 1200, 1200, 2, {216, 216, 768}},  // twice would not fit: pixel for pixel
        {2048, 900, 900, 1, {0, 0, 900}},       // larger: reduced to the panel
        {2048, 900, 800, 2, {50, 0, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownPictureSquare(c.picture, c.width, c.height, c.zoom), c.shown)
            << c.picture << " in " << c.width << " x " << c.height << " at zoom " << c.zoom;
}

class PresenterTest : public PictureSizeTest {
protected:
    void TearDown() override
    {
        presenter.Release();
        target.Destroy();
    }

    Picture Present(int width, const std::array<float, 3>& background)
    {
        EXPECT_TRUE(target.Create(width));
        presenter.Present(context.picture(), target.framebuffer(), width, width, background);
        target.Bind();
        Picture shown = ReadPicture(width);
        context.picture().Bind();
        return shown;
    }

    PicturePresenter presenter;
    PictureBuffer target;
};

TEST_F(PresenterTest, APictureThatFitsIsShownPixelForPixelInTheMiddle)
{
    ClearTo(kBlack);
    FillRect(0.0, 0.0, 0.5, 0.25, kWhite);
    const Picture picture = ReadPicture(kSize);
    const Picture shown = Present(600, {0.5f, 0.5f, 0.5f});
    int wrong = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 600; ++x) {
            const bool inside = x >= 44 && x < 556 && y >= 44 && y < 556;
            const Pixel want = inside ? picture.at(x - 44, y - 44) : kGrey;
            wrong += !SameColour(shown.at(x, y), want, 1);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A one-pixel line of a 2048 picture shown in 500 pixels: a single linear
// scaling would sample only every fourth column and could miss it; the
// halving keeps a trace of every column.
TEST_F(PresenterTest, ALargerPictureIsReducedWithoutLosingThinLines)
{
    UseSize(2048);
    for (int column : {1001, 1002, 1003, 1004}) {
        SCOPED_TRACE(column);
        ClearTo(kBlack);
        glEnable(GL_SCISSOR_TEST);
        glScissor(column, 0, 1, 2048);
        ClearTo(kWhite);
        glDisable(GL_SCISSOR_TEST);
        const Picture shown = Present(500, {0.0f, 0.0f, 1.0f});
        int brightest = 0;
        for (int x = 0; x < 500; ++x)
            brightest = std::max(brightest, shown.at(x, 250)[0]);
        EXPECT_GE(brightest, 20) << "the line has vanished";
        EXPECT_LE(brightest, 128) << "the line is not averaged with its neighbours";
        EXPECT_TRUE(SameColour(shown.at(0, 0), kBlack)) << "the reduced picture fills the target";
    }
}

} // namespace
