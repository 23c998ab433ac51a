// "Open...", "Save" and "Save as...": the set-up file commands.
#include "app/Form1.h"

void TForm1::ConnectSetupFileHandlers()
{
}
