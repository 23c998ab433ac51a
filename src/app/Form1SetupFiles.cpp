// "Open...", "Save", "Save as...": the handlers forward to FileCommands.
// Here the window also makes the view that shows the document's set-up in
// the controls (SetupControlsView) and the brightness controls' editor.
#include "app/Form1.h"

#include "app/BrightnessEditor.h"
#include "app/FileCommands.h"
#include "app/SetupControlsView.h"

#include <QAction>
#include <QPushButton>

#include <memory>
#include <utility>

// Connects the file menu's actions and makes the objects behind them. The file commands touch no
// control directly: a set-up reaches the controls through the applySetup callback and
// SetupControlsView. The brightness editor is shared with that view, so it is made first. The
// callbacks look up the window's members when they run, but the menu handlers need fileCommands to
// exist before an action is triggered.
void TForm1::ConnectSetupFileHandlers()
{
    Bind(ui.Newitem, &QAction::triggered, &TForm1::NewitemClick);
    Bind(ui.openfileitem, &QAction::triggered, &TForm1::openfileitemClick);
    Bind(ui.Saveitem, &QAction::triggered, &TForm1::SaveitemClick);
    Bind(ui.Saveasitem, &QAction::triggered, &TForm1::SaveasitemClick);
}

void TForm1::MakeSetupControls()
{
    brightness = std::make_unique<BrightnessEditor>(document, BrightnessEditor::Widgets{ui.eddim, ui.tbdim},
                                                    [this] { RedrawSequence(true); });
    // Designated initialisers must follow the order in which Widgets declares its members.
    const SetupControlsView::Widgets widgets{
        .style = ui.cbfractstyle, .animate = ui.cbanimate, .showFrames = ui.cbshframes, .rotate = ui.cbRotate,
        .equalDensity = ui.rbeqdens, .equalWeights = ui.rbeqweight, .keepSeed = ui.cbkeepseed,
        .meshSize = ui.udmesh, .warpMesh = ui.cbwarpmesh, .seedColours = {ui.seedcolrect, ui.seedcolrect2},
        .walkLook = ui.walkLook};
    SetupControlsView::Window window;
    window.styleChanged = [this] { fractstylechange(); };
    window.selectFrame = [this](int index) { SelectFrame(index); };
    // The button stands in for the sender: butrefillClick chooses the kind by it, and butrefill
    // gives RefillKind::Refill.
    window.refill = [this] { butrefillClick(ui.butrefill); };
    setupView = std::make_unique<SetupControlsView>(document, widgets, *brightness, std::move(window));
}

void TForm1::MakeFileCommands()
{
    FileCommandsWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = ui.Timer1;
    window.applySetup = [this](const Setup& setup) { setupView->Apply(setup); };
    window.startSetup = [this] {
        // The default set drawn from the program's one sequence, as at start.
        SetupDocument fresh;
        // StartUp runs on a temporary document, so the window's own document is not the one being
        // reset here.
        fresh.StartUp(generator);
        return fresh.ToSetup();
    };
    // Called directly because setting a check box to the state it already has emits no toggled.
    window.followAnimate = [this] { cbanimateClick(); };
    window.reportError = [this](const QString& message) { ReportError(message); };
    fileCommands = new FileCommands(document, std::move(window));
    // One signal feeds another: the recent-files list listens to the window's setupFileUsed and
    // needs no link to FileCommands.
    connect(fileCommands, &FileCommands::fileUsed, this, &TForm1::setupFileUsed);
}

QString TForm1::NewitemClick()
{
    return fileCommands->New();
}

QString TForm1::openfileitemClick()
{
    return fileCommands->Open();
}

QString TForm1::SaveitemClick()
{
    return fileCommands->Save();
}

QString TForm1::SaveasitemClick()
{
    return fileCommands->SaveAs();
}

QString TForm1::LoadSetup(const QString& name)
{
    return fileCommands->Load(name);
}

QString TForm1::SaveSetup(const QString& name)
{
    // The result is held while the title is refreshed, which happens after a failed save too.
    const QString error = fileCommands->SaveTo(name);
    UpdateTitle();
    return error;
}
