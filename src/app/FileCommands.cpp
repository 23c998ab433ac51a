#include "app/FileCommands.h"

#include "app/Dialogs.h"
#include "app/OverwriteQuestion.h"
#include "app/TimerPause.h"
#include "document/SetupDocument.h"
#include "document/UndoHistory.h"
#include "io/SetupFiles.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <optional>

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

QString OpenStepName(const QString& name)
{
    return QObject::tr("Open %1").arg(QFileInfo(name).fileName());
}

} // namespace

FileCommands::FileCommands(SetupDocument& document, FileCommandsWindow window)
    : QObject(window.widget), document_(document), window_(std::move(window))
{
}

QString FileCommands::Open()
{
    window_.timer->stop();
    QString error;
    if (MaybeSaveChanges()) {
        const QString name =
            window_.dialogs->OpenFileName(window_.widget, QStringLiteral("Open set-up file"), kSetupFilter);
        if (!name.isEmpty())
            error = TakeFile(name);
    }
    // Loaded, refused or cancelled: the animation follows "Animate", which
    // the file may have changed. A refusal's message is shown with the timer held.
    window_.followAnimate();
    return error;
}

QString FileCommands::OpenFile(const QString& name)
{
    window_.timer->stop();
    QString error;
    if (!name.isEmpty() && MaybeSaveChanges()) {
        // One undo step takes the file back, as after "Open...".
        document_.history().Record(OpenStepName(name), {}, -1, [&] { error = TakeFile(name); });
    }
    window_.followAnimate();
    return error;
}

QString FileCommands::TakeFile(const QString& name)
{
    // The set-up takes the file's name only once the file was read: a
    // refused file is never the target of a later "Save".
    const QString error = Load(name);
    if (error.isEmpty()) {
        document_.ReplaceFile(name);
        // One undo step takes back the whole file; the set read is the one on disk.
        document_.history().Name(OpenStepName(name));
        document_.history().SetCleanAfterStep();
        window_.dialogs->FileUsed(name, kSetupFilter);
        emit fileUsed(name);
    }
    return error;
}

QString FileCommands::Load(const QString& name)
{
    QString error;
    const std::optional<Setup> setup = ReadSetupFile(name, error);
    if (!setup)
        return error;
    window_.applySetup(*setup);
    return {};
}

QString FileCommands::New()
{
    window_.timer->stop();
    if (MaybeSaveChanges()) {
        const Setup start = window_.startSetup();
        document_.history().Record(tr("New"), {}, -1, [&] {
            window_.applySetup(start);
            document_.ReplaceFile({});
            document_.history().SetCleanAfterStep();
        });
    }
    // As after "Open...": the animation follows "Animate".
    window_.followAnimate();
    return {};
}

QString FileCommands::Save()
{
    const bool running = window_.timer->isActive();
    window_.timer->stop();
    QString target = document_.FileName();
    if (target.isEmpty()) {
        const QString name = window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Save set-up file"),
                                                          kSetupFilter, QString());
        // The dialog asked about the name typed, not about the one with
        // the extension added.
        target = name.isEmpty() ? QString() : WithSetupExtension(name);
        if (target.isEmpty() || !MayReplace(*window_.dialogs, window_.widget, {target}, name)) {
            if (running)
                window_.timer->start();
            return {};
        }
    }
    if (QString error = SaveTo(target); !error.isEmpty())
        return error; // the command ends here; the timer stays off
    window_.dialogs->FileUsed(target, kSetupFilter);
    emit fileUsed(target);
    if (running)
        window_.timer->start();
    return {};
}

QString FileCommands::SaveAs()
{
    const bool running = window_.timer->isActive();
    window_.timer->stop();
    const QString name = window_.dialogs->SaveFileName(window_.widget, QStringLiteral("Save set-up file as"),
                                                      kSetupFilter, QString());
    if (!name.isEmpty()) {
        if (QString error = SaveTo(name); !error.isEmpty())
            return error;
        window_.dialogs->FileUsed(name, kSetupFilter);
        emit fileUsed(name);
    }
    if (running)
        window_.timer->start();
    return {};
}

QString FileCommands::SaveTo(const QString& name)
{
    return document_.SaveAs(name);
}

bool FileCommands::MaybeSaveChanges()
{
    if (document_.IsClean())
        return true;
    const TimerPause pause(window_.timer);
    switch (window_.dialogs->AskSaveChanges(window_.widget, document_.DisplayName())) {
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Save:
        if (const QString error = Save(); !error.isEmpty()) {
            window_.reportError(error);
            return false;
        }
        return document_.IsClean(); // false when the name dialog was cancelled
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

QString FileCommands::Title() const
{
    const bool modified = !document_.IsClean();
    if (document_.FileName().isEmpty() && !modified)
        return QStringLiteral("IFS");
    return document_.DisplayName() + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - IFS");
}
