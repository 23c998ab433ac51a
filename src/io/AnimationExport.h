// The export loop shared by the program and ifs-render: `count` pictures one
// redraw apart. Picture 1 is the one shown when the export starts; after each
// picture comes one redraw, the last picture's included, so what is drawn
// ends one redraw past the last picture, as the picture series always did.
//
// After each redraw `progress` (when set) hears how many pictures are done;
// returning false stops the export there: the writer is cancelled, nothing of
// the export stays, and what was drawn stays as the redraws so far left it.
// A failed write stops the export at that picture, before its redraw, and
// cancels the writer: a failed export leaves nothing either.
#pragma once

#include "io/AnimationWriter.h"

#include <QImage>
#include <QString>

#include <functional>

struct AnimationFrames {
    int count = 0;
    std::function<QImage()> grab;                       // the picture shown now
    std::function<void()> redraw;                       // one redraw
    std::function<bool(int done, int total)> progress;  // false: stop
};

enum class ExportEnd { Written, Failed, Cancelled };

struct ExportResult {
    ExportEnd end = ExportEnd::Written;
    QString error; // the message when Failed
};

ExportResult ExportAnimation(AnimationWriter& writer, const AnimationFrames& frames);
