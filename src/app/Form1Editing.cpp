// Mouse editing on the panel (FrameEditTool), and the frame-set and view
// commands (FrameCommands): the handlers forward to them.
#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/FrameCommands.h"
#include "app/FrameEditTool.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <utility>

// Builds the two objects that do the frame work, then fills the panel's three mouse hooks and
// binds the controls to thin handlers. Both objects work on the same document, so mouse edits and
// button commands meet there. The mouse tool reaches the window through callbacks, and its
// selections come back through SelectFrame to the commands object. The handlers use both objects
// without a null check, so both are made before anything is connected.
void TForm1::ConnectEditingHandlers()
{
    FrameEditTool::View view;
    view.panel = ui.GLPanel1;
    view.style = [this] { return document.controls().fractstyle; };
    view.redraw = [this](bool markChanged) { RedrawSequence(markChanged); };
    view.select = [this](int index) { SelectFrame(index); };
    view.stepEnded = [this] { UpdateTitle(); };
    frameEdit = std::make_unique<FrameEditTool>(document, std::move(view));
    FrameCommands::Widgets widgets{ui.frcol, ui.udvrot, ui.rbeditframes, ui.cbanimate, ui.cbRotate, ui.udvrotdt};
    // panelRedraw must already exist here. get() passes a plain pointer and leaves ownership with
    // the window, so replacing panelRedraw later would leave the commands with a stale one.
    frameCommands = std::make_unique<FrameCommands>(
        document, widgets, FrameCommands::Window{this, &dialogs_, animation, panelRedraw.get()});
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
    // Unlike clicked, toggled and valueChanged also fire when code changes the control, so these
    // handlers run then too, unless its signals are blocked.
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

// ---- Selection, the "Edit" and "View" pages -------------------------------------

void TForm1::SelectFrame(int index)
{
    // Reached from the mouse tool's select callback and from the set-up view's selectFrame, so
    // both go through the same command.
    frameCommands->Select(index);
}

void TForm1::frcolMouseUp()
{
    frameCommands->PickColour();
}

void TForm1::rbeditframesClick()
{
    // The signal comes on entering and on leaving the mode, and no state is passed on here.
    frameCommands->FollowEditMode();
}

QString TForm1::butcopyClick()
{
    return frameCommands->Add();
}

void TForm1::butdelClick()
{
    frameCommands->Delete();
}

QString TForm1::Button6Click()
{
    return frameCommands->ChangeBase();
}

void TForm1::Button7Click()
{
    frameCommands->ChangeBack();
}

void TForm1::butzoominClick(QObject* sender)
{
    // One handler serves two buttons: butzoomin gives true, butzoomout false.
    frameCommands->Zoom(sender == ui.butzoomin);
}

void TForm1::butbframeClick(QObject* sender)
{
    frameCommands->ResizeFrames(sender == ui.butbframe);
}

void TForm1::cbRotateClick()
{
    frameCommands->FollowRotate();
}

void TForm1::udvrotdtChanging()
{
    frameCommands->FollowRotationStep();
}

void TForm1::udvrotChangingEx()
{
    frameCommands->FollowFrameSpeed();
}
