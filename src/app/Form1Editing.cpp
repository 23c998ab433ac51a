// Mouse editing on the panel, and the frame-set and view commands.
#include "app/Form1.h"

void TForm1::ConnectEditingHandlers()
{
}
