// The random walk's side of the main window (WalkView), and the display
// styles.
#include "app/Form1.h"

#include "app/PanelRedraw.h"
#include "app/WalkLookPanel.h"
#include "app/WalkView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <utility>

// Gives WalkView its controls and window callbacks, and connects the display controls to the
// handlers below. BuildWalkProgress runs first because widgets copies the pointer ui.walkProgress.
// The look, mesh and warp handlers store the control's value in the model before
// RedrawSequence(true), so that the redraw already finds it there. WalkView's own redraws pass
// false instead.
void TForm1::ConnectWalkHandlers()
{
    ui.BuildWalkProgress();
    const WalkView::Widgets widgets{.total = ui.udtotiter, .unit = ui.cbtotunit, .unitText = ui.Label16,
                                    .white = ui.udnpixw, .points = ui.labniter, .largest = ui.labmx,
                                    .imageBased = ui.rbmetib, .progress = ui.walkProgress};
    WalkView::Window window;
    window.window = this;
    window.generator = &generator;
    window.redraw = Guarded([this] { RedrawSequence(false); });
    // Asked for on each call, so WalkView gets the settings of that moment, not those at start-up.
    window.settings = [this] { return panelRedraw->Settings(); };
    walkView = std::make_unique<WalkView>(document, widgets, std::move(window));

    Bind(ui.cbfractstyle, &QComboBox::currentIndexChanged, &TForm1::fractstylechange);
    Bind(ui.cbwarpmesh, &QCheckBox::toggled, &TForm1::cbwarpmeshClick);
    Bind(ui.udmesh, &QSpinBox::valueChanged, &TForm1::udmeshChanging);
    Bind(ui.walkLook, &TWalkLookPanel::lookChanged, &TForm1::walkLookChange);
}

void TForm1::walkLookChange()
{
    model.walklook = ui.walkLook->Look();
    RedrawSequence(true);
}

void TForm1::GLPanel1RedrawWalk()
{
    panelRedraw->DrawWalk();
}

void TForm1::fractstylechange()
{
    // Unlike the handlers around it, this one stores nothing in the model itself and leaves the
    // whole change to panelRedraw.
    panelRedraw->FollowStyle();
}

void TForm1::cbwarpmeshClick()
{
    model.warpmesh = ui.cbwarpmesh->isChecked();
    RedrawSequence(true);
}

void TForm1::udmeshChanging()
{
    // The value shown, not the one before the step: the set-up file must
    // store what the user sees.
    model.meshsize = ui.udmesh->value();
    RedrawSequence(true);
}
