// The source picture and picture export.
#include "app/Form1.h"

void TForm1::ConnectPictureHandlers()
{
}
