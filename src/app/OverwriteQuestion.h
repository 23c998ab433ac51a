// Asking before a save replaces files the user was not asked about.
//
// The file dialog asks about replacing the name typed, but a save may write
// other names: "pic" becomes "pic.bmp", a set-up "spiral" becomes
// "spiral.txt", a picture series writes "anim001.bmp" onwards. Before such a
// save, MayReplace asks once about every file it will write that exists
// already, except the name the dialog confirmed itself.
#pragma once

#include <QStringList>

class Dialogs;
class QWidget;

// The targets of `targets` that exist as files, other than `confirmed`.
// A folder is left out: no save replaces one, and writing there fails
// with its own message.
QStringList ExistingTargets(const QStringList& targets, const QString& confirmed);

// True when the save may go ahead: nothing would be replaced unasked, or
// the user said yes to one question naming the file (one existing file) or
// how many exist (several).
bool MayReplace(Dialogs& dialogs, QWidget* parent, const QStringList& targets, const QString& confirmed);
