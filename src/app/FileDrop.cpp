/*
 * Turns files dropped on the window into one of three commands. As an event filter on the window,
 * the object accepts drags and drops that carry local files and queues Drop for them. Drop takes
 * the first name, has it classified by content or extension and calls the matching callback in
 * commands_. Other events go on to the window as usual.
 */
#include "app/FileDrop.h"

#include "app/Dialogs.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Keeps the order of the drop. An empty list means there is nothing to take, whether data is null,
// has no URLs or names only remote ones.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Set-up files start with the line "frames"; reading the first bytes is
// enough to tell them from pictures and other text.
bool LooksLikeSetupFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At most 64 bytes are read, so a large binary file without line ends costs little. trimmed()
    // drops the line ending: "frames\r\n" matches, "frames 12" does not.
    return file.readLine(64).trimmed() == "frames";
}

} // namespace

DroppedKind KindOfDroppedFile(const QString& name)
{
    // Folders and names that no longer exist stop here, before an attempt to open them.
    if (!QFileInfo(name).isFile())
        return DroppedKind::Unknown;
    // Content is tested before the name, so a set-up file called "a.ifs" still opens as a set-up.
    if (LooksLikeSetupFile(name))
        return DroppedKind::SetupFile;
    // .ifs files have no mark of their own; the name is what tells them, as
    // on the command line.
    if (name.endsWith(QStringLiteral(".ifs"), Qt::CaseInsensitive))
        return DroppedKind::IfsFile;
    QImageReader reader(name);
    if (reader.canRead())
        return DroppedKind::Picture;
    return DroppedKind::Unknown;
}

TFileDrop::TFileDrop(QWidget* window, Dialogs& dialogs, Commands commands)
    : QObject(window), window_(window), dialogs_(dialogs), commands_(std::move(commands))
{
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

void TFileDrop::Drop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    const QString name = files.first();
    const QString shown = QDir::toNativeSeparators(name);
    if (files.size() > 1)
        dialogs_.ShowMessage(window_, QStringLiteral("%1 files were dropped; only the first, \"%2\", is opened.")
                                          .arg(files.size())
                                          .arg(shown));
    switch (KindOfDroppedFile(name)) {
    case DroppedKind::SetupFile:
        commands_.openSetup(name);
        break;
    case DroppedKind::IfsFile:
        commands_.importIfs(name);
        break;
    case DroppedKind::Picture:
        commands_.loadPicture(name);
        break;
    case DroppedKind::Unknown:
        dialogs_.ShowError(window_, QStringLiteral("Cannot open \"%1\": it is not a set-up file, an .ifs file or a picture.")
                                        .arg(shown));
        break;
    }
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves
            // either event.
            auto* drag = static_cast<QDropEvent*>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                // The drag's source waits for the drop to end: the command,
                // which may ask questions, runs once it has.
                QMetaObject::invokeMethod(this, [this, files] { Drop(files); }, Qt::QueuedConnection);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
