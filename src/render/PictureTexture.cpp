/*
 * Moves the picture from the frame buffer into the texture and draws that texture back through a
 * matrix, which together make up one turn of the iteration.
 */
#include "render/PictureTexture.h"

#include "render/GL.h"

void CopyPictureToTexture(int size)
{
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size, size, 0);
    UseWholeTexture();
}

void UseWholeTexture()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
}

void ReleasePictureTexture()
{
    // Name 0 selects the default texture, so the empty image replaces its storage.
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
}

namespace {

void Vertex(const Matrix& m, double x, double y)
{
    const Vec2 p = MatApply(m, x, y);
    glVertex2f(static_cast<float>(p.x), static_cast<float>(p.y));
}

} // namespace

void DrawTexFrame(const Matrix& m, double x0, double x1, double y0, double y1)
{
    // A strip pairs its vertices, so the y1 edge goes first and then the y0 edge, both from x0 to
    // x1.
    glBegin(GL_QUAD_STRIP);
    glTexCoord2f(0.0f, 1.0f);
    Vertex(m, x0, y1);
    glTexCoord2f(1.0f, 1.0f);
    Vertex(m, x1, y1);
    glTexCoord2f(0.0f, 0.0f);
    Vertex(m, x0, y0);
    glTexCoord2f(1.0f, 0.0f);
    Vertex(m, x1, y0);
    glEnd();
}
