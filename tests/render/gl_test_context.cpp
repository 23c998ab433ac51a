/*
 * Sets up the GL state and models the renderer tests start from, and turns what GL drew back into
 * bytes they can compare. SetUp must succeed before the other fixture methods run, since they act
 * on the current context. ReadPicture takes the framebuffer and ReadTexture the bound texture, in
 * the same packed layout, so the two compare byte for byte.
 */
#include "gl_test_context.h"

#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/PictureTexture.h"

#include <cstdlib>
#include <fstream>

Picture ReadPicture(int size)
{
    Picture p;
    p.size = size;
    p.rgb.resize(static_cast<std::size_t>(3) * size * size);
    // Rows are packed at 3 * size bytes. GL's default alignment of 4 would pad a 37-pixel row from
    // 111 to 112 bytes, shifting later rows and overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

Picture ReadTexture()
{
    GLint w = 0;
    // Only the width is queried, so the texture must be square.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    Picture p;
    p.size = w;
    p.rgb.resize(static_cast<std::size_t>(3) * w * w);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

bool WritePPM(const Picture& picture, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.size << ' ' << picture.size << "\n255\n";
    const std::size_t row = 3 * static_cast<std::size_t>(picture.size);
    for (int y = picture.size - 1; y >= 0; --y) // PPM runs top to bottom
        out.write(reinterpret_cast<const char*>(picture.rgb.data() + row * y), static_cast<std::streamsize>(row));
    return static_cast<bool>(out);
}

::testing::AssertionResult SameColour(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "colour (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ") within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

void GLTest::SetUp()
{
    std::string error;
    // A failure returns here, before any GL call runs without a context.
    ASSERT_TRUE(context.Create(kSize, &error)) << error;
    GLInitState(gen, kSize);
    InitDefaultSet(model, gen);
    settings.size = kSize;
}

void GLTest::ClearTo(const Pixel& c)
{
    glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLTest::CopyToTexture()
{
    CopyPictureToTexture(kSize);
}

void GLTest::FillRect(double x0, double y0, double x1, double y1, const Pixel& c)
{
    glColor3ub(static_cast<GLubyte>(c[0]), static_cast<GLubyte>(c[1]), static_cast<GLubyte>(c[2]));
    glRectd(x0, y0, x1, y1);
}

Trans Placement(double sx, double sy, double degrees, double tx, double ty)
{
    Trans t;
    TransIdentity(t);
    // The order matters: with scale 0.5, 90 degrees and move (0.5, 0.5), point (1, 0) goes to
    // (0.5, 0), (0, 0.5), then (0.5, 1).
    TransScale(t, sx, sy);
    TransRotate(t, degrees);
    TransTranslate(t, tx, ty);
    return t;
}

void UseMaps(Model& model, const std::vector<MapDef>& maps)
{
    model.frames[0] = TFrame{};
    model.frames[0].col = {1.0, 1.0, 0.0};
    TransIdentity(model.frames[0].trans);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        TFrame& f = model.frames[i + 1];
        f = TFrame{};
        f.col = maps[i].col;
        f.trans = maps[i].trans;
    }
    model.nframes = static_cast<int>(maps.size()) + 1;
    DeriveMaps(model);
    // Without this mark the renderer keeps drawing the scene built from the former maps.
    MarkChanged(model);
}
