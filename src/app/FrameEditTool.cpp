/*
 * Turns mouse events on the panel into edits of the model: each position becomes a model point,
 * the gesture functions apply it, and the view's callbacks show the result. Press opens an undo
 * step that Release closes, so the two must come in pairs, with the drag's moves between them. The
 * resting position hover_ is shared with the key watch: it is set only by a move without buttons,
 * and while it is empty, modifier keys leave the pointer's shape alone.
 */
#include "app/FrameEditTool.h"

#include "GLPanel/GLPanel.h"
#include "app/StepNames.h"
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <utility>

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
    // Ctrl with the left button thus gives Left, Alt and Ctrl together, while Alt with it gives
    // Left and Alt.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
        state |= ShiftState::Alt;
    if (modifiers & Qt::ControlModifier)
        state |= ShiftState::Ctrl;
    return state;
}

namespace {

Vec2 ModelPoint(const PanelMouseEvent& e, const TGLPanel* panel)
{
    // With the picture shown from x = 100 and 400 wide, a pointer at x = 300 is passed on as 200
    // of 400, the middle.
    const QRectF shown = panel->PictureRect();
    return PanelToModel(e.pos.x() - shown.x(), e.pos.y() - shown.y(), shown.width(), shown.height());
}

} // namespace

// The watch takes its panel from view_, since the parameter has been moved from by then; this
// relies on view_ being declared before keys_.
FrameEditTool::FrameEditTool(SetupDocument& document, View view)
    : document_(document), view_(std::move(view)), keys_(std::make_unique<ModifierKeyWatch>(*this, view_.panel))
{
}

FrameEditTool::~FrameEditTool() = default;

void FrameEditTool::Press(const PanelMouseEvent& event)
{
    // From here until the next move without a button, a modifier key no longer changes the cursor.
    hover_.reset();
    document_.history().Begin(); // the whole press-move-release gesture is one step
    const Vec2 p = ModelPoint(event, view_.panel);
    const int winner = MousePress(document_.model(), p.x, p.y);
    view_.redraw(true);
    view_.select(winner);
}

QCursor DragCursor(const DragPreview& preview)
{
    switch (preview.gesture) {
    case Gesture::Drag:
        return preview.wholePicture ? Qt::OpenHandCursor : Qt::SizeAllCursor;
    case Gesture::Scale:
        return Qt::SizeFDiagCursor;
    case Gesture::Rotate: {
        // Qt has no shape for turning: a round arrow, black on white.
        static const QCursor turn = [] {
            // Built on the first call and kept for later ones.
            QPixmap picture(24, 24);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            // White is drawn first and twice as wide, so a rim of one pixel stays on each side of
            // the black line.
            for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, {QColor(Qt::black), 2.0}}) {
                painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
                // Qt counts arcs in sixteenths of a degree: this one starts at 30° and turns 280°,
                // leaving a gap of 80° beside the arrowhead.
                painter.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
                painter.drawLine(QPointF(18.5, 4.5), QPointF(19.5, 9.5));
                painter.drawLine(QPointF(19.5, 9.5), QPointF(14.5, 9.5));
            }
            return QCursor(picture, 12, 12);
        }();
        return turn;
    }
    case Gesture::MoveXAxisEnd:
    case Gesture::MoveYAxisEnd:
    case Gesture::SetJuliaConstant:
        return Qt::CrossCursor;
    case Gesture::None:
        break;
    }
    return Qt::ArrowCursor;
}

void FrameEditTool::ShowCursor(QPointF pos, Qt::KeyboardModifiers modifiers)
{
    // Before a press the pointer shows what a left drag would do here.
    PanelMouseEvent at;
    // The position is the only part of the event that ModelPoint reads.
    at.pos = pos;
    const Vec2 p = ModelPoint(at, view_.panel);
    const DragPreview preview =
        PreviewDrag(document_.model(), ToShiftState(Qt::NoButton, modifiers), view_.style(), p.x, p.y);
    const QCursor cursor = DragCursor(preview);
    // An unchanged shape is not set again, but every picture cursor reports BitmapCursor, so the
    // shape cannot tell two of them apart and such a cursor is always set.
    if (view_.panel->cursor().shape() != cursor.shape() || cursor.shape() == Qt::BitmapCursor)
        view_.panel->setCursor(cursor);
}

void FrameEditTool::ModifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (hover_ && QGuiApplication::mouseButtons() == Qt::NoButton)
        ShowCursor(*hover_, modifiers);
}

void FrameEditTool::Move(const PanelMouseEvent& event)
{
    Model& model = document_.model();
    const Vec2 p = ModelPoint(event, view_.panel);
    if (event.buttons == Qt::NoButton) {
        hover_ = event.pos;
        ShowCursor(event.pos, event.modifiers);
        return;
    }
    hover_.reset();
    const ShiftState shift = ToShiftState(event.buttons, event.modifiers);
    const int style = view_.style();
    // Chosen anew on every move, because the modifiers may change during a drag; a move that
    // chooses no gesture leaves the step's name as it is.
    if (const Gesture g = ChooseGesture(model, shift, style); g != Gesture::None)
        document_.history().Name(GestureStepName(g, model));
    if (MouseMove(model, shift, style, p.x, p.y))
        view_.redraw(true);
}

void FrameEditTool::Release(const PanelMouseEvent&)
{
    // The model's gesture ends before the undo step does, so whatever MouseRelease changes still
    // belongs to that step; stepEnded comes last, when the history is up to date.
    MouseRelease(document_.model());
    view_.redraw(true);
    document_.history().End(QCoreApplication::translate("TForm1", "Edit frames"));
    view_.stepEnded();
}

ModifierKeyWatch::ModifierKeyWatch(FrameEditTool& tool, QWidget* panel) : tool_(tool), panel_(panel)
{
    // A filter on the application sees the events of all its widgets, so eventFilter must sort out
    // by itself which ones matter. It returns false on every path, so no event is kept from its
    // receiver.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ModifierKeyWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::Leave) {
        tool_.PointerLeft();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    Qt::KeyboardModifier changed = Qt::NoModifier;
    switch (key->key()) {
    case Qt::Key_Shift:
        changed = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        changed = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        changed = Qt::AltModifier;
        break;
    default:
        return false;
    }
    // A held key repeats its press without changing any modifier.
    if (key->isAutoRepeat())
        return false;
    // Whether the event's modifiers hold the key itself varies between
    // platforms; what it does to them does not.
    Qt::KeyboardModifiers now = key->modifiers();
    // Releasing Shift while Ctrl is held gives Ctrl alone, whether or not the event still listed
    // Shift.
    now.setFlag(changed, event->type() == QEvent::KeyPress);
    tool_.ModifiersChanged(now);
    return false;
}
