// The image-based renderer's side of the main window: one iteration step per
// redraw and the refill commands.
#include "app/Form1.h"

#include "render/Refill.h"
#include "render/SceneRedraw.h"

#include <QPushButton>
#include <QRadioButton>

void TForm1::ConnectIterationHandlers()
{
    // The collage shows the source picture; without one the built-in disc
    // is made the first time it is needed.
    renderer_.ensureSourcePicture = [this] { EnsureSourcePicture(); };
    Bind(butrefill, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(butSeed, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(Clear, &QPushButton::clicked, &TForm1::butrefillClick);

    ConnectDisplayHandlers();
}

void TForm1::GLPanel1RedrawIFS()
{
    UpdateFrameRate();
    model.eqweights = rbeqweight->isChecked();
    SceneRedraw step;
    step.renderer = &renderer_;
    RedrawScene(model, CurrentRenderSettings(), step);
}

void TForm1::butrefillClick(QObject* sender)
{
    if (!GLPanel1->HasContext())
        return;
    RefillKind kind = RefillKind::Refill;
    if (sender == butSeed)
        kind = RefillKind::SeedCircle;
    else if (sender == Clear)
        kind = RefillKind::Clear;
    // One picture buffer, not a front and a back buffer: drawing once leaves
    // the new picture in the buffer that is shown and in the texture.
    GLPanel1->MakeCurrent();
    RefillPicture(kind, model, CurrentRenderSettings());
    GLPanel1->Swap();
}
