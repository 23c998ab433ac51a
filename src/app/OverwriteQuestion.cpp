/*
 * Finds which files a save would replace beyond the one already confirmed and asks a single
 * question for all of them; with none, the save goes on unasked.
 */
#include "app/OverwriteQuestion.h"

#include "app/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QStringList ExistingTargets(const QStringList& targets, const QString& confirmed)
{
    const QFileInfo dialogName(confirmed);
    QStringList existing;
    for (const QString& target : targets) {
        const QFileInfo info(target);
        // QFileInfo compares the files, not the text, so another spelling of the confirmed path is
        // still left out.
        if (info.exists() && !info.isDir() && info != dialogName)
            existing << target;
    }
    return existing;
}

bool MayReplace(Dialogs& dialogs, QWidget* parent, const QStringList& targets, const QString& confirmed)
{
    const QStringList existing = ExistingTargets(targets, confirmed);
    if (existing.isEmpty())
        return true;
    QString question;
    // The total below counts the confirmed name too: five targets with two others existing read "2
    // of the 5".
    if (existing.size() == 1)
        question = QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                       .arg(QDir::toNativeSeparators(existing.first()));
    else
        question = QStringLiteral("%1 of the %2 files to be written already exist (the first is \"%3\").\n"
                                  "Do you want to replace them?")
                       .arg(existing.size())
                       .arg(targets.size())
                       .arg(QDir::toNativeSeparators(existing.first()));
    return dialogs.Confirm(parent, question);
}
