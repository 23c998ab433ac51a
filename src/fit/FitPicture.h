// A picture as the fitter's target, and the fitted frames as a set-up: the
// glue between the fitter (std only) and the program's pictures and set-up
// files, shared by ifs-fit and the window so that both fit the same target
// and write the same set-up.
//
// The target is the picture as the program shows a source picture
// (io/SourcePicture.h: scaled down to 512 at most, then stretched over the
// panel's unit square, its top row at the top), sampled onto a
// kFitPictureSide raster by its grey level (ITU-R BT.601 luma); light
// pixels, grey 50 % or more, are the shape.
#pragma once

#include "fit/FitRaster.h"
#include "fit/FrameFit.h"
#include "io/Setup.h"
#include "io/SourcePicture.h"

// Side of the raster a picture is sampled onto.
constexpr int kFitPictureSide = 512;

// The picture as the fitter's target (see above).
FitRaster PictureRaster(const SourcePicture& picture);

// The set-up of the fitted frames: their placements and colours, and a
// brightness that makes up for the light the weights' area floor takes from
// small maps, so the image-based picture neither fades nor saturates; the
// other settings as a new set-up has them. REQUIRES: result.error is empty.
Setup FittedSetup(const FitResult& result);
