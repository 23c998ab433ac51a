/*
 * Settles how many pixels a side the picture has and carries a new size through the panel, the
 * walk and the image-based iteration. First does this once while the panel's GL is set up and
 * draws nothing; Change does it later through Apply, which returns a reason when it cannot. Both
 * end by accepting or reverting the choice, so that "View size" shows what is in force.
 */
#include "app/PictureSizeCommands.h"

#include "GLPanel/GLPanel.h"
#include "app/PanelRedraw.h"
#include "app/ViewSizeChoice.h"
#include "app/WalkView.h"
#include "document/SetupDocument.h"
#include "render/Refill.h"

#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

PictureSizeCommands::PictureSizeCommands(SetupDocument& document, TGLPanel& panel, ViewSizeChoice& choice,
                                         WalkView& walk, PanelRedraw& redraw)
    : document_(document), panel_(panel), choice_(choice), walk_(walk), redraw_(redraw)
{
}

void PictureSizeCommands::First()
{
    if (!panel_.SetPictureSize(Wanted()).isEmpty()) {
        choice_.Revert();
        // Wanted is asked again because Revert has changed the choice it reads.
        panel_.SetPictureSize(Wanted());
    }
    choice_.Accept();
    walk_.SetWalk(RandomWalk(panel_.PictureSize()));
    // On another screen the device pixel ratio, and with it the fitting
    // size, may change without any resize.
    if (QWindow* shown = panel_.window()->windowHandle())
        QObject::connect(shown, &QWindow::screenChanged, &choice_, &ViewSizeChoice::PanelResized,
                         Qt::UniqueConnection);
}

int PictureSizeCommands::Wanted() const
{
    const int wanted = choice_.PictureSize(panel_.width(), panel_.devicePixelRatioF());
    const int largest = panel_.LargestPictureSize();
    // A fixed side is passed on uncut, so that Apply can refuse it: with a limit of 4096, a panel
    // of 5000 gives 4096 under "Fit window", but a chosen 5000 stays 5000.
    if (choice_.Current() == ViewSizeChoice::kFitWindow && largest > 0)
        return std::min(wanted, largest);
    return wanted;
}

QString PictureSizeCommands::Change()
{
    if (!panel_.HasContext()) {
        // Chosen before the first show: the picture is made at that size.
        choice_.Accept();
        return {};
    }
    const QString refused = Apply(Wanted());
    if (refused.isEmpty())
        choice_.Accept();
    else
        choice_.Revert();
    return refused;
}

QString PictureSizeCommands::Apply(int size)
{
    if (size == panel_.PictureSize())
        return {};
    if (size > panel_.LargestPictureSize())
        return panel_.SetPictureSize(size); // the driver's refusal, nothing changed
    // Everything the new size needs is had before anything changes.
    std::optional<RandomWalk> counts;
    // The counts grow with the picture's size; if they cannot be had, the panel still has its old
    // picture.
    try {
        counts.emplace(size);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory for a picture of %1 x %1 pixels.").arg(size);
    }
    if (QString refused = panel_.SetPictureSize(size); !refused.isEmpty())
        return refused;
    walk_.SetWalk(std::move(*counts));
    // The refill draws, so the context must be current first; Sequence then marks the model
    // changed and presents the result.
    panel_.MakeCurrent();
    RefillPicture(RefillKind::Refill, document_.model(), redraw_.Settings());
    redraw_.Sequence(true);
    return {};
}
