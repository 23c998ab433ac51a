// Files dropped on the main window.
//
// A set-up file (its first line is "frames") is opened as "Open..." opens
// one; any other file whose name ends in ".ifs" (any case) is imported as
// "Import .ifs..." imports one, asking which entry when it holds several; a
// picture that Qt can read becomes the source picture as "Load image" makes
// one; anything else is refused with a message naming the file. Of several files only the first is taken, and the user is told so.
// Only local files are accepted while dragging, so the pointer shows at
// once whether a drop can work.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class Dialogs;
class QWidget;

// What a dropped file is taken for.
enum class DroppedKind { SetupFile, IfsFile, Picture, Unknown };
DroppedKind KindOfDroppedFile(const QString& name);

class TFileDrop : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void(const QString&)> openSetup;
        std::function<void(const QString&)> importIfs;
        std::function<void(const QString&)> loadPicture;
    };
    // Accepts drops on `window`, which owns this object.
    TFileDrop(QWidget* window, Dialogs& dialogs, Commands commands);

    // What a drop of `files` (local names, in the drop's order) does.
    void Drop(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Dialogs& dialogs_;
    Commands commands_;
};
