/*
 * Copies pixels from OpenGL into client memory: the read buffer for export, the texture for the
 * blackness test. Each function sets its pack state between a push and a pop, so a caller's
 * pixel-store settings neither skew the rows nor get lost.
 */
#include "render/GrabPicture.h"

#include "render/GL.h"

#include <algorithm>

std::vector<unsigned char> GrabPicture(int size)
{
    // The cast comes first so the product is computed in size_t: 32768 squared times 3 exceeds a
    // 32-bit int.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size) * size * 3);
    // Rows of 3 * size bytes need not be 4-aligned; ask for them packed.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopClientAttrib();
    return rgb;
}

void GrabPictureAligned(unsigned char* rgb, int size)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // A row of 5 pixels is 15 bytes, written with a stride of 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPopClientAttrib();
}

bool IterationTextureIsBlack()
{
    GLint width = 0, height = 0;
    // The level's own dimensions size the buffer, because glGetTexImage writes the whole level.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || height <= 0)
        return false; // nothing iterated yet
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopClientAttrib();
    return std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 0; });
}
