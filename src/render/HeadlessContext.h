// A desktop OpenGL context with no window and no X server, on Mesa's
// surfaceless EGL platform, for the renderer tests and ifs-render. It makes
// a compatibility-profile context (immediate mode and display lists are
// needed) and a picture buffer of the requested size, bound for drawing.
//
// Create() reports failure with a message instead of throwing; on success the
// context is current on the calling thread until the object is destroyed.
#pragma once

#include "render/PictureBuffer.h"

#include <string>

class HeadlessContext {
public:
    HeadlessContext() = default;
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;
    ~HeadlessContext();

    // Makes the context current and a size x size picture buffer bound.
    // On failure returns false and sets *error (when given) to the reason.
    bool Create(int size, std::string* error = nullptr);

    PictureBuffer& picture() { return picture_; }

private:
    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    PictureBuffer picture_;
};
