#include "app/Form1.h"

#include "app/AnimationLoop.h"
#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/CommandLineOpen.h"
#include "app/CondensationColours.h"
#include "app/FileCommands.h"
#include "app/FrameCommands.h"
#include "app/FrameEditTool.h"
#include "app/FrameNumbersPanel.h"
#include "app/IfsMenu.h"
#include "app/PanelRedraw.h"
#include "app/PictureSizeCommands.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"
#include "app/Splash.h"
#include "app/StatusReadout.h"
#include "app/WalkView.h"
#include "document/UndoHistory.h"
#include "model/ColorValue.h"

#include <QDockWidget>
#include <QSpinBox>

TForm1::TForm1(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("IFS"));

    animation = new AnimationLoop(this);
    ui.Timer1 = animation->Timer();
    MakeFileCommands();

    ui.Build(*this);
    MakePanelRedraw();
    MakeIfsMenu();
    MakeSetupControls();
    ConnectHistoryHandlers(); // before any handler is bound: they record through it
    splash = new Tsplash(this);
    FormCreate();

    ConnectRedrawHandlers();
    ConnectIterationHandlers();
    ConnectEditingHandlers();
    ConnectWalkHandlers();
    ConnectSetupFileHandlers();
    ConnectPictureHandlers();
    ConnectViewSizeHandlers();
    ConnectTimelineHandlers();
    ConnectFitHandlers();
    ConnectDesktopConventions();
    // The window opens at its natural size, which gives the panel its classic
    // 512 x 512, whatever the screen (a window larger than a small screen is
    // not shrunk to fit it).
    ensurePolished();
    resize(sizeHint());
}

TForm1::~TForm1()
{
    // The status readout filters the panel's events and reads this window's
    // members. QWidget's destructor, which runs after this one, still sends
    // the panel events (leave, hide) while it deletes the children, when
    // nothing of TForm1 is left to read: the readout goes first.
    delete findChild<TStatusReadout*>(QString(), Qt::FindDirectChildrenOnly);
    // The timeline's commands listen to the document, a member gone before
    // the children: the dock and the commands in it go first.
    delete ui.TimelineDock;
    // For the same reason no child's signal may reach this window's handlers
    // any more: the window is hidden in QWidget's destructor, and a line edit
    // that loses the focus then says "editing finished", whose handler would
    // record an action in the window that is gone.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The renderer and the picture state are members, gone before the panel
    // (a child widget) is destroyed: their GL objects are freed here, while
    // they still exist.
    ui.GLPanel1->ReleaseGL();
}

void TForm1::FormCreate()
{
    condensation = std::make_unique<CondensationColours>(
        document, std::array{ui.seedcolrect, ui.seedcolrect2},
        CondensationColours::Window{this, &dialogs_, animation, panelRedraw.get()});
    condensation->ShowStart();
}

void TForm1::MakePanelRedraw()
{
    PanelRedraw::Widgets widgets{ui.GLPanel1, ui.rbmetib, ui.rbmetrw, ui.udrseed, ui.cbCollage, ui.labfps};
    PanelRedraw::Window window;
    window.drawWalk = [this] { walkView->Redraw(); };
    window.afterRedraw = [this] {
        ui.frameNumbers->RequestRefresh();
        // The rotation animation turns the frames without a step: the set
        // then differs from the file, and the title says so.
        if (panelRedraw->TurnsFrames())
            history->ChangedOutsideSteps();
        history->SyncWindow();
    };
    window.animationRuns = [this] { return animation->Running(); };
    window.randomState = [this] { return std::uint32_t(generator.seed); };
    window.walkInputs = [this]() -> std::uint64_t {
        if (!walkView)
            return 0;
        return std::uint64_t(walkView->WalkPoints()) * 1000003u + std::uint64_t(ui.udnpixw->value());
    };
    window.pictureStands = [this] {
        if (auto* readout = findChild<TStatusReadout*>(QString(), Qt::FindDirectChildrenOnly))
            readout->PictureStands();
    };
    panelRedraw = std::make_unique<PanelRedraw>(document, widgets, std::move(window));
}

void TForm1::MakeIfsMenu()
{
    IfsMenuWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.document = &document;
    window.timer = ui.Timer1;
    window.maybeSaveChanges = [this] { return fileCommands->MaybeSaveChanges(); };
    window.applySetup = [this](const Setup& setup) { setupView->Apply(setup); };
    window.loadSetup = [this](const QString& name) { return LoadSetup(name); };
    window.followAnimate = [this] { cbanimateClick(); };
    window.reportError = [this](const QString& message) { ReportError(message); };
    ifsMenu = new IfsMenu(std::move(window), ui.File1, ui.About1);
}
