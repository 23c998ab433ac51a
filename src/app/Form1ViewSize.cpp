// The picture's size: "View size" and the panel's resizes while it follows
// the window (PictureSizeCommands).
#include "app/Form1.h"

#include "app/PictureSizeCommands.h"
#include "app/ViewSizeChoice.h"

#include <memory>

void TForm1::ConnectViewSizeHandlers()
{
    pictureSize = std::make_unique<PictureSizeCommands>(document, *ui.GLPanel1, *ui.viewSize, *walkView,
                                                        *panelRedraw);
    ui.GLPanel1->OnResized = [this] { ui.viewSize->PanelResized(); };
    Bind(ui.viewSize, &ViewSizeChoice::changed, &TForm1::ViewSizeChange);
    Bind(ui.viewSize, &ViewSizeChoice::settled, &TForm1::ViewSizeChange);
}

QString TForm1::ViewSizeChange()
{
    return pictureSize->Change();
}
