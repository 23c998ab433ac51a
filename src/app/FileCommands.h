// The set-up file commands of the window, on its SetupDocument: "New", "Open...",
// "Save" and "Save as...", a file opened by name (the command line, a drop,
// "Open Recent"), the question "Save changes to NAME?" that every command
// replacing or leaving the set asks, and the window's title.
//
// Each command holds the animation timer while its dialog is open and the
// file is read or written. After an open (loaded, refused or cancelled) the
// timer runs exactly when "Animate" is ticked, which the file may have
// changed; "Save" and "Save as..." put it back as they found it, except
// after a failure, where the command ends with the timer off.
//
// Opening reads and checks the whole file before anything changes, then
// applies it as one undo step; the document takes the file's name only
// then. A failed save keeps the document's name and clean state (the
// document's rule), so a later "Save" asks for a name again rather than
// retrying one that failed. Every failure is returned as the message for
// the user.
#pragma once

#include "io/Setup.h"

#include <QObject>
#include <QString>

#include <functional>

class Dialogs;
class QTimer;
class QWidget;
class SetupDocument;

// What the commands need of the window that shows the document.
struct FileCommandsWindow {
    QWidget* widget = nullptr;  // parent of the dialogs and of the commands' object
    Dialogs* dialogs = nullptr; // answers every question
    QTimer* timer = nullptr;    // the animation timer
    // Takes a set-up over into the model and the controls, their handlers
    // running as for a user's change.
    std::function<void(const Setup&)> applySetup;
    std::function<Setup()> startSetup;               // a new default set and the start-up settings
    std::function<void()> followAnimate; // the timer runs exactly when "Animate" is ticked
    std::function<void(const QString&)> reportError;
};

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(SetupDocument& document, FileCommandsWindow window);

    // "New": after the question about unsaved work, a new default set with
    // the start-up settings, as one undo step; the document has no name and
    // is clean.
    QString New();
    QString Open();   // "Open..."
    QString Save();   // "Save": asks for a name only while the document has none
    QString SaveAs(); // "Save as..."

    // Opens `name` as "Open..." does once its dialog has answered: the
    // question about unsaved work, then one undo step.
    QString OpenFile(const QString& name);
    // Reads `name` as the chosen set-up (the questions asked already) inside
    // the step being recorded: on success the document takes the name and
    // the step its name; a refused file changes nothing.
    QString TakeFile(const QString& name);
    // Reads and checks the whole file, then applies it. The message when it
    // cannot be read or is refused; the model and the controls are then
    // exactly as they were.
    QString Load(const QString& name);
    // Writes the document's set-up to `name`; on success the document
    // takes the name and is clean.
    QString SaveTo(const QString& name);

    // Asks "Save changes to NAME?" when the set differs from the one last
    // opened or saved. True when the caller may go on (saved, discarded, or
    // nothing to save); false after Cancel or a save that failed or was
    // cancelled. Every command that replaces or leaves the set calls it.
    bool MaybeSaveChanges();

    // "NAME - IFS", with "*" after the name while there is unsaved work;
    // "IFS" for a new, unchanged set.
    QString Title() const;

signals:
    // A set-up file was opened or saved under `name` (for "Open Recent").
    void fileUsed(const QString& name);

private:
    SetupDocument& document_;
    FileCommandsWindow window_;
};
