// The iteration picture's frame buffer: a square frame buffer object with an
// RGB colour buffer and no alpha, so the destination-alpha blend factor reads
// 1 and the copies of an iteration step add up. Every drawing command and the
// texture copy work on it; presenting it is the caller's business. It also
// has a depth buffer, which only the frame outlines use (render/Overlays.h);
// the picture never depends on it.
//
// REQUIRES: a current GL context for every call, the same one for the
// object's whole life. Destroy() must run while that context is current.
#pragma once

#include "render/GL.h"

class PictureBuffer {
public:
    PictureBuffer() = default;
    PictureBuffer(const PictureBuffer&) = delete;
    PictureBuffer& operator=(const PictureBuffer&) = delete;
    ~PictureBuffer() = default; // GL names are freed by Destroy(), never implicitly

    enum class Depth { With, Without };

    // Makes a size x size buffer, cleared to black, with a depth buffer or
    // without. False (and nothing made) when the driver refuses it.
    bool Create(int size, Depth depth = Depth::With);
    // Frees the GL objects; safe to call when nothing was made.
    void Destroy();

    // Makes this buffer the target of drawing and of reads (glReadPixels,
    // glCopyTexImage2D).
    void Bind() const;

    GLuint framebuffer() const { return fbo_; }
    int size() const { return size_; }
    bool isValid() const { return fbo_ != 0; }

private:
    GLuint fbo_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int size_ = 0;
};
