/*
 * Loads the projection matrix that maps a style's model square onto the viewport.
 */
#include "render/Projection.h"

#include "render/GL.h"

void UnitSquareProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glScalef(2.0f, 2.0f, 1.0f);
}

void JuliaProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // GL applies the last call first: x = -2 becomes 0, 0, then -1, and x = 2 becomes 4, 2, then
    // 1.
    glTranslatef(-1.0f, -1.0f, 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    glTranslatef(2.0f, 2.0f, 0.0f);
}

void StyleProjection(int style)
{
    switch (style) {
    case 0:
    case 2:
        UnitSquareProjection();
        break;
    case 1:
        JuliaProjection();
        break;
    default:
        break;
    }
}
