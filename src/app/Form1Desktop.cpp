// What a desktop program is expected to do, beyond the window's own
// controls: menus and keys, recent files, dropped files, the status bar, and
// a set-up or .ifs file named on the command line.
// Each lives in its own class; this file only hooks them to the window.
#include "app/Form1.h"

#include "app/CommandLineOpen.h"
#include "app/FileCommands.h"
#include "app/FileDrop.h"
#include "app/IfsMenu.h"
#include "app/RecentFiles.h"
#include "app/SourcePictureCommands.h"
#include "app/StatusReadout.h"
#include "app/WindowMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <memory>

void TForm1::ConnectDesktopConventions()
{
    new TWindowMenus(*this, ui, ui.Edit1, {[this] { File1Click(); }, [this] { ResumeAnimation(); }});

    ui.BuildOpenRecentMenu();
    const auto report = [this](const QString& m) { ReportError(m); };
    auto* recent = new TRecentFiles(ui.OpenRecent1, dialogs_, this, [this, report](const QString& name) {
        RunHandler([&] { return fileCommands->OpenFile(name); }, report);
    });
    recent->setObjectName(QStringLiteral("RecentFiles"));
    connect(this, &TForm1::setupFileUsed, recent, &TRecentFiles::Add);

    auto* drop = new TFileDrop(this, dialogs_,
                               {[this, report](const QString& name) {
                                    RunHandler([&] { return fileCommands->OpenFile(name); }, report);
                                },
                                [this, report](const QString& name) {
                                    // A dropped name is a file's whole name, colons and all.
                                    RunHandler([&] { return ifsMenu->ImportNamed(name, QString()); }, report);
                                },
                                [this, report](const QString& name) {
                                    RunHandler([&] { return sourcePictures->LoadDropped(name); }, report);
                                }});
    drop->setObjectName(QStringLiteral("FileDrop"));

    new TStatusReadout({.window = this, .panel = ui.GLPanel1, .model = &model, .timer = ui.Timer1,
                        .animate = ui.cbanimate, .imageMethod = ui.rbmetib, .frameRate = ui.labfps});

    commandLine = std::make_unique<CommandLineOpen>(this, *ui.GLPanel1, *fileCommands, *ifsMenu, report);
}

void TForm1::OpenWhenReady(const QString& name)
{
    commandLine->OpenWhenReady(name);
}
