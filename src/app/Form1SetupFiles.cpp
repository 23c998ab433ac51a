// "Open...", "Save", "Save as...": the set-up file commands, and taking a
// loaded set-up over into the model and the controls.
#include "app/Form1.h"

#include "app/ColorSwatch.h"
#include "app/OverwriteQuestion.h"
#include "document/UndoHistory.h"
#include "app/WalkLookPanel.h"
#include "io/SetupFiles.h"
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

namespace {

// Qt's file dialogs match patterns case-sensitively where the file system
// does, so the set-up pattern names both spellings.
const QString kSetupFilter = QStringLiteral("Set up file (*.TXT *.txt);;All files (*)");

// The first "Save" names a file: ".txt" is added when the file's own name
// has no extension (a dot in a folder's name does not count); a name that
// ends in a bare dot gets only "txt", so "spiral." is saved as "spiral.txt".
QString WithSetupExtension(const QString& name)
{
    if (name.endsWith(QLatin1Char('.')))
        return name + QStringLiteral("txt");
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".txt") : name;
}

} // namespace

void TForm1::ConnectSetupFileHandlers()
{
    Bind(openfileitem, &QAction::triggered, &TForm1::openfileitemClick);
    Bind(Saveitem, &QAction::triggered, &TForm1::SaveitemClick);
    Bind(Saveasitem, &QAction::triggered, &TForm1::SaveasitemClick);
}

QString TForm1::openfileitemClick()
{
    Timer1->stop();
    QString error;
    if (MaybeSaveChanges()) {
        const QString name = dialogs_.OpenFileName(this, QStringLiteral("Open set-up file"), kSetupFilter);
        if (!name.isEmpty())
            error = TakeSetupFile(name);
    }
    // Loaded, refused or cancelled: the animation follows "Animate", which
    // the file may have changed. A refusal's message is shown with the timer held.
    cbanimateClick();
    return error;
}

QString TForm1::OpenSetupFile(const QString& name)
{
    Timer1->stop();
    QString error;
    if (!name.isEmpty() && MaybeSaveChanges()) {
        // One undo step takes the file back, as after "Open...".
        history->Record(tr("Open %1").arg(QFileInfo(name).fileName()), {}, -1,
                        [&] { error = TakeSetupFile(name); });
    }
    cbanimateClick();
    return error;
}

QString TForm1::TakeSetupFile(const QString& name)
{
    // The set-up takes the file's name only once the file was read: a
    // refused file is never the target of a later "Save".
    const QString error = LoadSetup(name);
    if (error.isEmpty()) {
        document.SetFileName(name);
        // One undo step takes back the whole file; the set read is the one on disk.
        history->Name(tr("Open %1").arg(QFileInfo(name).fileName()));
        history->SetCleanAfterStep();
        emit setupFileUsed(name);
    }
    return error;
}

QString TForm1::SaveitemClick()
{
    const bool running = Timer1->isActive();
    Timer1->stop();
    QString target = document.FileName();
    if (target.isEmpty()) {
        const QString name = dialogs_.SaveFileName(this, QStringLiteral("Save set-up file"), kSetupFilter, QString());
        if (name.isEmpty()) {
            if (running)
                Timer1->start();
            return {};
        }
        // The dialog asked about the name typed, not about the one with
        // the extension added.
        target = WithSetupExtension(name);
        if (!MayReplace(dialogs_, this, {target}, name)) {
            if (running)
                Timer1->start();
            return {};
        }
    }
    if (QString error = SaveSetup(target); !error.isEmpty())
        return error; // the command ends here; the timer stays off
    emit setupFileUsed(target);
    if (running)
        Timer1->start();
    return {};
}

QString TForm1::SaveasitemClick()
{
    const bool running = Timer1->isActive();
    Timer1->stop();
    const QString name = dialogs_.SaveFileName(this, QStringLiteral("Save set-up file as"), kSetupFilter, QString());
    if (!name.isEmpty()) {
        if (QString error = SaveSetup(name); !error.isEmpty())
            return error;
        emit setupFileUsed(name);
    }
    if (running)
        Timer1->start();
    return {};
}

QString TForm1::LoadSetup(const QString& name)
{
    QString error;
    const std::optional<Setup> setup = ReadSetupFile(name, error);
    if (!setup)
        return error;
    ApplySetup(*setup);
    return {};
}

void TForm1::ApplySetup(const Setup& s)
{
    ApplySetupFrames(s, model);

    model.brightness = s.brightness;
    const QString shown = eddim->text();
    ShowBrightness(); // the guard is clear: the box's handler moves the track bar
    // A text that reads the same fires no change, yet the track bar may stand
    // elsewhere (the box starts with a text that is not the brightness).
    if (eddim->text() == shown)
        eddimChange();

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

QString TForm1::SaveSetup(const QString& name)
{
    document.controls() = CurrentSetupControls();
    const QString error = document.SaveAs(name);
    UpdateTitle();
    return error;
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
