// The menus and keys a desktop program is expected to have, on top of the
// window's own controls: the standard keys of the "File" commands, "Save
// image..." and "Quit" there, the frame commands in "Edit", a "View" menu,
// and keys for the run group (Space "Animate", "." "Step", Ctrl+R or Return
// on the panel "Refill", F1 "About...").
//
// Every entry does exactly what its control does, by clicking that control:
// the same handler runs, with its error reporting and whatever else is
// hooked to the control. A check box or radio button appears as a checkable
// entry that follows its control both ways; the display styles follow the
// hidden style list.
//
// Keys typed into a text box stay there: Qt already gives a line edit or
// spin box every printable key before any shortcut, and Return is taken
// only on the panel. A focused button keeps Space for itself, as buttons do
// everywhere, instead of toggling "Animate".
#pragma once

#include <QObject>

#include <functional>

class MainWindowControls;
class QMainWindow;
class QMenu;

class TWindowMenus : public QObject {
    Q_OBJECT
public:
    // What an open menu does to the animation, as the "File" menu does it.
    struct MenuHold {
        std::function<void()> opened; // the animation held
        std::function<void()> closed; // the animation as it was
    };
    // Adds the entries to `window`'s menu bar and `edit`, the "Edit" menu,
    // each clicking its control among `ui`. The entries' signals reach the
    // window as their receiver, so they end with the window's own.
    // REQUIRES: `ui` has been built for `window` and outlives this object.
    TWindowMenus(QMainWindow& window, const MainWindowControls& ui, QMenu* edit, MenuHold hold);

    QMenu* View() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddFileEntries();
    void AddEditEntries(QMenu* edit);
    void AddViewMenu();
    void AddRunKeys();

    QMainWindow& window_;
    const MainWindowControls& ui_;
    MenuHold hold_;
    QMenu* view_ = nullptr;
};
