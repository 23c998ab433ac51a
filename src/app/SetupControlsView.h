// SetupControlsView: the document's set-up shown in the window's controls,
// and each change of a control written into the document.
//
// The document's SetupControls (the display style, "Animate", "Show
// frames", "Rotate animation", the weight mode, "Show condensation set")
// are what the window saves, draws and records in its undo history. The
// view connects to those controls before any handler of the window does,
// so a handler, a redraw or the history reading the document reads what
// the controls show. The model's settings that have controls too (the
// brightness, the Julia mesh, the condensation colours, the walk's look)
// are shown here and written into the model by the window's handlers.
//
// Two ways of showing:
//   - Apply(setup): a set-up read completely (a file, "New", an import) is
//     taken over in the file's order, each control set so that its handler
//     runs as for a user's change; then the file's frames are put back (the
//     handlers' redraws may have turned them), the selected frame is shown
//     and the picture restarts from white. Parts the file lacks (the weight
//     mode, the condensation set and its colours) keep what they were.
//   - ShowDocument(): the controls show the document with their handlers
//     quiet (a handler would write a control's rounded value back over the
//     exact one), after the document changed behind them: an undo, a moment
//     of the timeline, a fit. "Animate" and "Rotate animation" are left as
//     they are: they say how the window previews, not what the set-up is.
//
// The style list has three entries and a file may name any index: the list
// then selects none, and the document holds -1, as the list says.
#pragma once

#include "edit/UndoStep.h"
#include "io/Setup.h"

#include <QObject>

#include <array>
#include <functional>

class BrightnessEditor;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class SetupDocument;
class TColorSwatch;
class TWalkLookPanel;

class SetupControlsView : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QComboBox* style = nullptr;           // "cbfractstyle"
        QCheckBox* animate = nullptr;         // "cbanimate"
        QCheckBox* showFrames = nullptr;      // "cbshframes"
        QCheckBox* rotate = nullptr;          // "cbRotate"
        QRadioButton* equalDensity = nullptr; // "rbeqdens"
        QRadioButton* equalWeights = nullptr; // "rbeqweight"
        QCheckBox* keepSeed = nullptr;        // "cbkeepseed"
        QSpinBox* meshSize = nullptr;         // "udmesh"
        QCheckBox* warpMesh = nullptr;        // "cbwarpmesh"
        std::array<TColorSwatch*, 2> seedColours{}; // "seedcolrect", "seedcolrect2"
        TWalkLookPanel* walkLook = nullptr;   // "walkLook"
    };
    // What showing needs of the window.
    struct Window {
        std::function<void()> styleChanged;   // the style's projection, then a redraw
        std::function<void(int)> selectFrame; // the "Edit" page shows a frame (-1: none)
        std::function<void()> refill;         // the picture restarts from white
    };
    // The document takes what the controls show now (their start values).
    // REQUIRES: the document, the widgets and `brightness` outlive the view.
    SetupControlsView(SetupDocument& document, Widgets widgets, BrightnessEditor& brightness, Window window);

    void Apply(const Setup& setup);
    void ShowDocument();
    // A set-up shown as a preview (a moment of the timeline): the document
    // takes its frames and settings as a file's, the model keeps "Show
    // frames" as the set-up has it, and "Animate" and "Rotate animation"
    // stay as the user set them (they say how the window previews, and the
    // timeline's own rotation is in the frames already); then
    // ShowDocument().
    void ShowPreview(const Setup& setup);
    // After an undo or redo: the document takes the recorded settings the
    // replay restored, and the controls show it.
    void ShowRecorded(const WindowSettings& recorded);
    // The settings the undo history records beside the model, as the
    // document holds them.
    WindowSettings Recorded() const;

    // After the document's start-up: the controls keep their start values
    // ("Animate" waits for the splash's "OK"), the document holds them, and
    // the style list shows the default set's style, its handler running.
    void StartUp();

    // What the controls show.
    SetupControls Shown() const;

private:
    void ConnectControls();
    // The style list shows `style` with its signal quiet, the document takes
    // what it selects, and the style's change runs once.
    void ShowStyle(int style);
    void ShowSeedColours();

    SetupDocument& document_;
    Widgets widgets_;
    BrightnessEditor& brightness_;
    Window window_;
};
