// Where "Save animation" and ifs-render --animation send their pictures, by
// the name the user gave: a video file for a video extension, otherwise a
// numbered picture series (AnimationWriter.h, VideoWriter.h).
#pragma once

#include "io/AnimationWriter.h"
#include "io/VideoWriter.h"

#include <QString>

#include <functional>
#include <memory>

class OutputBatch;

// True when the name ends in a video extension (".mp4", ".webm", ".gif", any
// case); every other name means a picture series.
bool IsVideoFileName(const QString& fileName);

// The largest side not above `side` that a video of this name takes: MP4 and
// WebM store colour at half resolution (4:2:0) and need an even side; a GIF
// or a picture series takes any.
int VideoSideFor(const QString& fileName, int side);

// The writer for `fileName`: a video of width x height pixels at `fps` when
// the name is a video's, otherwise the series of `count` pictures
// `seriesName` names. A video is opened at once (its temporary file beside
// the target, the encoder) and a series' names are all checked
// (SeriesTargetsProblem), so an unwritable folder, a name that cannot be
// replaced or an impossible size is reported here, before anything is
// drawn: the result is then empty and *error holds the message. `batch` as
// for the writers above.
std::unique_ptr<AnimationWriter> OpenAnimationWriter(const QString& fileName, int width, int height, int fps,
                                                     int count, std::function<QString(int)> seriesName,
                                                     QString* error, OutputBatch* batch = nullptr);
