// The picture's size: the "View size" choice, the panel's resizes while it
// follows the window, and the restart at a new size.
#include "app/Form1.h"

#include "app/ViewSizeChoice.h"
#include "app/WalkView.h"
#include "render/Refill.h"

#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <new>
#include <optional>

void TForm1::ConnectViewSizeHandlers()
{
    ui.GLPanel1->OnResized = [this] { ui.viewSize->PanelResized(); };
    Bind(ui.viewSize, &ViewSizeChoice::changed, &TForm1::ViewSizeChange);
    Bind(ui.viewSize, &ViewSizeChoice::settled, &TForm1::ViewSizeChange);

}

void TForm1::FirstPictureSize()
{
    // The first picture is made at the chosen size before anything is drawn
    // in it, so the program starts as it would at that size, with no restart.
    // A size the driver refuses falls back to following the window.
    if (!ui.GLPanel1->SetPictureSize(WantedPictureSize()).isEmpty()) {
        ui.viewSize->Revert();
        ui.GLPanel1->SetPictureSize(WantedPictureSize());
    }
    ui.viewSize->Accept();
    walkView->SetWalk(RandomWalk(ui.GLPanel1->PictureSize()));
    // On another screen the device pixel ratio, and with it the fitting
    // size, may change without any resize.
    if (QWindow* shown = window()->windowHandle())
        connect(shown, &QWindow::screenChanged, ui.viewSize, &ViewSizeChoice::PanelResized, Qt::UniqueConnection);
}

int TForm1::WantedPictureSize() const
{
    const int wanted = ui.viewSize->PictureSize(ui.GLPanel1->width(), ui.GLPanel1->devicePixelRatioF());
    const int largest = ui.GLPanel1->LargestPictureSize();
    if (ui.viewSize->Current() == ViewSizeChoice::kFitWindow && largest > 0)
        return std::min(wanted, largest);
    return wanted;
}

QString TForm1::ViewSizeChange()
{
    if (!ui.GLPanel1->HasContext()) {
        // Chosen before the first show: the picture is made at that size.
        ui.viewSize->Accept();
        return {};
    }
    const QString refused = ApplyPictureSize(WantedPictureSize());
    if (refused.isEmpty())
        ui.viewSize->Accept();
    else
        ui.viewSize->Revert();
    return refused;
}

QString TForm1::ApplyPictureSize(int size)
{
    if (size == ui.GLPanel1->PictureSize())
        return {};
    if (size > ui.GLPanel1->LargestPictureSize())
        return ui.GLPanel1->SetPictureSize(size); // the driver's refusal, nothing changed
    // Everything the new size needs is had before anything changes.
    std::optional<RandomWalk> counts;
    try {
        counts.emplace(size);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory for a picture of %1 x %1 pixels.").arg(size);
    }
    if (QString refused = ui.GLPanel1->SetPictureSize(size); !refused.isEmpty())
        return refused;
    walkView->SetWalk(std::move(*counts));
    ui.GLPanel1->MakeCurrent();
    RefillPicture(RefillKind::Refill, model, CurrentRenderSettings());
    RedrawSequence(true);
    return {};
}
