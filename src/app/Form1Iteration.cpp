// The image-based renderer's side of the main window: one iteration step per
// redraw and the refill commands.
#include "app/Form1.h"

#include "app/SourcePictureCommands.h"

#include "app/PanelRedraw.h"

#include <QPushButton>
#include <QRadioButton>

void TForm1::ConnectIterationHandlers()
{
    // The collage shows the source picture; without one the built-in disc
    // is made the first time it is needed.
    panelRedraw->Renderer().ensureSourcePicture = [this] { sourcePictures->EnsureSourcePicture(); };
    Bind(ui.butrefill, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(ui.butSeed, &QPushButton::clicked, &TForm1::butrefillClick);
    Bind(ui.Clear, &QPushButton::clicked, &TForm1::butrefillClick);

    ConnectDisplayHandlers();
}

void TForm1::GLPanel1RedrawIFS()
{
    panelRedraw->DrawImageBased();
}

void TForm1::butrefillClick(QObject* sender)
{
    RefillKind kind = RefillKind::Refill;
    if (sender == ui.butSeed)
        kind = RefillKind::SeedCircle;
    else if (sender == ui.Clear)
        kind = RefillKind::Clear;
    panelRedraw->Refill(kind);
}
