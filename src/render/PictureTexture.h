// The iteration texture: the context's one 2D texture (no texture objects;
// the source picture is loaded into the same one). Texel (s, t) shows the
// model point (s, t) of the unit square, its first row the bottom row of the
// picture. Both functions may be recorded into a display list.
//
// REQUIRES: a current context with the picture buffer bound and the state of
// GLInitState (unit-square projection, clamped linear texture, modulate).
#pragma once

#include "model/Matrix.h"

// Copies the whole size x size picture buffer, from its lower-left corner,
// into level 0 of the texture as RGB without border. The picture never leaves
// the graphics card: this is the step that makes the last drawing the next
// step's source. Then texture coordinates 0 .. 1 cover the whole texture
// again (the source picture's list scales them to its picture).
void CopyPictureToTexture(int size);

// Makes texture coordinates 0 .. 1 cover the whole texture again (identity
// texture matrix), leaving the projection the current matrix mode: the
// source picture's list (SourceImage.h) scales them to its picture. May be
// recorded into a display list.
void UseWholeTexture();

// Frees the texture's picture (level 0 becomes 0 x 0). For the end of the
// context: Mesa's llvmpipe does not free the default texture's storage when
// the context is destroyed, so each window would leave its picture (1 MB at
// 512 x 512) behind until the process ends.
void ReleasePictureTexture();

// Draws the texture, modulated by the current colour, into the parallelogram
// M([0, 1] x [0, 1]) as one quad strip: texture coordinates (0,1), (1,1),
// (0,0), (1,0) at M(x0,y1), M(x1,y1), M(x0,y0), M(x1,y0), in single precision.
// (0, 1, 0, 1) puts texel (s, t) on M(s, t); (0, 1, 1, 0) turns the texture
// upside down. Texturing must be enabled by the caller.
void DrawTexFrame(const Matrix& m, double x0, double x1, double y0, double y1);
