// The random walk's side of the main window, and the display styles.
#include "app/Form1.h"

#include "render/Projection.h"
#include "render/WalkPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr long long kPointsPerUnit = 100000; // of "Total:"

} // namespace

void TForm1::ConnectWalkHandlers()
{
    // Display list 33 must go while the context is still current; other
    // owners may have hooked the release before.
    GLPanel1->OnGLRelease = [previous = GLPanel1->OnGLRelease] {
        if (previous)
            previous();
        ReleaseWalkPicture();
    };

    Bind(cbfractstyle, &QComboBox::currentIndexChanged, &TForm1::fractstylechange);
    Bind(cbwarpmesh, &QCheckBox::toggled, &TForm1::cbwarpmeshClick);
    Bind(udmesh, &QSpinBox::valueChanged, &TForm1::udmeshChanging);
}

void TForm1::GLPanel1RedrawWalk()
{
    UpdateFrameRate();
    model.eqweights = rbeqweight->isChecked();
    const long long n = walk.Run(model, generator, kPointsPerUnit * udtotiter->value());
    labniter->setText(QStringLiteral("#points: %1").arg(n));
    const auto mx = walk.ToGrey(udnpixw->value());
    labmx->setText(QStringLiteral("Max #/pix = %1").arg(mx));
    // The panel's single picture buffer is the one presented: what the list
    // draws here is what the redraw sequence shows.
    DrawWalkPicture(model, walk.Pixels(), walk.Resolution());
}

void TForm1::fractstylechange()
{
    // Before the context exists there is no projection to set; the start-up
    // state gives the unit square, and the default set selects style 0.
    if (GLPanel1->HasContext()) {
        GLPanel1->MakeCurrent();
        switch (cbfractstyle->currentIndex()) {
        case 0:
        case 2:
            UnitSquareProjection();
            break;
        case 1:
            JuliaProjection();
            break;
        default: // no item selected: the projection stays
            break;
        }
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
