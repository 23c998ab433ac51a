/*
 * Brings up EGL in stages: display, initialisation, API, context, then the picture buffer.
 * Create() stores the display and context handles as soon as their stages succeed and returns at
 * the first failure; the destructor then undoes what the stored handles show was reached, in
 * reverse order.
 */
#include "render/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace {

// Mesa's platform for rendering with no window system at all.
EGLDisplay SurfacelessDisplay()
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Querying without a display returns the client extensions, or null where EGL cannot do that,
    // hence the null test before strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

bool Fail(std::string* error, const char* what)
{
    if (error)
        *error = std::string("cannot make a headless OpenGL context: ") + what;
    return false;
}

} // namespace

HeadlessContext::~HeadlessContext()
{
    if (context_) {
        // Runs while the context still exists; the member's own destructor would come only after
        // it is gone.
        picture_.Destroy();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_)
        eglTerminate(display_);
}

bool HeadlessContext::Create(int size, std::string* error)
{
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return Fail(error, "no EGL display");
    if (!eglInitialize(display, nullptr, nullptr))
        return Fail(error, "eglInitialize failed");
    // Stored only once initialised, so the destructor terminates no display that failed to start.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail(error, "desktop OpenGL is not available through EGL");

    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless contexts may be made without a config where the extension
    // allows it; take one when there is one.
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    // With no match count stays 0 and the context is requested without a config.
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT)
        return Fail(error, "eglCreateContext failed");
    // Stored before eglMakeCurrent, so a failure there still leaves the destructor a context to
    // destroy.
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Fail(error, "eglMakeCurrent failed");

    if (!picture_.Create(size))
        return Fail(error, "the driver refused the picture buffer");
    picture_.Bind();
    glViewport(0, 0, size, size);
    return true;
}
