// Showing the picture on a window's frame buffer. The picture is shown pixel
// for pixel, centred, whenever it fits, or enlarged by a whole `zoom` (each
// picture pixel a zoom x zoom block, as a 512 picture on a panel of twice
// as many device pixels always was) when that fits; a picture larger than
// the window is
// scaled down smoothly: halved by linear blits (each exactly a 2 x 2 box
// filter) until it is at most twice the shown size, then scaled once more
// linearly. Where the picture does not cover the window, the window shows
// the background colour. The picture itself is only read.
//
// REQUIRES for Present and Release: a current GL context, the same one for
// the object's whole life; Release() before that context goes away.
#pragma once

#include "render/GL.h"
#include "render/PictureBuffer.h"

#include <array>
#include <memory>
#include <vector>

// Where the picture lands in a window of width x height pixels: its left
// edge, its top edge (counted down from the window's top) and its side.
struct ShownSquare {
    int left = 0;
    int top = 0;
    int side = 0;
    bool operator==(const ShownSquare&) const = default;
};

// The picture's square in the window, centred: zoom times its size when that
// fits, else its own size when that fits, else the largest square that
// fits. REQUIRES: pictureSize, width, height, zoom > 0.
ShownSquare ShownPictureSquare(int pictureSize, int width, int height, int zoom = 1);

class PicturePresenter {
public:
    PicturePresenter() = default;
    PicturePresenter(const PicturePresenter&) = delete;
    PicturePresenter& operator=(const PicturePresenter&) = delete;

    // Draws `picture` onto frame buffer `target` (width x height pixels) as
    // ShownPictureSquare says. Leaves the target frame buffer bound for
    // drawing, the picture for reading, and the clear colour as it was.
    void Present(const PictureBuffer& picture, GLuint target, int width, int height,
                 const std::array<float, 3>& background, int zoom = 1);

    // Frees the halving buffers; safe when none were made.
    void Release();

private:
    // Halving buffers, largest first; kept from one presentation to the next
    // while the sizes stay.
    std::vector<std::unique_ptr<PictureBuffer>> halves_;
};
