// Mouse gestures on the panel as functions of the model: a press picks what
// the gesture acts on, each move applies one increment from the previous
// position (model.lastx, model.lasty) to the new one, a release ends it.
//
// Positions are model coordinates (unit square, y upwards); PanelToModel
// converts pixels. While a button is held the position may lie outside the
// unit square. The caller (the panel's mouse handlers) runs the redraw and
// updates its widgets as each function's result says.
#pragma once

#include "model/Model.h"

// Buttons and keys held during a mouse event, as bit flags. Ctrl may be
// passed; no gesture looks at it.
enum class ShiftState : unsigned {
    None = 0,
    Left = 1u << 0,
    Middle = 1u << 1,
    Right = 1u << 2,
    Shift = 1u << 3,
    Alt = 1u << 4,
    Ctrl = 1u << 5,
};

constexpr ShiftState operator|(ShiftState a, ShiftState b)
{
    return static_cast<ShiftState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr ShiftState& operator|=(ShiftState& a, ShiftState b)
{
    return a = a | b;
}

// True when any flag of `flags` is set in `state`.
constexpr bool Has(ShiftState state, ShiftState flags)
{
    return (static_cast<unsigned>(state) & static_cast<unsigned>(flags)) != 0;
}

// Index of the "Julia set" item of the display-style list: in this style the
// left button sets the Julia constant instead of editing frames.
constexpr int kJuliaSetStyle = 1;

enum class Gesture {
    None,             // the event changes nothing
    SetJuliaConstant, // juliac follows the mouse
    Drag,             // translate
    Rotate,           // turn about the centre
    Scale,            // scale about the centre
    MoveXAxisEnd,     // point mode: the corner m(1, 0) follows the mouse
    MoveYAxisEnd,     // point mode: the corner m(0, 1) follows the mouse
};

// The model point under panel pixel (X, Y), Y downwards from the top edge:
// (X / width, 1 − Y / height).
// REQUIRES: width > 0 and height > 0.
Vec2 PanelToModel(double X, double Y, double width, double height);

// The gesture a move with `shift` held makes, in display style `style` (an
// index of the style list), given the edit mode, model.dragging and, in point
// mode, model.selpoint.
Gesture ChooseGesture(const Model& model, ShiftState shift, int style);

// What a drag with the left button and `keys` (Shift, Alt) started at
// (mx, my) would do, for the pointer's shape before the press: the gesture,
// and whether it would act on the whole picture (the press hits no frame).
// Changes nothing.
struct DragPreview {
    Gesture gesture = Gesture::None;
    bool wholePicture = false;
};
DragPreview PreviewDrag(const Model& model, ShiftState keys, int style, double mx, double my);

// A press at (mx, my), any button. Hit-tests every frame, base first; the hit
// frame with the highest index becomes the only selected one (in point mode
// with its grabbed corner in selpoint) and model.selframe. A press that hits
// nothing sets model.dragging and selects every frame: the gesture then acts
// on the whole picture. Marks the model changed.
// Returns the selected frame's index, or -1 when nothing was hit; the caller
// redraws and shows that frame in its controls.
int MousePress(Model& model, double mx, double my);

// A move to (mx, my) with `shift` held, in display style `style`.
// With no gesture nothing changes. Setting the Julia constant changes juliac
// only and marks the model changed. Every other gesture moves the selected
// frame (every frame when dragging), re-derives the base inverse and the
// maps it affects, recomputes the attractor point, stores (mx, my) as the
// previous position and marks the model changed. Rotating or scaling about a
// centre that the previous position lies on has no defined angle or factor:
// that frame is left as it was for this step.
// Returns true when the caller should redraw now (the frames moved).
bool MouseMove(Model& model, ShiftState shift, int style, double mx, double my);

// A release, any button. Ends a whole-picture gesture by deselecting every
// frame (model.dragging stays set until the next press); a frame gesture
// leaves its frame selected. Marks the model changed; the caller redraws.
void MouseRelease(Model& model);
