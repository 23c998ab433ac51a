// The random walk's side of the main window (WalkView), and the display
// styles.
#include "app/Form1.h"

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
    // Over the picture's bottom edge, shown only while a walk runs on the
    // worker (WalkView): the window's layout never moves, and the bar
    // follows the panel's size.
    walkProgress = new QProgressBar;
    walkProgress->setObjectName(QStringLiteral("walkProgress"));
    walkProgress->setRange(0, 100);
    walkProgress->setFormat(QStringLiteral("Walking: %p% (Esc cancels)"));
    walkProgress->hide();
    auto* overlay = new QVBoxLayout(GLPanel1);
    overlay->addStretch(1);
    overlay->addWidget(walkProgress);

    WalkView::Widgets widgets;
    widgets.total = udtotiter;
    widgets.unit = cbtotunit;
    widgets.unitText = Label16;
    widgets.white = udnpixw;
    widgets.points = labniter;
    widgets.largest = labmx;
    widgets.imageBased = rbmetib;
    widgets.progress = walkProgress;
    WalkView::Window window;
    window.window = this;
    window.generator = &generator;
    window.redraw = Guarded([this] { RedrawSequence(false); });
    window.settings = [this] { return CurrentRenderSettings(); };
    walkView = std::make_unique<WalkView>(document, widgets, std::move(window));

    Bind(cbfractstyle, &QComboBox::currentIndexChanged, &TForm1::fractstylechange);
    Bind(cbwarpmesh, &QCheckBox::toggled, &TForm1::cbwarpmeshClick);
    Bind(udmesh, &QSpinBox::valueChanged, &TForm1::udmeshChanging);
    Bind(walkLook, &TWalkLookPanel::lookChanged, &TForm1::walkLookChange);
}

void TForm1::walkLookChange()
{
    model.walklook = walkLook->Look();
    RedrawSequence(true);
}

void TForm1::GLPanel1RedrawWalk()
{
    UpdateFrameRate();
    walkView->Redraw();
}

void TForm1::fractstylechange()
{
    // Before the context exists there is no projection to set; the start-up
    // state gives the unit square, and the default set selects style 0.
    if (GLPanel1->HasContext()) {
        GLPanel1->MakeCurrent();
        StyleProjection(document.controls().fractstyle);
    }
    RedrawSequence(true);
}

void TForm1::cbwarpmeshClick()
{
    model.warpmesh = cbwarpmesh->isChecked();
    RedrawSequence(true);
}

void TForm1::udmeshChanging()
{
    // The value shown, not the one before the step: the set-up file must
    // store what the user sees.
    model.meshsize = udmesh->value();
    RedrawSequence(true);
}
