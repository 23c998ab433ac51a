// The random walk's side of the main window, and the display styles.
#include "app/Form1.h"

#include "app/WalkRunner.h"
#include "app/WalkLookPanel.h"
#include "render/Projection.h"
#include "render/SceneRedraw.h"
#include "render/WalkPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The units of "Total:"; the first is the classic one. 1000 units of the
// largest make 10^10 points: at about half a nanosecond a point on two
// cores that is a few seconds, and far beyond it a walk belongs to
// ifs-render (up to 10^11).
constexpr long long kPointsPerUnit[] = {100000, 1000000, 10000000};

} // namespace

long long TForm1::WalkPoints() const
{
    const int unit = std::clamp(cbtotunit->currentIndex(), 0, 2);
    return kPointsPerUnit[unit] * udtotiter->value();
}

void TForm1::ConnectWalkRunner()
{
    walkRunner = new WalkRunner(this);
    // Over the picture's bottom edge, shown only while a walk runs on the
    // worker: the window's layout never moves, and the bar follows the
    // panel's size.
    walkProgress = new QProgressBar;
    walkProgress->setObjectName(QStringLiteral("walkProgress"));
    walkProgress->setRange(0, 100);
    walkProgress->setFormat(QStringLiteral("Walking: %p% (Esc cancels)"));
    walkProgress->hide();
    auto* overlay = new QVBoxLayout(GLPanel1);
    overlay->addStretch(1);
    overlay->addWidget(walkProgress);
    connect(walkRunner, &WalkRunner::progressChanged, walkProgress, &QProgressBar::setValue);
    connect(walkRunner, &WalkRunner::runningChanged, walkProgress, &QWidget::setVisible);
    connect(walkRunner, &WalkRunner::finished, this, Guarded([this] { RedrawSequence(false); }));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, walkRunner, &WalkRunner::Stop);
    // A setting the walk reads starts the walk anew when one is running.
    const auto restart = Guarded([this](auto&&...) {
        if (walkRunner->Running())
            RedrawSequence(false);
    });
    connect(udtotiter, &QSpinBox::valueChanged, this, restart);
    connect(cbtotunit, &QComboBox::currentIndexChanged, this, [this, restart] {
        Label16->setText(QStringLiteral("* %1 points").arg(QLocale(QLocale::English).toString(
            kPointsPerUnit[std::clamp(cbtotunit->currentIndex(), 0, 2)])));
        restart();
    });
    connect(rbmetib, &QRadioButton::toggled, walkRunner, [this](bool on) {
        if (on)
            walkRunner->Cancel();
    });
}

void TForm1::ConnectWalkHandlers()
{

    ConnectWalkRunner();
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
    model.eqweights = document.controls().equiprob;
    long long n = 0;
    // A supersampling whose sums would not fit at this picture size (a large
    // window) steps down until they do; the set-up keeps the user's choice.
    WalkLook look = model.walklook;
    while (look.supersample > 1 && !WalkFits(walk.Resolution(), look, std::max(model.nframes - 1, 0)))
        --look.supersample;
    walk.SetLook(look);
    SceneRedraw redraw;
    redraw.method = RenderMethod::Walk;
    redraw.walk = [&]() -> RandomWalk* {
        RandomWalk* done = walkRunner->Walk(model, generator, WalkPoints(), walk, n);
        if (!done)
            return nullptr; // on the worker: the panel keeps its picture until it is done
        // A walk from the worker summed in this look's colour and resolution;
        // its tone and gamma are the ones chosen now.
        done->SetLook(look);
        return done;
    };
    redraw.white = udnpixw->value();
    // The panel's single picture buffer is the one presented: what the list
    // draws here is what the redraw sequence shows.
    const SceneRedrawResult shown = RedrawScene(model, CurrentRenderSettings(), redraw);
    if (!shown.walk)
        return;
    labniter->setText(QStringLiteral("#points: %1").arg(n));
    labmx->setText(QStringLiteral("Max #/pix = %1").arg(shown.largestCount));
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
