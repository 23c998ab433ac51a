// The random walk's side of the main window (WalkView), and the display
// styles.
#include "app/Form1.h"

#include "app/PanelRedraw.h"
#include "app/WalkLookPanel.h"
#include "app/WalkView.h"
#include "render/Projection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <utility>

void TForm1::ConnectWalkHandlers()
{
    ui.BuildWalkProgress();
    WalkView::Widgets widgets;
    widgets.total = ui.udtotiter;
    widgets.unit = ui.cbtotunit;
    widgets.unitText = ui.Label16;
    widgets.white = ui.udnpixw;
    widgets.points = ui.labniter;
    widgets.largest = ui.labmx;
    widgets.imageBased = ui.rbmetib;
    widgets.progress = ui.walkProgress;
    WalkView::Window window;
    window.window = this;
    window.generator = &generator;
    window.redraw = Guarded([this] { RedrawSequence(false); });
    window.settings = [this] { return CurrentRenderSettings(); };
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
    // Before the context exists there is no projection to set; the start-up
    // state gives the unit square, and the default set selects style 0.
    if (ui.GLPanel1->HasContext()) {
        ui.GLPanel1->MakeCurrent();
        StyleProjection(document.controls().fractstyle);
    }
    RedrawSequence(true);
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
