// Keeps a top-level window (a floating dock) wholly on the screen it is
// most on: moved in from any edge it passes, and made smaller only when it
// is larger than the screen's free area.
#pragma once

class QWidget;

void KeepOnScreen(QWidget* window);
