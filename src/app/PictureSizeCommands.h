// PictureSizeCommands: the picture's size in the window.
//
// The panel grows with the window; "View size" (ViewSizeChoice) says how
// many pixels a side the picture has: a fixed side, or with "Fit window"
// the panel's side in device pixels, within the driver's limits. A new
// size is tried when the choice changes and, with "Fit window", when the
// panel's size has settled. A refused size is reported and the choice, the
// picture and the walk stay as they were.
//
// REQUIRES: the document, the panel, the choice, the walk's view and the
// redraw outlive this object.
#pragma once

#include <QString>

class PanelRedraw;
class SetupDocument;
class TGLPanel;
class ViewSizeChoice;
class WalkView;

class PictureSizeCommands {
public:
    PictureSizeCommands(SetupDocument& document, TGLPanel& panel, ViewSizeChoice& choice, WalkView& walk,
                        PanelRedraw& redraw);

    // The picture at the size "View size" asks for, before anything is
    // drawn in it (the first step of the panel's GL init): the program
    // starts as it would at that size, with no restart. A size the driver
    // refuses falls back to following the window.
    void First();
    // The choice changed, or the panel's size settled: the picture at the
    // size asked for. Returns why a size is refused (the choice then shows
    // the last one accepted again), empty otherwise.
    QString Change();
    // The side the current choice asks for, within the driver's limits when
    // it follows the window.
    int Wanted() const;
    // A picture of `size` pixels a side (no change when it already is):
    // the walk's counts at that resolution, then the image-based iteration
    // restarted from white, and one redraw. Returns why a size is refused,
    // with nothing changed. REQUIRES: the context exists.
    QString Apply(int size);

private:
    SetupDocument& document_;
    TGLPanel& panel_;
    ViewSizeChoice& choice_;
    WalkView& walk_;
    PanelRedraw& redraw_;
};
