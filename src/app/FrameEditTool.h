// FrameEditTool: the mouse on the panel edits the document's frames.
//
// Before a press, a move shows in the pointer's shape what a left drag
// would do there (DragCursor), and so does pressing or releasing Shift,
// Ctrl or Alt while the pointer rests over the panel. A press picks a frame (or the whole picture)
// and begins one undo step; a
// move with a button held applies one step of the gesture its buttons and
// Shift/Alt/Ctrl choose (edit/Gesture.h) and names the undo step after it;
// the release ends the gesture and its step. Each shows the change at once.
//
// Positions are taken relative to where the picture is shown, in logical
// pixels like the events, so the model point under the pointer is the same
// at every picture size and device pixel ratio.
#pragma once

#include "edit/Gesture.h"

#include <QCursor>
#include <QObject>
#include <QPointF>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QWidget;
class SetupDocument;
class TGLPanel;
struct PanelMouseEvent;

// Buttons held and Shift/Alt, as the gestures read them. Many window
// managers take Alt+drag for moving the window, so Ctrl, which no gesture
// uses otherwise, counts as Alt too. Ctrl is also passed on as itself.
ShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The pointer's shape for what a drag would do: move a frame (four
// arrows), move the whole picture (an open hand), scale (a diagonal), turn
// (a round arrow), move a corner or set the Julia constant (a cross).
QCursor DragCursor(const DragPreview& preview);

class FrameEditTool;
// Tells a FrameEditTool of every press and release of Shift, Ctrl or Alt
// anywhere in the program (the keyboard's focus may be in a control while
// the pointer rests over the panel), and of the pointer leaving the panel.
class ModifierKeyWatch : public QObject {
public:
    ModifierKeyWatch(FrameEditTool& tool, QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameEditTool& tool_;
    QWidget* panel_;
};

class FrameEditTool {
public:
    // What the tool needs of the window that shows the document.
    struct View {
        TGLPanel* panel = nullptr;
        std::function<int()> style;                  // the display style shown
        std::function<void(bool markChanged)> redraw; // the redraw sequence
        std::function<void(int)> select;              // shows the selected frame (-1: none)
        std::function<void()> stepEnded;              // after the gesture's undo step (the title)
    };
    FrameEditTool(SetupDocument& document, View view);
    ~FrameEditTool();

    void Press(const PanelMouseEvent& event);
    void Move(const PanelMouseEvent& event);
    void Release(const PanelMouseEvent& event);
    // Shift, Ctrl or Alt went down or up: the pointer's shape follows at
    // once where it rests over the panel, without waiting for a move.
    void ModifiersChanged(Qt::KeyboardModifiers modifiers);
    // The pointer left the panel: keys no longer shape it.
    void PointerLeft() { hover_.reset(); }

private:
    void ShowCursor(QPointF pos, Qt::KeyboardModifiers modifiers);

    SetupDocument& document_;
    View view_;
    std::optional<QPointF> hover_; // where the pointer rests over the panel, no button held
    std::unique_ptr<ModifierKeyWatch> keys_; // gone with the tool, before the panel
};

