// The ifs program: the command line first (QtCore only, so --help and
// --version need no display), then a check that there is a display with
// OpenGL, then the main window with the splash on top of it and the set-up
// or .ifs file named on the command line, if any.
#include "app/Form1.h"
#include "app/Preferences.h"
#include "app/ProgramCommandLine.h"
#include "app/QtDialogs.h"
#include "app/RecentFiles.h"

#include <QApplication>

#include <cstdio>

namespace {

void Name(QCoreApplication&)
{
    QCoreApplication::setOrganizationName(QStringLiteral("IFS"));
    QCoreApplication::setApplicationName(QStringLiteral("IFS"));
    QCoreApplication::setApplicationVersion(QStringLiteral(IFS_VERSION));
}

int Fail(const QString& message, int code)
{
    std::fprintf(stderr, "ifs: %s\n", qUtf8Printable(message));
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    ProgramCommandLine command;
    {
        QCoreApplication core(argc, argv);
        Name(core);
        command = ParseProgramCommandLine(QCoreApplication::arguments());
    }
    if (!command.error.isEmpty())
        return Fail(command.error, 2);
    if (!command.print.isEmpty()) {
        std::fputs(qUtf8Printable(command.print), stdout);
        return 0;
    }
    if (const QString reason = NoDisplayReason(); !reason.isEmpty())
        return Fail(reason, 1);

    QApplication app(argc, argv);
    Name(app);
    QApplication::setApplicationDisplayName(QStringLiteral("IFS"));
    QApplication::setDesktopFileName(QStringLiteral("ifs"));
    if (const QString reason = NoOpenGLReason(); !reason.isEmpty())
        return Fail(reason, 1);

    QtDialogs dialogs;
    TForm1 form(dialogs);
    Preferences preferences;
    preferences.Restore(form);
    if (auto* recent = form.findChild<TRecentFiles*>(QStringLiteral("RecentFiles")))
        recent->KeepInSettings();
    form.show();
    form.ShowSplash();
    if (!command.setupFile.isEmpty())
        form.OpenWhenReady(command.setupFile);
    const int status = app.exec();
    preferences.Save(form);
    return status;
}
