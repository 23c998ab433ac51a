// The image-based renderer's side of the main window: one iteration step per
// redraw, the refill commands, the overlays, brightness and colours.
#include "app/Form1.h"

void TForm1::ConnectIterationHandlers()
{
}

void TForm1::GLPanel1RedrawIFS()
{
    UpdateFrameRate();
}
