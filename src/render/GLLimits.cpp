/*
 * Takes the smallest of four driver limits and the walk's own cap, so whichever is tightest
 * decides.
 */
#include "render/GLLimits.h"

#include "render/GL.h"

#include <algorithm>

namespace {

constexpr int kMaxWalkResolution = 32768;

} // namespace

int MaxPictureSize()
{
    // A query that fails leaves its zero, making the result 0.
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({texture, renderbuffer, viewport[0], viewport[1], kMaxWalkResolution});
}
