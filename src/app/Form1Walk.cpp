// The random walk's side of the main window, and the display styles.
#include "app/Form1.h"

void TForm1::ConnectWalkHandlers()
{
}

void TForm1::GLPanel1RedrawWalk()
{
    UpdateFrameRate();
}
