#include "gl_test_context.h"

#include "render/GL.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"

#include <cmath>

namespace {

const Pixel kGrey{128, 128, 128};
const Pixel kBlack{0, 0, 0};
const Pixel kWhite{255, 255, 255};
const Pixel kRed{255, 0, 0};
const Pixel kBlue{0, 0, 255};

class OverlaysTest : public GLTest {
protected:
    // A frame with its origin corner on the pixel corner (128, 128) and axes
    // of 128 pixels along x and y: lines lie symmetrically about pixel edges.
    static TFrame AxisFrame(bool selected)
    {
        TFrame f;
        f.col = {0.0, 0.0, 1.0};
        f.trans = Placement(0.25, 0.25, 0.0, 0.25, 0.25);
        f.selected = selected;
        return f;
    }
};

// The colours of one column crossing the frame's x axis, from row 122 up.
std::vector<Pixel> Column(const Picture& p, int x)
{
    std::vector<Pixel> c;
    for (int y = 122; y < 135; ++y)
        c.push_back(p.at(x, y));
    return c;
}

TEST_F(OverlaysTest, OutlineIsAColouredLineOnAWiderBlackOne)
{
    const Pixel kYellow{255, 255, 0};
    const Pixel kGrey08{204, 204, 204};
    struct Case {
        const char* what;
        bool selected, isbase;
        Pixel line;
        int width; // of the black under-line; the coloured one is 2 less
    } cases[] = {
        {"selected map", true, false, kRed, 6},
        {"selected base frame", true, true, kRed, 6},
        {"base frame", false, true, kYellow, 4},
        {"other frame", false, false, kGrey08, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTo(kGrey);
        DrawFrameOutline(AxisFrame(c.selected), c.isbase, true, 0);
        const Picture p = ReadPicture(kSize);
        // The axis runs along the pixel edge y = 128: the under-line covers
        // width/2 rows either side, the coloured line one row fewer each.
        std::vector<Pixel> expected(13, kGrey);
        for (int k = 0; k < c.width; ++k)
            expected[6 - c.width / 2 + k] = kBlack;
        for (int k = 0; k < c.width - 2; ++k)
            expected[6 - c.width / 2 + 1 + k] = c.line;
        const std::vector<Pixel> along_x = Column(p, 200);
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_TRUE(SameColour(along_x[k], expected[k])) << "row " << 122 + k;
        // The y axis is drawn alike; the other two sides are not drawn.
        EXPECT_TRUE(SameColour(p.at(128, 200), c.line));
        EXPECT_TRUE(SameColour(p.at(128 - c.width / 2, 200), kBlack));
        EXPECT_TRUE(SameColour(p.at(256, 200), kGrey));
        EXPECT_TRUE(SameColour(p.at(200, 256), kGrey));
    }
}

TEST_F(OverlaysTest, CornerMarksFollowTheEditMode)
{
    // Pixels just inside each mark; at the two axis ends they lie beyond
    // the line's end, so without a mark they show the background.
    const std::array<std::pair<int, int>, 3> marks{{{130, 130}, {258, 130}, {130, 258}}};
    struct Case {
        const char* what;
        bool editframes, selected;
        int selpoint;
        std::array<Pixel, 3> colours; // origin, x end, y end
    } cases[] = {
        {"frame mode: origin mark only, never red", true, true, 0, {kBlue, kGrey, kGrey}},
        {"point mode: grabbed x end red", false, true, 1, {kBlue, kRed, kBlue}},
        {"point mode: grabbed origin red", false, true, 0, {kRed, kBlue, kBlue}},
        {"point mode: grabbed y end red", false, true, 2, {kBlue, kBlue, kRed}},
        {"point mode: unselected frame shows no red", false, false, 2, {kBlue, kBlue, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearTo(kGrey);
        DrawFrameOutline(AxisFrame(c.selected), false, c.editframes, c.selpoint);
        const Picture p = ReadPicture(kSize);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(SameColour(p.at(marks[k].first, marks[k].second), c.colours[k])) << "mark " << k;
    }
}

TEST_F(OverlaysTest, OutlineLeavesLineWidthOneAndColourBlack)
{
    DrawFrameOutline(AxisFrame(true), false, false, 1);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
}

// A mark has a radius of 5 pixels: its black rim passes 5 pixels from the
// corner, and 7 pixels away there is only the background.
TEST_F(OverlaysTest, CornerMarkIsFivePixelsWide)
{
    ClearTo(kGrey);
    TFrame f = AxisFrame(false);
    f.trans = Placement(0.25, 0.25, 0.0, 0.5, 0.5); // corner at pixel corner (256, 256)
    DrawFrameOutline(f, false, true, 0);
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.at(256 - 4, 256 - 1), kBlue));
    EXPECT_TRUE(SameColour(p.at(256 - 5, 256 - 1), kBlack));
    EXPECT_TRUE(SameColour(p.at(256 - 7, 256 - 1), kGrey));
}

// Twelve segments: a rim point lies on the circle, a point between two rim
// points half a step further round is cut off by the polygon's edge.
TEST_F(OverlaysTest, SeedCircleIsATwelveSidedDiscWithBlackRim)
{
    ClearTo(kGrey);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawSeedCircle(0.5, 0.5, 0.4);
    const Picture p = ReadPicture(kSize);
    auto polar = [&](double radius, double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return p.atModel(0.5 + radius * std::cos(a), 0.5 + radius * std::sin(a));
    };
    // The edge between the rim points at 0° and 30° passes 0.4 · cos 15°
    // = 0.386 from the centre.
    EXPECT_TRUE(SameColour(polar(0.0, 0.0), kWhite));
    EXPECT_TRUE(SameColour(polar(0.395, 0.0), kWhite)); // towards a rim point
    EXPECT_TRUE(SameColour(polar(0.395, 15.0), kGrey)); // half a step round
    EXPECT_TRUE(SameColour(polar(0.375, 15.0), kWhite));
    // The black rim line crosses row 307 near x = 447.
    bool rim = false;
    for (int x = 444; x <= 450; ++x)
        rim = rim || SameColour(p.at(x, 307), kBlack);
    EXPECT_TRUE(rim);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f);
}

TEST_F(OverlaysTest, CondensationSetShadesFromCentreToRim)
{
    ClearTo(kBlack);
    DrawCondensationSet({1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0.5, 0.5, 0.45);
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.atModel(0.5, 0.5), {255, 0, 0}, 3));
    EXPECT_TRUE(SameColour(p.atModel(0.5 + 0.225, 0.5), {128, 0, 128}, 4));
    EXPECT_TRUE(SameColour(p.atModel(0.5, 0.5 - 0.44), {6, 0, 249}, 4));
    EXPECT_TRUE(SameColour(p.atModel(0.02, 0.02), kBlack));
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_FLAT);
}

// Many crossing outlines, drawn all at once, give the very pixels of the
// outlines drawn one by one in index order: a later frame's lines and marks
// stay over an earlier one's wherever they cross, in both edit modes, with the
// selected frame among them, at the panel's widths and at scaled ones. The
// frames are small, turned every way and packed into the middle, so nearly
// every outline crosses several others.
TEST_F(OverlaysTest, AllOutlinesAtOnceMatchOneByOneToThePixel)
{
    std::vector<MapDef> maps;
    for (int i = 0; i < 120; ++i) {
        const double s = 0.05 + 0.002 * (i % 37);
        const RGB col{(i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0};
        maps.push_back({col, Placement(s, s * 0.7, 13.0 * i, 0.2 + 0.005 * ((i * 29) % 120), 0.2 + 0.005 * ((i * 53) % 120))});
    }
    struct Case {
        const char* what;
        bool editframes;
        int selected, selpoint;
        float pixelScale;
    } cases[] = {
        {"frame mode, a map selected", true, 40, 0, 1.0f},
        {"point mode, x end of a map grabbed", false, 77, 1, 1.0f},
        {"point mode, base frame selected", false, 0, 2, 1.0f},
        {"point mode, widths of a 1024-pixel picture", false, 5, 0, 2.0f},
        {"frame mode, widths of a 768-pixel picture", true, 40, 0, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseMaps(model, maps);
        model.editframes = c.editframes;
        model.selpoint = c.selpoint;
        model.frames[static_cast<std::size_t>(c.selected)].selected = true;

        ClearTo(kGrey);
        for (int i = 0; i < model.nframes; ++i)
            DrawFrameOutline(model.frames[i], i == 0, model.editframes, model.selpoint, c.pixelScale);
        const Picture oneByOne = ReadPicture(kSize);

        ClearTo(kGrey);
        DrawFrameOutlines(model, c.pixelScale);
        const Picture atOnce = ReadPicture(kSize);
        EXPECT_EQ(atOnce.rgb, oneByOne.rgb);
        EXPECT_NE(oneByOne.rgb, std::vector<std::uint8_t>(oneByOne.rgb.size(), 128)); // something was drawn

        // The state the outlines promise to leave.
        GLfloat width = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, c.pixelScale);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLint func = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(func, GL_LESS);
    }
}

// "Show condensation set": every pass adds the disc under the copies.
TEST_F(OverlaysTest, RendererAddsCondensationSetInEveryPass)
{
    model.nframes = 1;
    model.showframes = false;
    model.seedcol = {RGB{0.0, 0.0, 1.0}, RGB{0.0, 1.0, 0.0}};
    settings.showCondensation = true;
    MarkChanged(model);
    ImageRenderer renderer;
    renderer.Redraw(model, settings);
    const Picture p = ReadPicture(kSize);
    EXPECT_TRUE(SameColour(p.atModel(0.5, 0.5), {0, 255, 0}, 3));
    EXPECT_TRUE(SameColour(p.atModel(0.02, 0.02), kBlack));
}

} // namespace
