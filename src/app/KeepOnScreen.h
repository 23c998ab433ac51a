// Keeps a top-level window (a floating dock) wholly on the screen it is
// most on: moved in from any edge it passes, and made smaller only when it
// is larger than the screen's free area.
#pragma once

class QDockWidget;
class QWidget;

void KeepOnScreen(QWidget* window);
// From now on `dock` is kept on the screen each time it starts floating,
// once the window system has placed it.
void KeepOnScreenWhenFloating(QDockWidget* dock);
