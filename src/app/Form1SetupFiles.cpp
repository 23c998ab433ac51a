// "Open...", "Save", "Save as...": the handlers forward to FileCommands;
// here the window takes a loaded set-up over into the model and the
// controls, and reads the settings its controls show.
#include "app/Form1.h"

#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/FileCommands.h"
#include "document/UndoHistory.h"
#include "app/WalkLookPanel.h"
#include "model/ColorValue.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

void TForm1::ConnectSetupFileHandlers()
{
    Bind(Newitem, &QAction::triggered, &TForm1::NewitemClick);
    Bind(openfileitem, &QAction::triggered, &TForm1::openfileitemClick);
    Bind(Saveitem, &QAction::triggered, &TForm1::SaveitemClick);
    Bind(Saveasitem, &QAction::triggered, &TForm1::SaveasitemClick);
}

void TForm1::MakeFileCommands()
{
    FileCommandsWindow window;
    window.widget = this;
    window.dialogs = &dialogs_;
    window.timer = Timer1;
    window.applySetup = [this](const Setup& setup) { ApplySetup(setup); };
    window.currentControls = [this] { return CurrentSetupControls(); };
    window.startSetup = [this] {
        // The default set drawn from the program's one sequence, as at start.
        SetupDocument fresh;
        fresh.StartUp(generator);
        return fresh.ToSetup();
    };
    window.followAnimate = [this] { cbanimateClick(); };
    window.reportError = [this](const QString& message) { ReportError(message); };
    fileCommands = new FileCommands(document, std::move(window));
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

QString TForm1::OpenSetupFile(const QString& name)
{
    return fileCommands->OpenFile(name);
}

QString TForm1::TakeSetupFile(const QString& name)
{
    return fileCommands->TakeFile(name);
}

QString TForm1::LoadSetup(const QString& name)
{
    return fileCommands->Load(name);
}

QString TForm1::SaveSetup(const QString& name)
{
    const QString error = fileCommands->SaveTo(name);
    UpdateTitle();
    return error;
}

void TForm1::ApplySetup(const Setup& s)
{
    ApplySetupFrames(s, model);

    brightness->ShowSetupBrightness(s.brightness);

    model.juliac = s.juliac;
    model.meshsize = s.meshsize;
    udmesh->setValue(s.meshsize);
    // The up-down stops at its range; the file's value is kept, so saving
    // the set-up again writes what was read.
    model.meshsize = s.meshsize;

    model.warpmesh = s.warpmesh;
    cbwarpmesh->setChecked(s.warpmesh);

    if (s.fractstyle != cbfractstyle->currentIndex()) {
        // The style change runs once, here, whatever the box's own signal does.
        const QSignalBlocker quiet(cbfractstyle);
        cbfractstyle->setCurrentIndex(s.fractstyle); // an index the list lacks selects nothing
        fractstylechange();
    }

    cbanimate->setChecked(s.animate);
    cbshframes->setChecked(s.annotate);
    cbRotate->setChecked(s.rotate); // a change ticks "Animate" too, whatever the file said

    if (s.equiprob)
        (*s.equiprob ? rbeqweight : rbeqdens)->setChecked(true);

    if (s.seed) {
        cbkeepseed->setChecked(s.seed->keepseed);
        model.seedcol = s.seed->seedcol;
        seedcolrect->setColor(SwatchColor(model.seedcol[0]));
        seedcolrect2->setColor(SwatchColor(model.seedcol[1]));
    }
    // A file without the look lines is the classic look.
    model.walklook = s.walk;
    walkLook->ShowLook(s.walk);

    // The handlers above redraw, and a redraw with the rotation animation on
    // turns every frame a step: the file's frames are put back, so a load
    // gives exactly the set that was saved.
    ApplySetupFrames(s, model);
    // A selection that survived names a frame of the new set: the Edit page shows that one.
    SelectFrame(model.selframe);

    MarkChanged(model);
    butrefillClick(butrefill); // the iteration starts afresh from white
}

SetupControls TForm1::CurrentSetupControls() const
{
    SetupControls c;
    c.fractstyle = cbfractstyle->currentIndex();
    c.animate = cbanimate->isChecked();
    c.annotate = cbshframes->isChecked();
    c.rotate = cbRotate->isChecked();
    c.equiprob = rbeqweight->isChecked();
    c.keepseed = cbkeepseed->isChecked();
    return c;
}
