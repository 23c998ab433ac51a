// The modal dialogs the main window uses, behind one small interface, so the
// program runs Qt's dialogs while widget tests answer them from a script
// without blocking.
//
// As in Qt's own dialogs, a cancelled question returns an empty file name or
// an invalid colour. The caller owns
// the timer rule: a command stops the animation timer before it asks and
// decides when to restart it.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The answers to "Save changes to NAME?". Cancel is the value-initialised
// answer, as a closed question box means.
enum class SaveChoice { Cancel, Save, Discard };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A file to read; `filter` in QFileDialog's form ("Set up file (*.txt);;All files (*)").
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // A file to write; `suggested` pre-fills the name. Overwriting an
    // existing file has been confirmed when a name comes back.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                                const QString& suggested) = 0;
    // `fileName`, asked for with `filter`, was read or written: the next
    // dialog of its kind may start in its folder.
    virtual void FileUsed(const QString& fileName, const QString& filter) = 0;
    // A colour, starting from `initial`.
    virtual QColor PickColor(QWidget* parent, const QColor& initial) = 0;
    // Tells the user something; returns when the user has read it.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Tells the user that a command failed and why.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // "Save changes to `name`?" with Save, Discard and Cancel.
    virtual SaveChoice AskSaveChanges(QWidget* parent, const QString& name) = 0;
    // A yes/no question, such as whether to replace a file; true for yes.
    // Closing the box answers no.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
};
