#include "render/PicturePresenter.h"

#include <algorithm>

ShownSquare ShownPictureSquare(int pictureSize, int width, int height, int zoom)
{
    const int room = std::min(width, height);
    const int side = zoom * pictureSize <= room ? zoom * pictureSize : std::min(pictureSize, room);
    return {(width - side) / 2, (height - side) / 2, side};
}

namespace {

void Blit(GLuint from, int fromSize, GLuint to, int x, int y, int side, GLenum filter)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, fromSize, fromSize, x, y, x + side, y + side, GL_COLOR_BUFFER_BIT, filter);
}

} // namespace

void PicturePresenter::Present(const PictureBuffer& picture, GLuint target, int width, int height,
                               const std::array<float, 3>& background, int zoom)
{
    const ShownSquare shown = ShownPictureSquare(picture.size(), width, height, zoom);
    // GL counts rows from the bottom.
    const int x = shown.left;
    const int y = height - shown.top - shown.side;

    // Halve while the source is more than twice the shown side: a linear blit
    // to exactly half the size averages each 2 x 2 block, so no picture pixel
    // is skipped (a thin outline survives the reduction).
    GLuint source = picture.framebuffer();
    int sourceSize = picture.size();
    std::size_t level = 0;
    while (sourceSize > 2 * shown.side) {
        const int half = sourceSize / 2;
        if (level == halves_.size())
            halves_.push_back(std::make_unique<PictureBuffer>());
        PictureBuffer& buffer = *halves_[level];
        if (buffer.size() != half && !buffer.Create(half))
            break; // no memory for the step: the last blit scales the rest
        Blit(source, sourceSize, buffer.framebuffer(), 0, 0, half, GL_LINEAR);
        source = buffer.framebuffer();
        sourceSize = half;
        ++level;
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    if (shown.side < width || shown.side < height) {
        GLfloat saved[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
        glClearColor(background[0], background[1], background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(saved[0], saved[1], saved[2], saved[3]);
    }
    // Pixel for pixel or whole blocks: nearest keeps every pixel sharp.
    const bool whole = shown.side % sourceSize == 0;
    Blit(source, sourceSize, target, x, y, shown.side, whole ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer());
}

void PicturePresenter::Release()
{
    for (auto& buffer : halves_)
        buffer->Destroy();
    halves_.clear();
}
