/*
 * Sets fixed-function state, then spends two generator draws on a nearly invisible quad; the
 * texture parameters land on whichever 2D texture is bound.
 */
#include "render/GLSetup.h"

#include "render/GL.h"

void GLInitState(Generator& gen, int pictureSize)
{
    glViewport(0, 0, pictureSize, pictureSize);

    // Vertices are scaled before they are shifted, so 0 lands on -1 and 1 on 1.
    glMatrixMode(GL_PROJECTION);
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glScalef(2.0f, 2.0f, 1.0f);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Integer colour components: 255 of 2147483647 is black to the eye.
    glColor3i(255, 255, 0);
    // Separate statements fix the order: x takes the first draw.
    const double x = gen.Random(10000) / 10000.0;
    const double y = gen.Random(10000) / 10000.0;
    glBegin(GL_QUAD_STRIP);
    glVertex2d(x, y);
    glVertex2d(x + 0.1, y);
    glVertex2d(x, y + 0.05);
    glVertex2d(x + 0.1, y + 0.05);
    glEnd();

    glShadeModel(GL_FLAT);
    glBlendFunc(GL_ONE, GL_DST_ALPHA);
}
