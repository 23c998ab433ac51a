// The random walk's picture on the panel: display list 33 holds the grey
// picture (copied into the list when it is compiled, so the caller's pixels
// may go at once) and, when model.showframes is set, the frame outlines on
// top; the list is rebuilt and run at every walk.
//
// The picture's lower-left corner goes to the point (0, 0) of the current
// projection: the panel's lower-left corner in the unit-square projection,
// where it covers the panel pixel for pixel, and the panel's centre in the
// Julia projection, where its lower-left quarter fills the panel's upper-right
// quarter and the rest is clipped. Pixels the picture does not cover keep
// what they held. The outlines go through the same projection.
//
// GL state: the list draws with blending and texturing off and leaves them
// off, as the image-based scene does; the refill's seed circle relies on
// texturing being off (with it on, the circle would take a texel's colour).
// The pixel-store state is as the caller had it.
//
// REQUIRES: a current context with the picture buffer bound.
#pragma once

#include "model/Model.h"

#include <cstdint>
#include <span>

constexpr unsigned kWalkList = 33;

// Compiles list 33 from `pixels` (resolution x resolution pixels of R, G, B
// bytes, rows packed with no gap, the bottom row first) and the model's
// outlines (their widths scaled by resolution / 512, as for the image-based
// picture of that size), then calls it. REQUIRES: pixels.size() == 3 · resolution².
void DrawWalkPicture(const Model& model, std::span<const std::uint8_t> pixels, int resolution);

// Deletes list 33; call while the context is current, before it goes away.
void ReleaseWalkPicture();
