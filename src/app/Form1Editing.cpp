// Mouse editing on the panel, and the frame-set and view commands: the
// handlers translate the widgets' state into the editing layer's terms
// (model coordinates, ShiftState), call it, and show what it changed.
#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/FrameEditTool.h"
#include "app/StepNames.h"
#include "app/AnimationLoop.h"
#include "document/UndoHistory.h"
#include "edit/FrameSetCommands.h"
#include "edit/Gesture.h"
#include "edit/ViewCommands.h"
#include "model/ColorValue.h"
#include "model/Rounding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

void TForm1::ConnectEditingHandlers()
{
    FrameEditTool::View view;
    view.panel = ui.GLPanel1;
    view.style = [this] { return document.controls().fractstyle; };
    view.redraw = [this](bool markChanged) { RedrawSequence(markChanged); };
    view.select = [this](int index) { SelectFrame(index); };
    view.stepEnded = [this] { UpdateTitle(); };
    frameEdit = std::make_unique<FrameEditTool>(document, std::move(view));
    ui.GLPanel1->OnMouseDown = Guarded([this](const PanelMouseEvent& e) { GLPanel1MouseDown(e); });
    ui.GLPanel1->OnMouseMove = Guarded([this](const PanelMouseEvent& e) { GLPanel1MouseMove(e); });
    ui.GLPanel1->OnMouseUp = Guarded([this](const PanelMouseEvent& e) { GLPanel1MouseUp(e); });

    Bind(ui.frcol, &TColorSwatch::released, &TForm1::frcolMouseUp);
    // The two radios toggle together; one of them is enough to see every
    // change of mode exactly once.
    Bind(ui.rbeditframes, &QRadioButton::toggled, &TForm1::rbeditframesClick);
    Bind(ui.butcopy, &QPushButton::clicked, &TForm1::butcopyClick);
    Bind(ui.butdel, &QPushButton::clicked, &TForm1::butdelClick);
    Bind(ui.Button6, &QPushButton::clicked, &TForm1::Button6Click);
    Bind(ui.Button7, &QPushButton::clicked, &TForm1::Button7Click);
    Bind(ui.butzoomin, &QPushButton::clicked, &TForm1::butzoominClick);
    Bind(ui.butzoomout, &QPushButton::clicked, &TForm1::butzoominClick);
    Bind(ui.butbframe, &QPushButton::clicked, &TForm1::butbframeClick);
    Bind(ui.butsframe, &QPushButton::clicked, &TForm1::butbframeClick);
    Bind(ui.cbRotate, &QCheckBox::toggled, &TForm1::cbRotateClick);
    Bind(ui.udvrotdt, &QSpinBox::valueChanged, &TForm1::udvrotdtChanging);
    Bind(ui.udvrot, &QSpinBox::valueChanged, &TForm1::udvrotChangingEx);
}

// ---- Mouse ----------------------------------------------------------------------

void TForm1::GLPanel1MouseDown(const PanelMouseEvent& event)
{
    frameEdit->Press(event);
}

void TForm1::GLPanel1MouseMove(const PanelMouseEvent& event)
{
    frameEdit->Move(event);
}

void TForm1::GLPanel1MouseUp(const PanelMouseEvent& event)
{
    frameEdit->Release(event);
}

// ---- Selection and the "Edit" page -------------------------------------------------

void TForm1::SelectFrame(int index)
{
    model.selframe = index;
    if (index < 0 || index >= model.nframes)
        return;
    const TFrame& frame = model.frames[index];
    ui.frcol->setColor(ColorValueToQColor(RGBToColor(frame.col)));
    // Only the user's own change of "Vrot:" is a new speed: showing the
    // rounded speed must not store it back into a frame whose speed has a
    // fraction (the default set's speeds all have one).
    const QSignalBlocker quiet(ui.udvrot);
    ui.udvrot->setValue(ShownSpeed(frame.vrot, ui.udvrot));
}

void TForm1::frcolMouseUp()
{
    // The dialog's own event loop would keep the animation running behind it.
    const auto pause = animation->Pause();
    const int sel = model.selframe;
    if (sel < 0 || sel >= model.nframes)
        return;
    RGB& col = model.frames[sel].col;
    const QColor chosen = dialogs_.PickColor(this, ColorValueToQColor(RGBToColor(col)));
    if (chosen.isValid())
        col = ColorToRGB(QColorToColorValue(chosen));
    SelectFrame(sel);
    RedrawSequence(true);
}

void TForm1::rbeditframesClick()
{
    model.editframes = ui.rbeditframes->isChecked();
    MarkChanged(model);
    // The corner marks of point mode appear or disappear at once. A click
    // asked for it: a step's three redraws, as Step makes them, not a timer
    // tick cut short by its frame budget on a busy machine.
    Button4Click();
}

// ---- Frame-set commands -------------------------------------------------------------

QString TForm1::butcopyClick()
{
    const CommandResult result = AddFrame(model);
    if (result.done)
        RedrawSequence(true);
    return QString::fromStdString(result.refusal);
}

void TForm1::butdelClick()
{
    if (DeleteFrame(model))
        RedrawSequence(true);
}

QString TForm1::Button6Click()
{
    const CommandResult result = ChangeBase(model);
    if (result.done)
        RedrawSequence(true);
    return QString::fromStdString(result.refusal);
}

void TForm1::Button7Click()
{
    if (ChangeBack(model))
        RedrawSequence(true);
}

// ---- View commands --------------------------------------------------------------------

void TForm1::butzoominClick(QObject* sender)
{
    ZoomView(model, sender == ui.butzoomin);
    RedrawSequence(true);
}

void TForm1::butbframeClick(QObject* sender)
{
    ResizeFrames(model, sender == ui.butbframe);
    RedrawSequence(true);
}

// ---- Rotation animation --------------------------------------------------------------
// The image-based renderer turns the frames by one step in each redraw while
// rotanim is set; these handlers only set the switch and the speeds.

void TForm1::cbRotateClick()
{
    ui.cbanimate->setChecked(true); // its own handler starts the timer
    model.rotanim = ui.cbRotate->isChecked();
}

void TForm1::udvrotdtChanging()
{
    model.vrotdt = ui.udvrotdt->value() / 10.0;
}

void TForm1::udvrotChangingEx()
{
    const int sel = model.selframe;
    if (sel >= 0 && sel < model.nframes)
        model.frames[sel].vrot = ui.udvrot->value();
}
