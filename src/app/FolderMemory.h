// Where the file dialogs start: the folder of the last file of the same
// kind that was opened or saved successfully (set-up files, .ifs files, or
// pictures), kept in the user's settings.
//
// A folder is remembered only after the file in it was read or written,
// never after a name that was refused, and never a folder of the kernel's
// pseudo file systems (/proc, /sys, /dev): their files look like regular
// files but reading some of them blocks forever, so a dialog opened there
// could freeze the program, at every start. A folder remembered before
// this rule existed, or one gone since, is ignored.
#pragma once

#include <QString>

// Whether `folder` lies in /proc, /sys or /dev (after resolving links and
// "..").
bool IsSystemFolder(const QString& folder);

// The folder to start a dialog for `filter` in; empty when there is none
// worth starting in.
QString RememberedFolder(const QString& filter);

// `fileName` was read or written: its folder is where the next dialog for
// `filter` starts, unless it is a system folder.
void RememberFolderOf(const QString& fileName, const QString& filter);
