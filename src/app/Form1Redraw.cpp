// The redraw cycle: the panel's hooks, GL set-up, the forwarders of the
// redraw (PanelRedraw), the animation timer and its switches.
#include "app/Form1.h"

#include "app/AnimationLoop.h"
#include "app/CommandLineOpen.h"
#include "app/PanelRedraw.h"
#include "app/PictureSizeCommands.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"
#include "app/Splash.h"
#include "app/WalkRunner.h"
#include "app/WalkView.h"
#include "document/UndoHistory.h"
#include "render/GLSetup.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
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
        pictureSize->First(); // the picture at the chosen size before anything is drawn in it
        RunHandler([this] {
            GLPanel1GLInit(); // GL state, then the default set
            // The start set drawn at once, as a new picture size draws it:
            // the panel behind the splash is never black, nor the status
            // bar's count of maps empty, whatever size the window starts at.
            panelRedraw->Refill(RefillKind::Refill);
            RedrawSequence(true);
            panelRedraw->RestartFrameRate(); // "Fps:" counts the animation's redraws
        }, later);
        commandLine->OpenPending(); // a file named on the command line comes after the default set
    };
    ui.GLPanel1->OnGLRelease = [this] {
        // The image-based scene, the iteration texture and the walk's picture
        // while the context is still current; list 34, the source picture,
        // goes with the context.
        panelRedraw->ReleaseGL();
        sourcePictures->ContextReleased();
    };
    ui.GLPanel1->OnGLError = later;
    // The panel fires OnRedraw only inside Redraw(), which runs inside a
    // bound handler: a renderer's error ends that handler and is reported there.
    ui.GLPanel1->OnRedraw = [this] { GLPanel1Redraw(); };

    AnimationLoop::Parts loop;
    loop.animate = ui.cbanimate;
    loop.collage = ui.cbCollage;
    loop.redraw = [this] { RedrawSequence(false); };
    loop.timerRedraw = [this] { panelRedraw->TimerSequence(); };
    loop.still = [this] { return panelRedraw->Still(); };
    loop.nowNs = [this] { return panelRedraw->NowNs(); };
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
    panelRedraw->RestartFrameRate();
}

void TForm1::RedrawSequence(bool markChanged)
{
    panelRedraw->Sequence(markChanged);
}

void TForm1::GLPanel1Redraw()
{
    panelRedraw->Redraw();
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
