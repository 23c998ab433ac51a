// CommandLineOpen: a file named on the program's command line, opened once
// the window can show it.
//
// "file.ifs" and "file.ifs:entry" (SplitIfsArgument) are imported as
// "Import .ifs..." imports; every other name is opened as a set-up file, as
// "Open..." does once its dialog has answered. The default set is made in
// the panel's GL init, so a name given before the context exists waits for
// the end of that init and is opened, once, when that paint is over. A
// refusal is shown through the reporter and the default set stays.
//
// REQUIRES: the panel and the commands outlive this object; `context`
// (whose deletion drops an open that is still waiting) too.
#pragma once

#include "app/ErrorGuard.h"

#include <QString>

class FileCommands;
class IfsMenu;
class QObject;
class TGLPanel;

class CommandLineOpen {
public:
    CommandLineOpen(QObject* context, TGLPanel& panel, FileCommands& files, IfsMenu& ifs, ErrorReporter report);

    // Opens `name` now; returns the message for the user, empty on success.
    QString Open(const QString& name);
    // Opens `name` now when the panel's context exists, else at the end of
    // its GL init (OpenPending).
    void OpenWhenReady(const QString& name);
    // The last step of the panel's GL init: the name left by OpenWhenReady
    // is opened once the paint is over.
    void OpenPending();

private:
    QObject* context_;
    TGLPanel& panel_;
    FileCommands& files_;
    IfsMenu& ifs_;
    ErrorReporter report_;
    QString pending_;
};
