// The .ifs commands of the "File" menu and the "Examples" submenu.
//
// "Import .ifs..." reads a file of .ifs entries, lets the user choose one
// when it holds several (IfsEntryDialog), fits the entry into the picture
// and takes it over as the current frame set; every setting stays as it
// was. "Export .ifs..." writes the current set as one entry named after the
// set-up file (IfsImport.h says what the numbers are). "Examples" lists the
// set-ups shipped with the program, opened like "Open...", and the entries of
// the shipped .ifs files, imported like "Import .ifs...". An .ifs file named
// on the command line or dropped on the window is imported the same way
// (ImportNamed).
//
// An imported or example set is a new, unnamed set-up: the current set-up
// name is cleared, so a following "Save" asks for a name instead of writing
// over the file opened before (or over a shipped example).
//
// Each command stops the animation timer while its dialog is open. The
// imports then run it exactly when "Animate" is ticked, as "Open..." does;
// "Export .ifs..." puts it back as it found it, as "Save" does. Refusals
// come back as the message for the user and leave the set as it was.
#pragma once

#include "io/IfsFormat.h"
#include "io/Setup.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class Dialogs;
class QAction;
class QMenu;
class QTimer;
class QWidget;
class SetupDocument;

// What the commands need of the window that shows the document.
struct IfsMenuWindow {
    QWidget* widget = nullptr;              // parent of the dialogs and of the menu's object
    Dialogs* dialogs = nullptr;             // answers every question
    SetupDocument* document = nullptr;      // the model, the file name, the history
    QTimer* timer = nullptr;                // the animation timer, held while a dialog is open
    std::function<bool()> maybeSaveChanges; // "Save changes?": true when the command may go on
    // Takes a set-up over into the model and the controls, as "Open..." does.
    std::function<void(const Setup&)> applySetup;
    // Reads and applies a set-up file; the message for the user, or empty.
    std::function<QString(const QString&)> loadSetup;
    std::function<void()> followAnimate;   // the timer runs exactly when "Animate" is ticked
    std::function<void(const QString&)> reportError;
};

class IfsMenu : public QObject {
    Q_OBJECT
public:
    // Asks for one of the file's entries: its index, or -1 for a cancel.
    using EntryChooser = std::function<int(QWidget* parent, const IfsReadResult& file, const QString& fileName)>;

    // Adds the commands to `menu`, before `before`, with the examples found
    // in ExampleFolders().
    IfsMenu(IfsMenuWindow window, QMenu* menu, QAction* before);

    QAction* importifsitem = nullptr;
    QAction* exportifsitem = nullptr;
    QMenu* Examples1 = nullptr;

    QString ImportIfsClick();
    QString ExportIfsClick();
    // Imports from the file `name`: its only importable entry, or the one
    // the chooser returns. A cancel in the chooser changes nothing.
    QString ImportFrom(const QString& name);
    QString ImportEntry(const QString& name, const IfsEntry& entry);
    // Imports the file `file` named outside the menu (the command line, a
    // drop) as "Import .ifs..." does once its dialog has answered: the
    // entry `entry`, or, when `entry` is null, as ImportFrom chooses. `entry`
    // is as SplitIfsArgument gives it. Returns the message for the user.
    QString ImportNamed(const QString& file, const QString& entry);
    // Opens a shipped set-up file as "Open..." does, without taking its name.
    QString OpenExample(const QString& path);

    // The example folders, first found first: "examples" beside the
    // executable (the build tree), then "../share/ifs/examples" from the
    // executable's folder (an installed program).
    static QStringList ExampleFolders();
    // Rebuilds "Examples" from the first of `folders` that exists.
    void FillExamples(const QStringList& folders);

    void SetEntryChooser(EntryChooser chooser) { chooser_ = std::move(chooser); }

private:
    template <class Handler>
    void BindAction(QAction* action, Handler handler);
    void AddIfsExamples(const QString& path);
    QString ImportExample(const QString& path, const std::string& name);

    IfsMenuWindow window_;
    EntryChooser chooser_;
    QString entryName_; // the last imported entry's name, for an unnamed set-up
};
