/*
 * Takes one flag from OpenGL's error state and words it, out-of-memory specially and other codes
 * in hex.
 */
#include "render/GLErrorText.h"

#include "render/GL.h"

#include <cstdio>

std::string GLErrorText()
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return {};
    if (error == GL_OUT_OF_MEMORY)
        return "the OpenGL driver ran out of memory while drawing";
    char text[64];
    std::snprintf(text, sizeof text, "OpenGL error 0x%04x while drawing", unsigned(error));
    return text;
}
