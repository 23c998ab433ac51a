/*
 * Fills in name and cause with one arg call, so a "%2" inside a file name stays as written.
 */
#include "io/FileMessages.h"

#include <QDir>

QString CannotLoadMessage(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot load \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

QString CannotSaveMessage(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}
