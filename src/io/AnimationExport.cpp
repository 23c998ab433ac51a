/*
 * Feeds the writer picture by picture, then calls Finish; a count of 0 goes straight there.
 */
#include "io/AnimationExport.h"

ExportResult ExportAnimation(AnimationWriter& writer, const AnimationFrames& frames)
{
    for (int done = 1; done <= frames.count; ++done) {
        if (QString error = writer.Add(frames.grab()); !error.isEmpty()) {
            writer.Cancel();
            return {ExportEnd::Failed, error};
        }
        frames.redraw();
        // The last picture asks too: false at done == count still cancels before Finish.
        if (frames.progress && !frames.progress(done, frames.count)) {
            writer.Cancel();
            return {ExportEnd::Cancelled, {}};
        }
    }
    if (QString error = writer.Finish(); !error.isEmpty()) {
        writer.Cancel();
        return {ExportEnd::Failed, error};
    }
    return {};
}
