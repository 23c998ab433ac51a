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

class QMenu;
class TForm1;

class TWindowMenus : public QObject {
    Q_OBJECT
public:
    // Adds the entries to `form`'s menu bar and `edit`, the "Edit" menu.
    TWindowMenus(TForm1& form, QMenu* edit);

    QMenu* View() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddFileEntries();
    void AddEditEntries(QMenu* edit);
    void AddViewMenu();
    void AddRunKeys();

    TForm1& form_;
    QMenu* view_ = nullptr;
};
