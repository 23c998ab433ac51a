// The random walk's picture on the panel (display list 33): where it lands in
// each projection, the outlines on top, the GL state it leaves, and whole
// walks that count nothing.
#include "gl_test_context.h"

#include "model/RandomWalk.h"
#include "render/GL.h"
#include "render/Overlays.h"
#include "render/Projection.h"
#include "render/WalkPicture.h"

#include <cstdint>
#include <vector>

namespace {

const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};
const Pixel kYellow{255, 255, 0};
const Pixel kGrey08{204, 204, 204};

// Pixel (x, y) of a test picture: every channel different and varying, so a
// flipped row order, swapped channels or a wrong row stride all show.
Pixel PatternPixel(int x, int y)
{
    return {x & 255, y & 255, (3 * x + 7 * y) & 255};
}

std::vector<std::uint8_t> Pattern(int resolution)
{
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < resolution; ++y) {
        for (int x = 0; x < resolution; ++x) {
            for (int c : PatternPixel(x, y))
                rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return rgb;
}

// Counts the panel pixels that differ from `expected(x, y)` and names the first.
template <class Expected>
::testing::AssertionResult PanelMatches(const Picture& p, Expected expected)
{
    int wrong = 0;
    std::string first;
    for (int y = 0; y < p.size; ++y) {
        for (int x = 0; x < p.size; ++x) {
            const Pixel want = expected(x, y);
            if (p.at(x, y) == want)
                continue;
            if (wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << first;
}

class WalkPictureTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        model.showframes = false;
    }
};

TEST_F(WalkPictureTest, CoversTheUnitSquarePanelPixelForPixel)
{
    ClearTo(kWhite);
    DrawWalkPicture(model, Pattern(kSize), kSize);
    EXPECT_TRUE(PanelMatches(ReadPicture(kSize), PatternPixel));
}

TEST_F(WalkPictureTest, JuliaProjectionPutsItsLowerLeftQuarterOnTheUpperRightQuarter)
{
    const Pixel kBefore{10, 20, 30};
    JuliaProjection();
    ClearTo(kBefore);
    DrawWalkPicture(model, Pattern(kSize), kSize);
    const int h = kSize / 2;
    EXPECT_TRUE(PanelMatches(ReadPicture(kSize), [h, kBefore](int x, int y) {
        // The rest of the picture is clipped; the other quarters keep what they held.
        return x >= h && y >= h ? PatternPixel(x - h, y - h) : kBefore;
    }));
}

TEST_F(WalkPictureTest, UnitSquareProjectionAfterJuliaAnchorsAtTheCornerAgain)
{
    JuliaProjection();
    UnitSquareProjection();
    ClearTo(kWhite);
    DrawWalkPicture(model, Pattern(kSize), kSize);
    EXPECT_TRUE(PanelMatches(ReadPicture(kSize), PatternPixel));
}

// The outlines are drawn over the picture through the same projection: in the
// Julia projection the unit square shrinks to the quarter that starts at the
// panel's centre (model point v lands on pixel 256 + 128 v).
TEST_F(WalkPictureTest, OutlinesLieOnThePictureInTheCurrentProjection)
{
    UseMaps(model, {{{1.0, 1.0, 1.0}, Placement(0.5, 0.5, 0.0, 0.25, 0.5)}});
    model.showframes = true;
    struct Case {
        const char* what;
        void (*projection)();
        int baseAxisRow;    // the base frame's x axis: model y = 0
        int mapAxisRow;     // the map's x axis: model y = 0.5, x 0.25 .. 0.75
        int mapAxisFrom, mapAxisTo;
    } cases[] = {
        {"unit square", UnitSquareProjection, 0, 256, 128, 384},
        {"Julia", JuliaProjection, 256, 320, 288, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.projection();
        // Black behind too: in the Julia projection the under-lines reach
        // past the quarter the picture covers.
        ClearTo(kBlack);
        const std::vector<std::uint8_t> black(std::size_t(3) * kSize * kSize, 0);
        DrawWalkPicture(model, black, kSize);
        const Picture p = ReadPicture(kSize);

        // A 2-pixel coloured line on its axis, over the picture.
        const int mid = (c.mapAxisFrom + c.mapAxisTo) / 2;
        EXPECT_TRUE(SameColour(p.at(mid, c.mapAxisRow), kGrey08));
        EXPECT_TRUE(SameColour(p.at(mid, c.mapAxisRow - 1), kGrey08));
        EXPECT_TRUE(SameColour(p.at(c.mapAxisTo + 8, c.mapAxisRow), kBlack)) << "beyond the axis' end";
        EXPECT_TRUE(SameColour(p.at(mid + 20, c.baseAxisRow), kYellow));

        // Exactly the outlines, drawn alone on black in the same projection.
        ClearTo(kBlack);
        DrawFrameOutlines(model);
        const Picture outlines = ReadPicture(kSize);
        EXPECT_TRUE(PanelMatches(p, [&outlines](int x, int y) { return outlines.at(x, y); }));
    }
}

TEST_F(WalkPictureTest, LeavesTexturingAndBlendingOffAndThePixelStoreAsItWas)
{
    // A picture of 5 x 5: rows of 15 bytes, which the default unpack
    // alignment of 4 (or the 8 set here) would misread.
    constexpr int kSide = 5;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    ClearTo(kWhite);
    DrawWalkPicture(model, Pattern(kSide), kSide);

    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(PanelMatches(p, [](int x, int y) {
        return x < kSide && y < kSide ? PatternPixel(x, y) : kWhite;
    }));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    EXPECT_TRUE(glIsList(kWalkList));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    ReleaseWalkPicture();
    EXPECT_FALSE(glIsList(kWalkList));
}

// ---- Whole walks -------------------------------------------------------------------

// A map that sends every point to (0.125, 0.375): every counted point hits
// pixel (64, 192), and the grey lands there in the unit-square projection
// and on (256 + 64, 256 + 192) in the Julia projection.
TEST_F(WalkPictureTest, AWalkShowsItsGreyAtItsPixel)
{
    UseMaps(model, {{{1.0, 1.0, 1.0}, Placement(0.0, 0.0, 0.0, 0.125, 0.375)}});
    model.showframes = false;
    struct Case {
        const char* what;
        void (*projection)();
        int x, y;
    } cases[] = {
        {"unit square", UnitSquareProjection, 64, 192},
        {"Julia", JuliaProjection, 320, 448},
    };
    RandomWalk walk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.projection();
        ClearTo(kBlack);
        EXPECT_EQ(walk.Run(model, gen, 1000), 1000);
        EXPECT_EQ(walk.ToGrey(1000), 980u); // the first 20 points are not counted
        DrawWalkPicture(model, walk.Pixels(), walk.Resolution());
        const Pixel kGrey250{250, 250, 250}; // round(980 · 255 / 1000)
        EXPECT_TRUE(PanelMatches(ReadPicture(kSize),
                                 [&c, kGrey250](int x, int y) { return x == c.x && y == c.y ? kGrey250 : kBlack; }));
    }
}

// A walk that counts nothing (no points beyond the first 20, or no map to
// choose) shows a black picture with the outlines, never what the panel held.
TEST_F(WalkPictureTest, AWalkThatCountsNothingIsBlackWithTheOutlines)
{
    struct Case {
        const char* what;
        int nframes;
        long long npoints;
    } cases[] = {
        {"no points: one step", 4, 0},
        {"no maps: only the base frame", 1, 1000000},
    };
    RandomWalk walk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitDefaultSet(model, gen); // outlines shown
        model.nframes = c.nframes;
        ClearTo(kWhite);
        walk.Run(model, gen, c.npoints);
        EXPECT_EQ(walk.ToGrey(100), 0u);
        DrawWalkPicture(model, walk.Pixels(), walk.Resolution());
        const Picture p = ReadPicture(kSize);

        // The default base frame's x axis runs from (0.5, 0.5) to (0.84, 0.5).
        EXPECT_TRUE(SameColour(p.atModel(0.67, 0.5), kYellow));
        ClearTo(kBlack);
        DrawFrameOutlines(model);
        const Picture outlines = ReadPicture(kSize);
        EXPECT_TRUE(PanelMatches(p, [&outlines](int x, int y) { return outlines.at(x, y); }));
    }
}

} // namespace
