// One run of ifs-fit: the picture becomes the fitter's target, the fit
// runs with a progress line, and the fitted frames are written as a set-up
// file through the guarded save (nothing is written when anything fails or
// the run is stopped).
//
// The target: the picture as the program shows a source picture
// (fit/FitPicture.h).
#pragma once

#include "tools/FitCommandLine.h"

#include <QString>

// Runs the fit. Returns an empty string on success; otherwise the one-line
// message for the user, with `exitCode` set to 2 for bad input (an
// unreadable or black picture, a --start file that cannot be refined, an
// output that would overwrite an input), 1 when the set-up cannot be
// written, and 128 + the signal for a run stopped by SIGINT or SIGTERM.
QString RunFit(const FitToolOptions& options, int* exitCode);
