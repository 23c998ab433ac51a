// The source picture on the graphics card. Display list 34 holds it: calling
// the list uploads the picture into the context's one 2D texture, which is
// also the iteration texture (the context makes no texture objects), so the
// upload replaces whatever the iteration had there.
//
// Texels are RGBA bytes, row by row, the first row being the picture's top
// row. The texture is padded to powers of two (texels the picture does not
// cover are black); the list therefore also scales the texture matrix so that
// texture coordinates 0 .. 1 cover just the picture. Everything that draws
// the source texture after calling the list (the panel quad here, the collage
// frames of the scene) shows the picture with no black margins stretched in,
// and a list made for a new picture carries its own extents, so a cached
// scene that calls list 34 needs no rebuild when the picture changes.
// Every copy of the picture buffer into the texture must reset the texture
// matrix (UseWholeTexture(), PictureTexture.h), or the next step would sample only part of the
// copy; CopyPictureToTexture() does so.
//
// REQUIRES for every GL call: a current context with the picture buffer bound
// and the state of GLInitState (unit-square projection as the current matrix
// mode, clamped linear texture, modulate, blending off).
#pragma once

#include <vector>

inline constexpr unsigned kSourceList = 34;

// Side of the built-in picture in texels.
inline constexpr int kDefaultImageSide = 64;

// The built-in picture: a white disc on black, 64 x 64 RGBA texels. Texel
// (r, c) is white when (r - 32)^2 + (c - 32)^2 < 1024. The centre lies half a
// texel off the middle, so row 0 and column 0 are wholly black while the disc
// touches row 63 and column 63.
std::vector<unsigned char> DefaultImageTexels();

// Replaces display list 34 by the upload of texWidth x texHeight RGBA texels
// (copied into the list), of which the top-left width x height are the
// picture. REQUIRES: texWidth and texHeight powers of two up to the GL
// limit, 1 <= width <= texWidth, 1 <= height <= texHeight, texels holding
// texWidth * texHeight * 4 bytes.
void MakeSourceList(const unsigned char* texels, int texWidth, int texHeight, int width, int height);

// Makes display list 34 from the built-in picture.
void MakeDefaultImage();

// Whether display list 34 exists (a source picture was made).
bool SourceListExists();

// Shows the source picture over the whole size x size picture buffer (black
// behind it, texels replacing the colour, blending off) and copies the buffer
// into the iteration texture, so the next step iterates from it. Leaves the
// texture environment on modulate and blending off. Without a source picture
// it changes nothing: the picture and the texture keep the iteration's
// picture, where drawing the texture over the panel would turn it upside down.
void CopySourceToTexture(int size);

// Draws the current texture onto the unit square (the whole panel) as one
// quad strip: texture coordinates (s0, t0), (s1, t0), (s0, t1), (s1, t1) at
// (0, 1), (1, 1), (0, 0), (1, 0), in single precision. With (0, 1, 0, 1) the
// texture's first row lies along the top edge, so a source picture is shown
// upright. Texturing must be enabled by the caller.
void DrawTexQuad(double s0, double s1, double t0, double t1);

// Makes the picture buffer and the iteration texture black.
void ClearPictureAndTexture(int size);

