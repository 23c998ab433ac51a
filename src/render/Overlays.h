// The non-picture elements on the panel: the seed circle (also the corner
// marks), the condensation set and the frame outlines. They draw in model
// coordinates under the current projection with immediate-mode GL and may be
// recorded into a display list. They change no enable state: texturing and
// blending are the caller's (the image-based renderer draws the condensation
// set blended, untextured, and the outlines with both off). Coordinates and
// colours go to GL in single precision.
//
// REQUIRES: a current context with the picture buffer bound.
#pragma once

#include "model/Frame.h"
#include "model/Model.h"

// Circles are polygons of n segments: n + 1 rim points at angles accumulated
// in steps of kFullTurn / n (in double), so the last point (nearly) closes
// the shape. The full turn is deliberately not 2π to full precision.
constexpr double kFullTurn = 6.28318;
constexpr int kSeedCircleSegments = 12;
constexpr int kCondensationSegments = 48;
constexpr double kCornerMarkRadius = 0.009765625; // 5 pixels of a 512-pixel panel

// A filled circle in the current colour with a black rim line `rimWidth`
// pixels wide. Leaves the current colour black and the line width rimWidth.
void DrawSeedCircle(double cx, double cy, double r, float rimWidth = 1.0f);

// A disc shaded smoothly from `centre` at (cx, cy) to `rim` at radius r.
// Leaves the shade model flat and the current colour at `rim`.
void DrawCondensationSet(const RGB& centre, const RGB& rim, double cx, double cy, double r);

// The two axes of the frame (x-axis end, origin corner, y-axis end) as a
// coloured line on a black line 2 pixels wider: 4/2 wide, 6/4 when selected;
// red when selected, else yellow for the base frame, else grey 0.8. Then the
// corner marks in the frame's colour: the origin only in frame-edit mode, all
// three in point-edit mode, where the grabbed corner (`selpoint`) of the
// selected frame is red. Leaves the line width `pixelScale` (1 for the
// classic picture) and the current colour black.
// Every width (the rims of the marks too) is multiplied by `pixelScale`
// (RenderSettings::PixelScale), so a larger picture shows the same outline;
// the marks' radius is a model distance and scales by itself.
void DrawFrameOutline(const TFrame& frame, bool isbase, bool editframes, int selpoint, float pixelScale = 1.0f);

// Every frame's outline as DrawFrameOutline draws them in index order, the
// base flag on frame 0: the same pixels, a later outline over an earlier one.
// A software rasteriser pays dearly for every separate primitive (about half
// a millisecond each on llvmpipe), so when the bound frame buffer has a depth
// buffer all outlines are drawn as one GL_LINES primitive per line width and
// one GL_TRIANGLES primitive for the marks, and each part carries its place
// in the classic order as its depth: the depth test (GEQUAL, depth buffer
// cleared first) keeps, at every pixel, the part the classic order would have
// drawn last. Without a depth buffer the frames are drawn one by one. Leaves
// the depth test off, the depth function LESS, the line width `pixelScale`
// and the current colour black.
void DrawFrameOutlines(const Model& model, float pixelScale = 1.0f);
