// The command line of the ifs program: `ifs [SETUP_FILE]`, `--help` and
// `--version` (QCommandLineParser). Parsed with QtCore only, before the
// window system is touched, so --help and --version work in a terminal
// with no display.
#pragma once

#include <QString>
#include <QStringList>

struct ProgramCommandLine {
    QString setupFile;  // the set-up or .ifs file (file.ifs[:entry]) to open at start; empty: the default set
    QString print;      // --help or --version: print this to stdout and exit 0
    QString error;      // a bad command line: print this and exit 2
};

// `arguments` includes the program name first, as QCoreApplication gives it.
ProgramCommandLine ParseProgramCommandLine(const QStringList& arguments);

// Why the window cannot be shown, in one line, or empty when it can. Run
// before the application object exists: no display named in the environment
// is caught here, where Qt would otherwise abort.
QString NoDisplayReason();
// The same once the application exists: the platform offers no OpenGL
// (QT_QPA_PLATFORM=offscreen, a display without GL), which the panel needs.
QString NoOpenGLReason();
