// ControlsScroll: the window's column of controls, scrolled vertically when
// the window is lower than the column (a 1366 x 768 screen with the
// timeline docked below): the window's least height is then set by the
// picture and the docks, not by every control at once, so the status bar
// stays on the screen. The column asks for its whole height and keeps its
// width, with room for the scroll bar; it never scrolls sideways.
#pragma once

#include <QScrollArea>

class ControlsScroll final : public QScrollArea {
public:
    // Takes `column` (the controls) as its widget.
    explicit ControlsScroll(QWidget* column);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
