// FrameCommands: the frame-set and view commands of the "Edit" and "View"
// pages, and the selected frame shown in the "Edit" page's controls.
//
// Each command changes the document's model through the editing layer
// (edit/FrameSetCommands.h, edit/ViewCommands.h) and shows the change with
// one redraw sequence; a command the set refuses (a full set, a base stack
// at its depth) changes nothing and returns the message for the user.
//
// The selected frame shows its colour in "frcol" and its rotation speed,
// rounded, in "Vrot:"; showing never changes the frame, and only the
// user's own change of "Vrot:" is a new speed. The rotation animation
// turns the frames by one step in each image-based redraw while the
// model's rotanim is set: "Rotate animation" sets it (and ticks "Animate"),
// "Speed" and "Vrot:" set the speeds.
#pragma once

#include <QString>

#include <functional>

class AnimationLoop;
class Dialogs;
class PanelRedraw;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class QWidget;
class SetupDocument;
class TColorSwatch;

class FrameCommands {
public:
    struct Widgets {
        TColorSwatch* colour = nullptr;      // "frcol": the selected frame's colour
        QSpinBox* speed = nullptr;           // "udvrot": the selected frame's rotation speed
        QRadioButton* editFrames = nullptr;  // "rbeditframes" (its twin "rbeditpoints" toggles with it)
        QCheckBox* animate = nullptr;        // "cbanimate"
        QCheckBox* rotate = nullptr;         // "cbRotate"
        QSpinBox* rotationStep = nullptr;    // "udvrotdt": tenths of a degree a redraw
    };
    // What the commands need of the window.
    struct Window {
        QWidget* widget = nullptr;      // parent of the colour dialog
        Dialogs* dialogs = nullptr;     // answers the colour dialog
        AnimationLoop* animation = nullptr; // held while the dialog is open; "Step"
        PanelRedraw* redraw = nullptr;  // the redraw sequence
    };
    // REQUIRES: the document, the widgets and the window's parts outlive this object.
    FrameCommands(SetupDocument& document, Widgets widgets, Window window);

    // Makes `index` the selected frame (-1: none) and shows it; with -1
    // both controls keep what they showed.
    void Select(int index);
    void PickColour();         // colour dialog for the selected frame's colour
    void FollowEditMode();     // "Edit frames" / "Edit points"
    QString Add();             // refuses when the set is full
    void Delete();
    QString ChangeBase();      // refuses past the stack's depth
    void ChangeBack();
    void Zoom(bool in);
    void ResizeFrames(bool larger);
    void FollowRotate();       // "Rotate animation": also ticks "Animate"
    void FollowRotationStep(); // "Speed": vrotdt := shown position / 10
    void FollowFrameSpeed();   // "Vrot:": the user's speed for the selected frame

private:
    SetupDocument& document_;
    Widgets widgets_;
    Window window_;
};
