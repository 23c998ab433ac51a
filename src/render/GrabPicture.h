// Reading the picture back to the CPU, for export. The bytes are what OpenGL
// returns: red, green, blue per pixel, rows from the bottom row of the
// picture up, 3 * size bytes per row with no gap between rows. Turning the
// rows upright is the exporter's business.
//
// REQUIRES: a current context with the picture buffer bound for reading,
// holding the picture last drawn.
#pragma once

#include <vector>

std::vector<unsigned char> GrabPicture(int size);

// The same rows into memory the caller owns, each row padded to a multiple of
// 4 bytes as QImage lays out its rows, so that a large picture is read
// straight into the image that is written: no zeroed buffer and no second
// copy in between.
// REQUIRES: rgb holding size * RowBytes4(size) bytes.
void GrabPictureAligned(unsigned char* rgb, int size);
constexpr int RowBytes4(int size) { return (3 * size + 3) / 4 * 4; }

// True when every texel of the iteration texture (render/PictureTexture.h),
// the picture as the next step will use it and without the frame outlines
// drawn over it, is black. Reads level 0 at its own size.
// REQUIRES: a current context in the state of GLInitState.
bool IterationTextureIsBlack();
