/*
 * Keeps a bounded list of file paths, newest first, and mirrors it in a submenu. Add, Clear and
 * Choose change the list through Store, which cuts it to kMaxFiles, saves it when settings are in
 * use and rebuilds the menu. Files reads it back from the settings or from memory, as inSettings_
 * says, so Add and Choose edit that result and not files_ directly.
 */
#include "app/RecentFiles.h"

#include "app/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {
const QString kKey = QStringLiteral("recentFiles");
}

TRecentFiles::TRecentFiles(QMenu* menu, Dialogs& dialogs, QWidget* parent, std::function<void(const QString&)> open)
    : QObject(parent), menu_(menu), dialogs_(dialogs), window_(parent), open_(std::move(open))
{
    connect(menu_, &QMenu::aboutToShow, this, &TRecentFiles::Rebuild);
    Rebuild();
}

void TRecentFiles::KeepInSettings()
{
    // Entries gathered in memory before this call are not carried over; the stored list takes
    // their place.
    inSettings_ = true;
    Rebuild();
}

QStringList TRecentFiles::Files() const
{
    // Another window of the program may have changed the list meanwhile.
    if (inSettings_)
        return QSettings().value(kKey).toStringList().mid(0, kMaxFiles);
    return files_;
}

void TRecentFiles::Store(const QStringList& files)
{
    files_ = files.mid(0, kMaxFiles);
    if (inSettings_)
        QSettings().setValue(kKey, files_);
    Rebuild();
}

void TRecentFiles::Add(const QString& name)
{
    // One entry per file, however it was named.
    const QString path = QFileInfo(name).absoluteFilePath();
    QStringList files = Files();
    // Removing before prepending moves a known file to the front: adding c to a, b, c gives c, a,
    // b.
    files.removeAll(path);
    files.prepend(path);
    Store(files);
}

void TRecentFiles::Clear()
{
    Store({});
}

void TRecentFiles::Choose(const QString& name)
{
    if (!QFileInfo::exists(name)) {
        QStringList files = Files();
        files.removeAll(name);
        Store(files);
        dialogs_.ShowMessage(window_, QStringLiteral("\"%1\" no longer exists; it has been removed from the list.")
                                          .arg(QDir::toNativeSeparators(name)));
        return;
    }
    open_(name);
}

void TRecentFiles::Rebuild()
{
    menu_->clear();
    const QStringList files = Files();
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    // Index 0 gives "&1" and index 8 "&9"; index 9, the last that kMaxFiles allows, gives "1&0",
    // shown as 10 with 0 as its key.
    for (int i = 0; i < files.size(); ++i) {
        // "&1 spiral.txt": the number is the entry's key; the full name is in
        // the status tip. Where two entries share a name, each also shows
        // its folder ("spiral.txt (work/old)") so they can be told apart.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString shown = names[i];
        if (names.count(names[i]) > 1)
            shown += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(QFileInfo(files[i]).absolutePath()));
        // An ampersand in a name is doubled so that it shows as itself and does not become a
        // second key: "R&D.txt" in first place becomes "&1 R&&D.txt".
        const QString label = number + QLatin1Char(' ') + shown.replace('&', "&&");
        QAction* entry = menu_->addAction(label);
        entry->setStatusTip(QDir::toNativeSeparators(files[i]));
        entry->setToolTip(QDir::toNativeSeparators(files[i]));
        entry->setData(files[i]);
        // The lambda keeps its own copy of the path, because files is gone when the entry is
        // clicked.
        connect(entry, &QAction::triggered, this, [this, name = files[i]] { Choose(name); });
    }
    menu_->addSeparator();
    QAction* clear = menu_->addAction(QStringLiteral("Clear Menu"));
    clear->setObjectName(QStringLiteral("ClearRecentitem"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, &TRecentFiles::Clear);
    menu_->setEnabled(true);
}
