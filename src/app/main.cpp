// The ifs program: the main window, then the splash on top of it.
#include "app/Form1.h"
#include "app/QtDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("IFS"));
    QApplication::setApplicationDisplayName(QStringLiteral("IFS"));

    QtDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    form.ShowSplash();
    return app.exec();
}
