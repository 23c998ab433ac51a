#include "app/FrameCommands.h"

#include "app/AnimationLoop.h"
#include "app/ColorSwatch.h"
#include "app/Dialogs.h"
#include "app/PanelRedraw.h"
#include "document/SetupDocument.h"
#include "edit/FrameSetCommands.h"
#include "edit/ViewCommands.h"
#include "model/ColorValue.h"
#include "model/Rounding.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The whole number "Vrot:" shows for a speed. A set-up file may hold any
// double: it is limited to the box's range before rounding, so the
// conversion is always defined (NaN shows as 0).
int ShownSpeed(double vrot, const QSpinBox* box)
{
    if (std::isnan(vrot))
        return 0;
    const double v = std::clamp(vrot, double(box->minimum()), double(box->maximum()));
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace

FrameCommands::FrameCommands(SetupDocument& document, Widgets widgets, Window window)
    : document_(document), widgets_(widgets), window_(std::move(window))
{
}

// ---- Selection and the "Edit" page -------------------------------------------------

void FrameCommands::Select(int index)
{
    Model& model = document_.model();
    model.selframe = index;
    if (index < 0 || index >= model.nframes)
        return;
    const TFrame& frame = model.frames[index];
    widgets_.colour->setColor(ColorValueToQColor(RGBToColor(frame.col)));
    // Only the user's own change of "Vrot:" is a new speed: showing the
    // rounded speed must not store it back into a frame whose speed has a
    // fraction (the default set's speeds all have one).
    const QSignalBlocker quiet(widgets_.speed);
    widgets_.speed->setValue(ShownSpeed(frame.vrot, widgets_.speed));
}

void FrameCommands::PickColour()
{
    // The dialog's own event loop would keep the animation running behind it.
    const auto pause = window_.animation->Pause();
    Model& model = document_.model();
    const int sel = model.selframe;
    if (sel < 0 || sel >= model.nframes)
        return;
    RGB& col = model.frames[sel].col;
    const QColor chosen = window_.dialogs->PickColor(window_.widget, ColorValueToQColor(RGBToColor(col)));
    if (chosen.isValid())
        col = ColorToRGB(QColorToColorValue(chosen));
    Select(sel);
    window_.redraw->Sequence(true);
}

void FrameCommands::FollowEditMode()
{
    Model& model = document_.model();
    model.editframes = widgets_.editFrames->isChecked();
    MarkChanged(model);
    // The corner marks of point mode appear or disappear at once. A click
    // asked for it: a step's three redraws, as Step makes them, not a timer
    // tick cut short by its frame budget on a busy machine.
    window_.animation->Step();
}

// ---- Frame-set commands -------------------------------------------------------------

QString FrameCommands::Add()
{
    const CommandResult result = AddFrame(document_.model());
    if (result.done)
        window_.redraw->Sequence(true);
    return QString::fromStdString(result.refusal);
}

void FrameCommands::Delete()
{
    if (DeleteFrame(document_.model()))
        window_.redraw->Sequence(true);
}

QString FrameCommands::ChangeBase()
{
    const CommandResult result = ::ChangeBase(document_.model());
    if (result.done)
        window_.redraw->Sequence(true);
    return QString::fromStdString(result.refusal);
}

void FrameCommands::ChangeBack()
{
    if (::ChangeBack(document_.model()))
        window_.redraw->Sequence(true);
}

// ---- View commands --------------------------------------------------------------------

void FrameCommands::Zoom(bool in)
{
    ZoomView(document_.model(), in);
    window_.redraw->Sequence(true);
}

void FrameCommands::ResizeFrames(bool larger)
{
    ::ResizeFrames(document_.model(), larger);
    window_.redraw->Sequence(true);
}

// ---- Rotation animation --------------------------------------------------------------

void FrameCommands::FollowRotate()
{
    widgets_.animate->setChecked(true); // its own handler starts the timer
    document_.model().rotanim = widgets_.rotate->isChecked();
}

void FrameCommands::FollowRotationStep()
{
    document_.model().vrotdt = widgets_.rotationStep->value() / 10.0;
}

void FrameCommands::FollowFrameSpeed()
{
    Model& model = document_.model();
    const int sel = model.selframe;
    if (sel >= 0 && sel < model.nframes)
        model.frames[sel].vrot = widgets_.speed->value();
}
