/*
 * Splits names at the last slash and lets realpath resolve only the folder, since the file itself
 * need not exist yet.
 */
#include "io/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>

QString FolderOf(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    // For "/a.png" left(0) would be empty, so the root is named outright.
    return slash == 0 ? QStringLiteral("/") : name.left(slash);
}

QString ResolvedPath(const QString& name)
{
    const QString file = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(FolderOf(name)).constData(), resolved) == nullptr)
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    return QDir(QFile::decodeName(resolved)).filePath(file);
}
