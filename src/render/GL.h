// The one place that includes the OpenGL headers. The renderer uses the
// legacy compatibility profile (immediate mode, display lists) plus frame
// buffer objects; Mesa's libGL/libOpenGL export every entry point, so the
// prototypes are used directly instead of a loader.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
