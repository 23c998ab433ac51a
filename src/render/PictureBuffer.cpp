/*
 * Allocates a square off-screen colour buffer, with depth on request, and keeps it only when the
 * driver reports the frame buffer complete. Create() begins with Destroy() and also ends with it
 * on failure, so calling it again replaces the old buffer and a failed call leaves every name and
 * the size at zero. Bind() then directs both drawing and reading here.
 */
#include "render/PictureBuffer.h"

bool PictureBuffer::Create(int size, Depth depth)
{
    Destroy();
    GLint previous = 0;
    // Read after Destroy(): deleting a bound frame buffer reverts the binding to 0, so the name
    // restored below is never one that was just deleted.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    // RGB8 on purpose: without alpha, GL_DST_ALPHA reads 1 and blending adds.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, size, size);
    // The outlines keep their drawing order through the depth test.
    if (depth == Depth::With) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depth_ != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        Destroy();
        return false;
    }
    size_ = size;
    return true;
}

void PictureBuffer::Destroy()
{
    if (fbo_ != 0)
        glDeleteFramebuffers(1, &fbo_);
    if (colour_ != 0)
        glDeleteRenderbuffers(1, &colour_);
    if (depth_ != 0)
        glDeleteRenderbuffers(1, &depth_);
    // Zero names mark the object as empty: isValid() turns false and a repeated call deletes
    // nothing.
    fbo_ = 0;
    colour_ = 0;
    depth_ = 0;
    size_ = 0;
}

void PictureBuffer::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}
