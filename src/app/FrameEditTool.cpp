#include "app/FrameEditTool.h"

#include "GLPanel/GLPanel.h"
#include "app/StepNames.h"
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"

#include <QCoreApplication>

ShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    ShiftState state = ShiftState::None;
    if (buttons & Qt::LeftButton)
        state |= ShiftState::Left;
    if (buttons & Qt::MiddleButton)
        state |= ShiftState::Middle;
    if (buttons & Qt::RightButton)
        state |= ShiftState::Right;
    if (modifiers & Qt::ShiftModifier)
        state |= ShiftState::Shift;
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
        state |= ShiftState::Alt;
    if (modifiers & Qt::ControlModifier)
        state |= ShiftState::Ctrl;
    return state;
}

namespace {

Vec2 ModelPoint(const PanelMouseEvent& e, const TGLPanel* panel)
{
    const QRectF shown = panel->PictureRect();
    return PanelToModel(e.pos.x() - shown.x(), e.pos.y() - shown.y(), shown.width(), shown.height());
}

} // namespace

FrameEditTool::FrameEditTool(SetupDocument& document, View view) : document_(document), view_(std::move(view)) {}

void FrameEditTool::Press(const PanelMouseEvent& event)
{
    document_.history().Begin(); // the whole press-move-release gesture is one step
    const Vec2 p = ModelPoint(event, view_.panel);
    const int winner = MousePress(document_.model(), p.x, p.y);
    view_.redraw(true);
    view_.select(winner);
}

void FrameEditTool::Move(const PanelMouseEvent& event)
{
    Model& model = document_.model();
    const Vec2 p = ModelPoint(event, view_.panel);
    const ShiftState shift = ToShiftState(event.buttons, event.modifiers);
    const int style = view_.style();
    if (const Gesture g = ChooseGesture(model, shift, style); g != Gesture::None)
        document_.history().Name(GestureStepName(g, model));
    if (MouseMove(model, shift, style, p.x, p.y))
        view_.redraw(true);
}

void FrameEditTool::Release(const PanelMouseEvent&)
{
    MouseRelease(document_.model());
    view_.redraw(true);
    document_.history().End(QCoreApplication::translate("TForm1", "Edit frames"));
    view_.stepEnded();
}
