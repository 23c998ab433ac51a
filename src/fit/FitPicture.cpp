/*
 * Stands at both ends of a fit: PictureRaster point-samples the source picture into grey levels,
 * one texel per cell without averaging, and FittedSetup copies the resulting frames while summing
 * their map areas for the brightness.
 */
#include "fit/FitPicture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAreaFloor = 0.1; // the weights' floor in "density" mode (Model.h)

} // namespace

Setup FittedSetup(const FitResult& result)
{
    Setup setup;
    double area = 0.0, floored = 0.0;
    for (std::size_t i = 0; i < result.frames.size(); ++i) {
        const TFrame& f = result.frames[i];
        SetupFrame s;
        s.m = f.trans.m;
        s.col = f.col;
        s.col2 = f.col2;
        setup.frames.push_back(s);
        // Frame 0 is the base the other maps are formed against, so its area must not count.
        if (i > 0) {
            const double a = std::fabs(f.map[0][0] * f.map[1][1] - f.map[0][1] * f.map[1][0]);
            area += a;
            floored += std::max(a, kAreaFloor);
        }
    }
    // Areas 0.25 and 0.02 give 0.35 / 0.27, rounded up to 1.297; with no maps the clamp yields 1.
    setup.brightness = std::ceil(std::clamp(floored / std::max(area, 1e-9), 1.0, 100.0) * 1000.0) / 1000.0;
    setup.equiprob = false;
    setup.seed = SetupSeed{};
    return setup;
}

FitRaster PictureRaster(const SourcePicture& picture)
{
    FitRaster r = BlankRaster(kFitPictureSide);
    for (int row = 0; row < kFitPictureSide; ++row) {
        // Raster row 0 is the bottom; the picture's first row is its top.
        const double y = (row + 0.5) / kFitPictureSide;
        const int py = std::min(picture.height - 1, int((1.0 - y) * picture.height));
        for (int col = 0; col < kFitPictureSide; ++col) {
            const double x = (col + 0.5) / kFitPictureSide;
            const int px = std::min(picture.width - 1, int(x * picture.width));
            // Rows are texWidth texels apart, not width, at four bytes each; the fourth byte is
            // ignored.
            const unsigned char* t =
                &picture.texels[(std::size_t(py) * std::size_t(picture.texWidth) + std::size_t(px)) * 4];
            r.value[std::size_t(row) * kFitPictureSide + std::size_t(col)] =
                float((0.299 * t[0] + 0.587 * t[1] + 0.114 * t[2]) / 255.0);
        }
    }
    return r;
}

