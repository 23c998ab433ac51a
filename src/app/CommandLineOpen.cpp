#include "app/CommandLineOpen.h"

#include "GLPanel/GLPanel.h"
#include "app/FileCommands.h"
#include "app/IfsMenu.h"
#include "io/IfsFiles.h"

#include <QTimer>

#include <utility>

CommandLineOpen::CommandLineOpen(QObject* context, TGLPanel& panel, FileCommands& files, IfsMenu& ifs,
                                 ErrorReporter report)
    : context_(context), panel_(panel), files_(files), ifs_(ifs), report_(std::move(report))
{
}

QString CommandLineOpen::Open(const QString& name)
{
    QString file, entry;
    if (SplitIfsArgument(name, file, entry))
        return ifs_.ImportNamed(file, entry);
    return files_.OpenFile(name);
}

void CommandLineOpen::OpenWhenReady(const QString& name)
{
    if (panel_.HasContext()) {
        RunHandler([&] { return Open(name); }, report_);
        return;
    }
    // The default set is made in the panel's GL init: the file comes after
    // it (OpenPending), once, when that paint is over.
    pending_ = name;
}

void CommandLineOpen::OpenPending()
{
    if (pending_.isEmpty() || !panel_.HasContext())
        return;
    QTimer::singleShot(0, context_, [this, name = std::exchange(pending_, QString())] {
        RunHandler([&] { return Open(name); }, report_);
    });
}
