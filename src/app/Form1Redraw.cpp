// The redraw cycle: GL set-up, the dispatcher, the redraw sequence, the
// animation timer and its switches, the frame rate.
#include "app/Form1.h"

#include "app/AnimationLoop.h"
#include "app/FrameNumbersPanel.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"
#include "app/Splash.h"
#include "document/UndoHistory.h"
#include "app/WalkRunner.h"
#include "app/WalkView.h"
#include "render/GLSetup.h"
#include "render/PictureTexture.h"
#include "render/SceneRedraw.h"
#include "render/WalkPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

void TForm1::ConnectRedrawHandlers()
{
    // GL init runs inside Qt's first paint of the panel: its errors are shown
    // once that paint is over, not from within it.
    const ErrorReporter later = [this](const QString& m) {
        QTimer::singleShot(0, this, [this, m] { ReportError(m); });
    };
    // The panel's one init hook and one release hook, each calling the
    // window's parts in this order.
    ui.GLPanel1->OnGLInit = [this, later] {
        FirstPictureSize(); // the picture at the chosen size before anything is drawn in it
        RunHandler([this] { GLPanel1GLInit(); }, later); // GL state, then the default set
        OpenPendingFile(); // a file named on the command line comes after the default set
    };
    ui.GLPanel1->OnGLRelease = [this] { GLPanel1GLRelease(); };
    ui.GLPanel1->OnGLError = later;
    // The panel fires OnRedraw only inside Redraw(), which runs inside a
    // bound handler: a renderer's error ends that handler and is reported there.
    ui.GLPanel1->OnRedraw = [this] { GLPanel1Redraw(); };

    AnimationLoop::Parts loop;
    loop.animate = ui.cbanimate;
    loop.collage = ui.cbCollage;
    loop.redraw = [this] { RedrawSequence(false); };
    loop.nowNs = [this] { return clock_.nsecsElapsed(); };
    loop.restartWalk = [this] { walkView->Runner().Cancel(); };
    loop.runTick = [this](const std::function<void()>& tick) {
        RunHandler(tick, [this](const QString& m) {
            ui.cbanimate->setChecked(false);
            ReportError(m);
        });
    };
    animation->Connect(std::move(loop));
    Bind(ui.Button4, &QPushButton::clicked, &TForm1::Button4Click);
    Bind(ui.cbanimate, &QCheckBox::toggled, &TForm1::cbanimateClick);
    Bind(ui.File1, &QMenu::aboutToShow, &TForm1::File1Click);
    Bind(ui.File1, &QMenu::aboutToHide, &TForm1::ResumeAnimation);
    Bind(ui.About1, &QAction::triggered, &TForm1::About1Click);
    connect(splash, &Tsplash::dismissed, this, [this] { ui.cbanimate->setChecked(true); });
}

void TForm1::GLPanel1GLInit()
{
    GLInitState(generator, ui.GLPanel1->PictureSize());
    document.StartUp(generator); // the default set, as ifs-render starts too
    setupView->StartUp();        // the controls' start values, the default set's style
    history->SetClean(); // the start set and settings are what a new document is clean at
    fps_.Restart(clock_.nsecsElapsed());
}

void TForm1::GLPanel1GLRelease()
{
    // Display list 1 (the image-based scene) and the iteration texture's
    // picture, then the walk's list 33, while the context is still current;
    // list 34, the source picture, goes with the context.
    renderer_.Release();
    ReleasePictureTexture();
    ReleaseWalkPicture();
    sourcePictures->ContextReleased();
}

void TForm1::RedrawSequence(bool markChanged)
{
    if (markChanged)
        MarkChanged(model);
    ui.GLPanel1->Redraw(); // MakeCurrent, OnRedraw (GLPanel1Redraw), Swap
    ui.frameNumbers->RequestRefresh();
    history->SyncWindow();
}

namespace {

// Redraws that finish a still picture of the image-based method from white:
// each halves the distance to the attractor at the least, so this many
// leave no step a pixel wide at the program's sizes.
constexpr int kStillRedraws = 24;

} // namespace

void TForm1::DrawStillPicture()
{
    if (animation->Running())
        return; // the animation draws it
    // The walk draws its whole picture in one redraw.
    butrefillClick(ui.butrefill);
    const int redraws = ui.rbmetib->isChecked() ? kStillRedraws : 1;
    for (int i = 0; i < redraws; ++i)
        RedrawSequence(false);
}

void TForm1::GLPanel1Redraw()
{
    if (ui.rbmetib->isChecked()) {
        // Only the linear style has an image-based picture; the others leave the panel undrawn.
        if (ImageBasedDraws(document.controls().fractstyle))
            GLPanel1RedrawIFS();
    } else if (ui.rbmetrw->isChecked()) {
        GLPanel1RedrawWalk();
    }
}

RenderSettings TForm1::CurrentRenderSettings() const
{
    RenderSettings settings;
    settings.seedSize = ui.udrseed->value();
    settings.showCondensation = document.controls().keepseed;
    settings.collage = ui.cbCollage->isChecked();
    settings.style = document.controls().fractstyle;
    settings.size = ui.GLPanel1->PictureSize();
    return settings;
}

void TForm1::UpdateFrameRate()
{
    if (const auto rate = fps_.Count(clock_.nsecsElapsed()))
        ui.labfps->setText(FpsText(*rate));
}

void TForm1::Timer1Timer()
{
    animation->Tick();
}

void TForm1::Button4Click()
{
    animation->Step();
}

void TForm1::cbanimateClick()
{
    animation->FollowAnimate();
}

void TForm1::File1Click()
{
    animation->HoldForMenu();
}

void TForm1::ResumeAnimation()
{
    animation->Resume();
}

void TForm1::About1Click()
{
    ui.cbanimate->setChecked(false);
    ShowSplash();
}

void TForm1::ShowSplash()
{
    splash->ShowOver(this);
}

void TForm1::ReportError(const QString& message)
{
    const auto pause = animation->Pause();
    dialogs_.ShowError(this, message);
}
