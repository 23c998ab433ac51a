// The source picture on the panel and in the iteration texture, and the
// read-back for export: orientation, colours, enlargement, the picture part
// of a padded texture, and the exported file.
#include "io/PictureExport.h"
#include "io/SourcePicture.h"
#include "model/Generator.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/SourceImage.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kSize = 512;

// A fresh context per test: display list 34 and the texture start empty.
class SourceImageGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(context.Create(kSize, &error)) << error;
        Generator gen;
        GLInitState(gen, kSize);
    }

    // The panel, upright (top row first).
    QImage Panel() const { return PictureFromReadBack(GrabPicture(kSize), kSize); }

    // The iteration texture as the panel would show it through the next step
    // (texel (s, t) at model point (s, t)), upright.
    QImage Texture() const
    {
        std::vector<unsigned char> rgb(std::size_t(kSize) * kSize * 3);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return PictureFromReadBack(rgb, kSize);
    }

    void Show(const QImage& image)
    {
        const SourcePicture pic = SourcePictureFromImage(image);
        MakeSourceList(pic.texels.data(), pic.texWidth, pic.texHeight, pic.width, pic.height);
        CopySourceToTexture(kSize);
    }

    HeadlessContext context;
};

QRgb Opaque(QRgb c) { return c | 0xff000000u; }

int MaxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

void ExpectNear(const QImage& image, int x, int y, QRgb want, int tolerance = 2)
{
    const QRgb got = image.pixel(x, y);
    EXPECT_LE(MaxChannelDifference(got, want), tolerance)
        << "pixel " << x << "," << y << ": got " << std::hex << Opaque(got) << " want " << Opaque(want);
}

// Pixel colours that differ in every channel and from any mirror image.
QImage Pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x + 2 * y) % 251));
    return image;
}

// Four flat quadrants: red, green over blue, white.
QImage Quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, low = y >= h / 2;
            image.setPixel(x, y, low ? (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255))
                                     : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
        }
    return image;
}

int CountDifferent(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += Opaque(a.pixel(x, y)) != Opaque(b.pixel(x, y));
    return n;
}

TEST(DefaultImageTexels, WhiteDiscHalfATexelOffTheMiddle)
{
    const std::vector<unsigned char> t = DefaultImageTexels();
    ASSERT_EQ(t.size(), 64u * 64u * 4u);
    const auto grey = [&](int r, int c) {
        const unsigned char* p = &t[(r * 64 + c) * 4];
        EXPECT_EQ(p[3], 255);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
        return int(p[0]);
    };
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grey(0, i), 0);  // row 0 wholly black
        EXPECT_EQ(grey(i, 0), 0);  // column 0 wholly black
    }
    EXPECT_EQ(grey(32, 32), 255);
    EXPECT_EQ(grey(63, 32), 255);  // touches the last row
    EXPECT_EQ(grey(32, 63), 255);  // and the last column
    EXPECT_EQ(grey(1, 32), 255);   // (1-32)^2 = 961 < 1024
    EXPECT_EQ(grey(32, 1), 255);
    EXPECT_EQ(grey(63, 24), 0);    // 31^2 + 8^2 = 1025
    EXPECT_EQ(grey(63, 25), 255);  // 31^2 + 7^2 = 1010
}

TEST_F(SourceImageGL, DefaultDiscFillsThePanelUpright)
{
    MakeDefaultImage();
    CopySourceToTexture(kSize);
    const QImage panel = Panel();
    // Texel row 0 and column 0 are black, so the top rows and left columns
    // of the panel are; the disc touches the bottom and right edges.
    for (int i = 0; i < kSize; i += 7) {
        SCOPED_TRACE(i);
        for (int k : {0, 3}) {
            ExpectNear(panel, i, k, qRgb(0, 0, 0), 0);
            ExpectNear(panel, k, i, qRgb(0, 0, 0), 0);
        }
    }
    ExpectNear(panel, 260, 507, qRgb(255, 255, 255));
    ExpectNear(panel, 507, 260, qRgb(255, 255, 255));
    // The outermost pixels blend texel 63 with the clamped texture's black
    // border: 9/16 of white.
    ExpectNear(panel, 260, 511, qRgb(143, 143, 143));
    ExpectNear(panel, 511, 260, qRgb(143, 143, 143));
    ExpectNear(panel, 260, 260, qRgb(255, 255, 255), 0);
    ExpectNear(panel, 40, 40, qRgb(0, 0, 0), 0);     // outside the disc, top left
    ExpectNear(panel, 480, 480, qRgb(0, 0, 0), 0);   // and bottom right
    // The next step iterates from exactly what the panel shows.
    EXPECT_EQ(CountDifferent(Texture(), panel), 0);
}

TEST_F(SourceImageGL, FullSizePictureIsShownUprightWithItsColours)
{
    const QImage image = Pattern(kSize, kSize);
    Show(image);
    EXPECT_EQ(CountDifferent(Panel(), image), 0);
    EXPECT_EQ(CountDifferent(Texture(), image), 0);
}

TEST_F(SourceImageGL, HalfSizePictureIsEnlargedTwice)
{
    Show(Quadrants(256, 256));
    const QImage panel = Panel();
    ExpectNear(panel, 100, 100, qRgb(255, 0, 0), 0);
    ExpectNear(panel, 400, 100, qRgb(0, 255, 0), 0);
    ExpectNear(panel, 100, 400, qRgb(0, 0, 255), 0);
    ExpectNear(panel, 400, 400, qRgb(255, 255, 255), 0);
    // Linear filtering: panel row 255 samples texel row 127.25, a quarter of
    // the way to the blue row below.
    ExpectNear(panel, 100, 255, qRgb(191, 0, 64));
    ExpectNear(panel, 100, 256, qRgb(64, 0, 191));
}

TEST_F(SourceImageGL, PaddedTextureShowsOnlyThePicture)
{
    // 300 x 100 lies in a 512 x 128 texture; its black margins must not reach
    // the panel, which the picture fills, stretched.
    Show(Quadrants(300, 100));
    const QImage panel = Panel();
    ExpectNear(panel, 100, 100, qRgb(255, 0, 0), 0);
    ExpectNear(panel, 400, 100, qRgb(0, 255, 0), 0);
    ExpectNear(panel, 100, 400, qRgb(0, 0, 255), 0);
    ExpectNear(panel, 400, 400, qRgb(255, 255, 255), 0);
    ExpectNear(panel, 500, 500, qRgb(255, 255, 255), 0);
    ExpectNear(panel, 500, 10, qRgb(0, 255, 0), 0);
    ExpectNear(panel, 10, 500, qRgb(0, 0, 255), 0);
    // The texture holds the panel, read with the whole texture again: the
    // next step must not see only the corner the source picture used.
    EXPECT_EQ(CountDifferent(Texture(), panel), 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    DrawTexQuad(0, 1, 1, 0); // texel (s, t) at model point (s, t)
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(CountDifferent(Panel(), panel), 0);
}

TEST_F(SourceImageGL, LeavesTheStateTheNextDrawerExpects)
{
    Show(Pattern(64, 32));
    GLint env = 0, mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(env, GL_MODULATE);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST_F(SourceImageGL, WithoutSourcePictureNothingChanges)
{
    // An iteration picture: the top half red, copied into the texture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kSize / 2, kSize, kSize / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kSize, kSize, 0);
    const QImage before = Panel();
    ASSERT_EQ(Opaque(before.pixel(5, 5)), qRgb(255, 0, 0));
    ASSERT_FALSE(SourceListExists());

    CopySourceToTexture(kSize);
    EXPECT_EQ(CountDifferent(Panel(), before), 0);
    EXPECT_EQ(CountDifferent(Texture(), before), 0);
}

TEST_F(SourceImageGL, ClearMakesPanelAndTextureBlack)
{
    MakeDefaultImage();
    CopySourceToTexture(kSize);
    ClearPictureAndTexture(kSize);
    QImage black(kSize, kSize, QImage::Format_RGB888);
    black.fill(Qt::black);
    EXPECT_EQ(CountDifferent(Panel(), black), 0);
    EXPECT_EQ(CountDifferent(Texture(), black), 0);
}

TEST_F(SourceImageGL, ExportedFileHoldsThePanelUpright)
{
    const QImage image = Pattern(kSize, kSize);
    Show(image);
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.bmp");
    ASSERT_EQ(WritePicture(PictureFromReadBack(GrabPicture(kSize), kSize), path), QString());
    const QImage written(path);
    EXPECT_EQ(written.size(), QSize(kSize, kSize));
    EXPECT_EQ(CountDifferent(written, image), 0);
}

} // namespace
