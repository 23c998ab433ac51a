// CondensationColours: the two colours of the condensation set on the
// "Back" page, "Boundary" and "Center" (the model's seedcol[0] and [1]),
// shown in their swatches.
//
// A click on a swatch opens the colour dialog (the animation held while it
// is open); a chosen colour goes into the model and its swatch, and the
// picture is redrawn with the model marked changed. "Swap" exchanges the
// two. The program starts with black and a dark red.
#pragma once

#include <array>

class AnimationLoop;
class Dialogs;
class PanelRedraw;
class QWidget;
class SetupDocument;
class TColorSwatch;

class CondensationColours {
public:
    struct Window {
        QWidget* widget = nullptr;          // parent of the colour dialog
        Dialogs* dialogs = nullptr;         // answers the colour dialog
        AnimationLoop* animation = nullptr; // held while the dialog is open
        PanelRedraw* redraw = nullptr;      // the redraw sequence
    };
    // `swatches`: "seedcolrect" (index 0) and "seedcolrect2" (index 1).
    // REQUIRES: the document, the swatches and the window's parts outlive this object.
    CondensationColours(SetupDocument& document, std::array<TColorSwatch*, 2> swatches, Window window);

    void ShowStart();       // the program's start colours, in the model and the swatches
    void Pick(int index);   // the colour dialog for colour `index`
    void Swap();            // "Swap"

private:
    SetupDocument& document_;
    std::array<TColorSwatch*, 2> swatches_;
    Window window_;
};
