#include "app/SaveAnimation.h"

#include "app/ExportProgress.h"
#include "io/AnimationExport.h"
#include "io/AnimationTarget.h"
#include "io/PictureNames.h"

QString SaveAnimation(QWidget* parent, const QString& chosen, int count, int fps, const PanelFrames& panel)
{
    // A picture of odd side ("Fit window" can give one) loses its last column
    // and row in an MP4 or WebM, rather than the export being refused.
    const int side = VideoSideFor(chosen, panel.size);
    QString error;
    const std::unique_ptr<AnimationWriter> writer = OpenAnimationWriter(
        chosen, side, side, fps, count, [chosen](int i) { return AnimationFileName(chosen, i + 1); }, &error);
    if (!writer)
        return error;
    ExportProgress progress(parent, count);
    AnimationFrames frames;
    frames.count = count;
    frames.grab = [&panel, side] {
        const QImage picture = panel.grab();
        return picture.width() == side && picture.height() == side ? picture : picture.copy(0, 0, side, side);
    };
    frames.redraw = panel.redraw;
    frames.progress = [&progress](int done, int total) { return progress.Report(done, total); };
    const ExportResult result = ExportAnimation(*writer, frames);
    return result.end == ExportEnd::Failed ? result.error : QString();
}

QString SaveAnimationFilter()
{
    return QStringLiteral("Bitmap series (*.bmp);;PNG series (*.png);;MP4 video (*.mp4);;WebM video (*.webm);;"
                          "GIF animation (*.gif)");
}
