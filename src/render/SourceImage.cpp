/*
 * Stores the source picture in a display list and plays it back as the start of an iteration.
 * MakeSourceList() records the upload together with its texture scale; CopySourceToTexture() calls
 * the list, draws the quad and copies the result back, which also undoes the scale.
 */
#include "render/SourceImage.h"

#include "render/GL.h"
#include "render/PictureTexture.h"

#include <cassert>

namespace {

// Called while the list is being compiled, so the scale takes effect at each glCallList. A picture
// 384 texels wide in a 512 texture gives s = 0.75, and coordinate 1 then lands on the picture's
// right edge.
void ScaleTexCoords(double s, double t)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScaled(s, t, 1.0);
    glMatrixMode(GL_PROJECTION);
}

} // namespace

std::vector<unsigned char> DefaultImageTexels()
{
    constexpr int n = kDefaultImageSide;
    std::vector<unsigned char> texels(n * n * 4);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // In row 0 the first term is already 1024, so no texel passes. In row 63 it is 961,
            // which leaves columns 25 to 39 white.
            const bool inside = (r - 32) * (r - 32) + (c - 32) * (c - 32) < 1024;
            const unsigned char v = inside ? 255 : 0;
            unsigned char* t = &texels[(r * n + c) * 4];
            t[0] = v;
            t[1] = v;
            t[2] = v;
            t[3] = 255;
        }
    }
    return texels;
}

void MakeSourceList(const unsigned char* texels, int texWidth, int texHeight, int width, int height)
{
    assert(texels && "MakeSourceList needs texels");
    assert(width >= 1 && width <= texWidth && height >= 1 && height <= texHeight &&
           "the picture must fit its texture");
    // Rows of four-byte texels are always 4-aligned, but the list copies the
    // texels with the unpack state current at compile time: make it plain.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // GL_COMPILE records without executing, so the current texture and texture matrix stay
    // untouched until the list is called.
    glNewList(kSourceList, GL_COMPILE);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    ScaleTexCoords(static_cast<double>(width) / texWidth, static_cast<double>(height) / texHeight);
    glEndList();
    glPopClientAttrib();
}

void MakeDefaultImage()
{
    // This vector may die on return because compiling the list copies the texels.
    const std::vector<unsigned char> texels = DefaultImageTexels();
    MakeSourceList(texels.data(), kDefaultImageSide, kDefaultImageSide, kDefaultImageSide,
                   kDefaultImageSide);
}

bool SourceListExists()
{
    return glIsList(kSourceList) == GL_TRUE;
}

void CopySourceToTexture(int size)
{
    if (!SourceListExists())
        return;
    // One pass is enough: there is a single picture buffer, not a front and a
    // back buffer that would both need the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Must come before the quad, since it loads both the texels and the scale the quad's
    // coordinates rely on.
    glCallList(kSourceList);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    DrawTexQuad(0.0, 1.0, 0.0, 1.0);
    glDisable(GL_TEXTURE_2D);
    // The quad put t = 0 on the top edge, but the copy reads rows from the bottom, so from here on
    // t = 1 is the top, the orientation of an iterated picture.
    CopyPictureToTexture(size);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void DrawTexQuad(double s0, double s1, double t0, double t1)
{
    const auto f = [](double v) { return static_cast<float>(v); };
    glBegin(GL_QUAD_STRIP);
    glTexCoord2f(f(s0), f(t0));
    glVertex2f(0.0f, 1.0f);
    glTexCoord2f(f(s1), f(t0));
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(f(s0), f(t1));
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(f(s1), f(t1));
    glVertex2f(1.0f, 0.0f);
    glEnd();
}

void ClearPictureAndTexture(int size)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Copying after the clear makes the texture black too and resets a texture scale left by the
    // source list.
    CopyPictureToTexture(size);
}

