#include "render/WalkPicture.h"

#include "render/GL.h"
#include "render/Overlays.h"
#include "render/RenderSettings.h"

#include <cassert>

void DrawWalkPicture(const Model& model, std::span<const std::uint8_t> pixels, int resolution)
{
    assert(pixels.size() == std::size_t(3) * std::size_t(resolution) * std::size_t(resolution) &&
           "DrawWalkPicture: the pixels must be resolution x resolution RGB triples");
    // glDrawPixels reads its data when the list is compiled, with the pixel-
    // store state of that moment (glPixelStore itself is never recorded).
    // Rows of 3 · resolution bytes are packed: alignment 1, no row length or
    // skips.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);

    glNewList(kWalkList, GL_COMPILE);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glRasterPos2i(0, 0);
    glDrawPixels(resolution, resolution, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (model.showframes)
        DrawFrameOutlines(model, static_cast<float>(resolution) / RenderSettings::kClassicSize);
    glEndList();

    glPopClientAttrib();
    glCallList(kWalkList);
}

void ReleaseWalkPicture()
{
    glDeleteLists(kWalkList, 1);
}
