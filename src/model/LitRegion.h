// Where the image-based picture can hold light, so that a step draws each
// copy only where it can add something.
//
// A copy adds the texture, sampled bilinearly through its map and tinted by
// its weight. Where every texel a fragment reads is black the fragment adds
// exactly 0, so leaving it out changes nothing, to the last bit. LitRegion
// keeps a convex polygon, in pixels of the size x size picture (y up, pixel
// (x, y) covering [x, x+1] x [y, y+1]), that holds the centre of every texel
// that is not black. A copy through map M can light only pixels whose
// centres lie in M(polygon widened by the filter's reach); those are covered
// by a few row bands, each as narrow as the widened image allows, which the
// renderer sets as scissor boxes around the same draw. After the step the
// hull of the images is the new polygon. The maps are affine, so the image of
// a hull is the hull of the image: with contracting maps the polygon closes
// in on the attractor's convex hull (plus a few pixels) within a few steps,
// and a step costs the area of the copies of that hull instead of the area of
// the copies of the whole picture.
//
// A scissor box is not free: on Mesa's llvmpipe each change of it costs
// about 0.18 ms of CPU, as much as drawing some 15,000 pixels. So a copy gets
// as many bands as pay for themselves (1, 2, 4, ... up to kMaxBands), and
// none when its whole parallelogram costs less: then its box is the whole
// picture. A set of many small copies is therefore drawn unclipped.
//
// Every widening is generous (two texels of reach where the filter needs
// one, a pixel more on every side of a box), so rounding in the driver's
// interpolation cannot move a lit fragment outside its box. The polygon is
// clipped to the picture and kept to at most kMaxCorners corners (replaced,
// when it has more, by the polygon circumscribed along fixed directions,
// which still holds it). A map with a coefficient that is not finite makes
// the copy's box the whole picture and the next polygon the whole picture.
//
// Whatever else draws into the picture (a refill, the condensation set, the
// collage, the walk) must be followed by LightAll().
#pragma once

#include "model/Matrix.h"

#include <vector>

// A box of whole pixels, as glScissor takes it: lower-left corner and size.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class LitRegion {
public:
    // Corners the polygon may keep; more are replaced by a circumscribed
    // polygon of this many.
    static constexpr int kMaxCorners = 32;
    // Bands per copy at most, and rows per band at least.
    static constexpr int kMaxBands = 64;
    static constexpr int kMinBandRows = 16;
    // What a box costs beyond its pixels, in pixels drawn (see above).
    static constexpr double kPixelsPerBox = 16384.0;

    // A size x size picture that may be lit everywhere, and what a box costs
    // in pixels drawn. REQUIRES: size > 0.
    explicit LitRegion(int size, double pixelsPerBox = kPixelsPerBox);

    // The whole picture may be lit again (after a refill or any other drawing).
    void LightAll();

    // The boxes that hold every pixel the copy through `map` can light: none
    // overlap, all lie inside the picture, none is empty. No boxes when the
    // copy cannot light any pixel; the one box Whole() when clipping it does
    // not pay.
    std::vector<PixelBox> CopyBoxes(const Matrix& map) const;
    // The box of the whole picture.
    std::vector<PixelBox> Whole() const;

    // The region after a step that cleared the picture and drew the copies
    // through `maps` (and nothing else). No maps: the step kept the texture,
    // and the region stays.
    void Step(const std::vector<Matrix>& maps);

    // The polygon, counter-clockwise, in pixels; empty when nothing is lit.
    const std::vector<Vec2>& Polygon() const { return polygon_; }
    int size() const { return size_; }

private:
    // M(polygon widened by the reach), in pixels; false when not finite.
    bool ImageOf(const Matrix& map, std::vector<Vec2>& image) const;
    void SetPolygon(std::vector<Vec2> polygon);
    std::vector<PixelBox> Bands(const std::vector<Vec2>& image, int y0, int y1, int bands) const;

    int size_;
    double pixelsPerBox_;
    std::vector<Vec2> polygon_;
    std::vector<Vec2> widened_; // the polygon widened by the filter's reach
};
