/*
 * Maps a dialog's filter to one settings key per kind of file and stores or reads a folder under
 * it. The system folder test runs both when storing and when reading, so an unsuitable stored
 * value is passed over, though not erased.
 */
#include "app/FolderMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The kind of file a dialog's filter asks for, by the whole extensions its
// patterns name ("*.ifsanim" is no "*.ifs").
QString FolderKey(const QString& filter)
{
    QStringList extensions;
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)\\b"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        extensions << it.next().captured(1).toLower();
    // The first match wins, so a filter naming both txt and ifs uses the set-ups key. One without
    // a listed extension, such as "*.png" or a bare "*", falls through to pictures.
    if (extensions.contains(QStringLiteral("txt")))
        return QStringLiteral("folders/setups");
    if (extensions.contains(QStringLiteral("ifsanim")))
        return QStringLiteral("folders/animations");
    if (extensions.contains(QStringLiteral("ifs")))
        return QStringLiteral("folders/ifs");
    return QStringLiteral("folders/pictures");
}

} // namespace

bool IsSystemFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the absolute path is then
    // cleaned as text, so "/tmp/../proc/x" still becomes "/proc/x".
    const QString path = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    for (const QString& root : {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")}) {
        // The added slash keeps a sibling such as "/devices" from matching "/dev".
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString RememberedFolder(const QString& filter)
{
    const QString folder = QSettings().value(FolderKey(filter)).toString();
    if (folder.isEmpty() || IsSystemFolder(folder) || !QFileInfo(folder).isDir())
        return {};
    return folder;
}

void RememberFolderOf(const QString& fileName, const QString& filter)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (fileName.isEmpty() || IsSystemFolder(folder))
        return;
    QSettings().setValue(FolderKey(filter), folder);
}
