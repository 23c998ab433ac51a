/*
 * Writes the panel's picture, or a run of pictures, to disk under a name the user chooses. Each
 * public command pauses the animation timer, asks for the name and returns an empty string on
 * success or cancel, otherwise the error text. The two animation commands differ mainly in the
 * PanelFrames callbacks they build: one steps the live window, the other draws computed moments of
 * the timeline. Both hand these to WriteAnimation, which settles the overwrite question before
 * SaveAnimation runs.
 */
#include "app/ExportCommands.h"

#include "GLPanel/GLPanel.h"
#include "animation/Timeline.h"
#include "app/Dialogs.h"
#include "app/OverwriteQuestion.h"
#include "app/SaveAnimation.h"
#include "app/TimerPause.h"
#include "io/AnimationTarget.h"
#include "io/PictureExport.h"
#include "io/PictureNames.h"
#include "render/GrabPicture.h"

#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

QString SavePictureFilter()
{
    return QStringLiteral("Bitmap (*.bmp);;PNG (*.png)");
}

QImage PanelPicture(TGLPanel& panel)
{
    // GrabPicture is given only a size, so the panel's context has to be current before the call.
    panel.MakeCurrent();
    return PictureFromReadBack(GrabPicture(panel.PictureSize()), panel.PictureSize());
}

} // namespace

// The base is initialized before window_, so window.widget is read before window is moved from.
ExportCommands::ExportCommands(ExportWindow window) : QObject(window.widget), window_(std::move(window)) {}

QString ExportCommands::SaveImage()
{
    TimerPause pause(window_.timer);
    if (!window_.panel->HasContext())
        return {};
    // Read before the dialog: the picture saved is the one shown when the
    // command was given.
    const QImage picture = PanelPicture(*window_.panel);
    const QString chosen =
        window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Save image"), SavePictureFilter(), {});
    if (chosen.isEmpty())
        return {};
    const QString target = SaveImageFileName(chosen);
    // The file dialog knew only the typed name: "spiral" becomes "spiral.bmp", so both names are
    // passed and the added extension cannot replace a file unasked.
    if (!MayReplace(*window_.dialogs, window_.widget, {target}, chosen))
        return {};
    QString error = WritePicture(picture, target);
    if (error.isEmpty())
        window_.dialogs->FileUsed(target, SavePictureFilter());
    return error;
}

QString ExportCommands::SaveAnimationFiles()
{
    TimerPause pause(window_.timer);
    const QString chosen =
        window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Save animation"), SaveAnimationFilter(), {});
    if (chosen.isEmpty() || !window_.panel->HasContext())
        return {};
    QString error;
    const std::optional<int> count = ParseFrameCount(window_.frameCountText(), &error);
    if (!count)
        return error;
    if (*count <= 0)
        return {};
    // Each picture is one redraw after the one before; the panel ends one
    // redraw past the last picture.
    PanelFrames frames;
    frames.size = window_.panel->PictureSize();
    frames.grab = [this] { return PanelPicture(*window_.panel); };
    frames.redraw = window_.redraw;
    return WriteAnimation(chosen, *count, window_.videoFps(), frames);
}

QString ExportCommands::SaveTimelineFiles(const KeyedAnimation& animation, int count,
                                          const std::function<void(const Setup&)>& drawMoment)
{
    TimerPause pause(window_.timer);
    const QString chosen =
        window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Save animation"), SaveAnimationFilter(), {});
    if (chosen.isEmpty() || !window_.panel->HasContext() || count <= 0)
        return {};
    int index = 0;
    PanelFrames frames;
    frames.size = window_.panel->PictureSize();
    // Here grab does the drawing and redraw only moves index on: with a count of 4 the pictures
    // are drawn for index 0, 1, 2 and 3. The lambdas hold index, animation and drawMoment by
    // reference, so frames must not be kept beyond this call.
    frames.grab = [&] {
        drawMoment(SetupAt(animation, PictureTime(animation, index, count)));
        return PanelPicture(*window_.panel);
    };
    frames.redraw = [&index] { ++index; };
    return WriteAnimation(chosen, count, animation.fps, frames);
}

QString ExportCommands::WriteAnimation(const QString& chosen, int count, int fps, const PanelFrames& frames)
{
    // A video is the one file the dialog asked about; a series writes
    // numbered names beside it, which may exist already.
    if (!IsVideoFileName(chosen)) {
        // Numbering starts at 1: a count of 3 gathers the names for 1, 2 and 3, and one call asks
        // about them together before a picture is written.
        QStringList targets;
        for (int k = 1; k <= count; ++k)
            targets << AnimationFileName(chosen, k);
        if (!MayReplace(*window_.dialogs, window_.widget, targets, chosen))
            return {};
    }
    if (QString error = SaveAnimation(window_.widget, chosen, count, fps, frames); !error.isEmpty())
        return error;
    window_.dialogs->FileUsed(chosen, SaveAnimationFilter());
    // MP4 and WebM take even sides only: the user hears of the column and
    // row left out rather than finding them missing.
    if (const int side = VideoSideFor(chosen, frames.size); side != frames.size) {
        // Each arg() replaces both uses of its marker, so side fills the two %1 and frames.size
        // the two %2.
        window_.dialogs->ShowMessage(
            window_.widget, QStringLiteral("The video is %1 x %1 pixels: MP4 and WebM need even sides, so the "
                                           "picture's last column and row (of %2 x %2) were left out.")
                                .arg(side)
                                .arg(frames.size));
    }
    return {};
}
