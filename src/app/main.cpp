// The ifs program: the main window, then the splash on top of it.
#include "app/Form1.h"
#include "app/Preferences.h"
#include "app/QtDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("IFS"));
    QApplication::setApplicationDisplayName(QStringLiteral("IFS"));

    QtDialogs dialogs;
    TForm1 form(dialogs);
    Preferences preferences;
    preferences.Restore(form);
    form.show();
    form.ShowSplash();
    const int status = app.exec();
    preferences.Save(form);
    return status;
}
