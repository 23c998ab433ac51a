// The image-based renderer's side of the main window: one iteration step per
// redraw and the refill commands.
#include "app/Form1.h"

#include "app/SourcePictureCommands.h"

#include "render/Overlays.h"
#include "render/Refill.h"
#include "render/SceneRedraw.h"

#include <QPushButton>
#include <QRadioButton>

void TForm1::ConnectIterationHandlers()
{
    // The collage shows the source picture; without one the built-in disc
    // is made the first time it is needed.
    renderer_.ensureSourcePicture = [this] { sourcePictures->EnsureSourcePicture(); };
    Bind(ui.butrefill, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(ui.butSeed, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(ui.Clear, &QPushButton::clicked, &TForm1::butrefillClick);

    ConnectDisplayHandlers();
}

void TForm1::GLPanel1RedrawIFS()
{
    UpdateFrameRate();
    model.eqweights = document.controls().equiprob;
    SceneRedraw step;
    step.renderer = &renderer_;
    RedrawScene(model, CurrentRenderSettings(), step);
}

void TForm1::butrefillClick(QObject* sender)
{
    if (!ui.GLPanel1->HasContext())
        return;
    RefillKind kind = RefillKind::Refill;
    if (sender == ui.butSeed)
        kind = RefillKind::SeedCircle;
    else if (sender == ui.Clear)
        kind = RefillKind::Clear;
    // One picture buffer, not a front and a back buffer: drawing once leaves
    // the new picture in the buffer that is shown and in the texture.
    ui.GLPanel1->MakeCurrent();
    const RenderSettings settings = CurrentRenderSettings();
    RefillPicture(kind, model, settings);
    // The outlines over the new picture, as every redraw draws them after
    // its step: the texture already holds the plain picture, so the next
    // step iterates from it, not from the outlines.
    if (model.showframes)
        DrawFrameOutlines(model, settings.PixelScale());
    ui.GLPanel1->Swap();
}
