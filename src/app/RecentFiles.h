// File > "Open Recent": the last set-up files opened or saved, newest
// first; "Clear Menu" empties the list. The list lives in memory until the
// program's entry point calls KeepInSettings: from then on it is the user's
// settings (QSettings, key "recentFiles") and outlives the program. Widget
// tests, which build the window themselves, never see or change a user's list.
//
// Choosing an entry hands its name to `open` (which opens it as "Open..."
// does); a file that no longer exists is taken off the list with a message
// instead. The menu is rebuilt each time it is shown, so two windows or a
// file deleted meanwhile never show a stale list.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class Dialogs;
class QMenu;
class QWidget;

class TRecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 10;

    // `menu` is the "Open Recent" submenu, filled here; `parent` owns this
    // object and parents the messages.
    TRecentFiles(QMenu* menu, Dialogs& dialogs, QWidget* parent, std::function<void(const QString&)> open);

    // Reads the list from the user's settings and writes every change there.
    void KeepInSettings();

    // `name` becomes the newest entry (an older entry of the same file goes).
    void Add(const QString& name);
    QStringList Files() const;
    void Clear();
    // What choosing the entry of `name` does (the menu calls it).
    void Choose(const QString& name);

private:
    void Store(const QStringList& files);
    void Rebuild();

    QMenu* menu_;
    Dialogs& dialogs_;
    QWidget* window_;
    std::function<void(const QString&)> open_;
    QStringList files_;
    bool inSettings_ = false;
};
