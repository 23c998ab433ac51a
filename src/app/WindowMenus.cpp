/*
 * Gives the window's commands menu entries and keys without any command logic here: apart from
 * "Quit" and the display styles, an entry works by clicking an existing control. Command and
 * Toggle build entries on NewEntry, and the constructor adds them menu by menu before it puts the
 * object on the application as an event filter. State comes back through signals, toggled from the
 * boxes and currentIndexChanged from the style list, so a change made elsewhere reaches the menu
 * too. The controls and the style list must therefore be complete before construction.
 */
#include "app/WindowMenus.h"

#include "GLPanel/GLPanel.h"
#include "app/MainWindowControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <utility>

namespace {

// The menu owns the action. `name` is copied into a QString, so a caller may pass a temporary
// buffer, as the style loop does. An empty `keys` leaves the entry without a shortcut.
QAction* NewEntry(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    return action;
}

// An entry that clicks `control`.
QAction* Command(QMenu* menu, const char* name, const QString& text, QAbstractButton* control,
                 const QList<QKeySequence>& keys = {})
{
    QAction* action = NewEntry(menu, name, text, keys);
    // The control is the connection's context object, so the connection ends when the control is
    // destroyed and the captured pointer is not used after that. click() does nothing on a
    // disabled button, so the entry then does nothing either.
    QObject::connect(action, &QAction::triggered, control, [control] { control->click(); });
    return action;
}

// A checkable entry that clicks `box` and shows its state, whoever changes it.
QAction* Toggle(QMenu* menu, const char* name, const QString& text, QAbstractButton* box,
                const QList<QKeySequence>& keys = {})
{
    QAction* action = NewEntry(menu, name, text, keys);
    action->setCheckable(true);
    action->setChecked(box->isChecked());
    // The click toggles the box, whose signal sets the entry again: the
    // entry always shows the box, also when its handler refuses.
    QObject::connect(action, &QAction::triggered, box, [box, action] {
        // Qt flips a checkable action before it emits triggered, so the tick is first put back to
        // the box's state. With the box off, the entry goes on, back to off, and the click then
        // turns the box on, which ticks the entry through toggled. If the click changes nothing,
        // the tick is already right.
        action->setChecked(box->isChecked());
        box->click();
    });
    // setChecked emits toggled but not triggered, so following the box cannot click it again.
    QObject::connect(box, &QAbstractButton::toggled, action, &QAction::setChecked);
    return action;
}

} // namespace

TWindowMenus::TWindowMenus(QMainWindow& window, const MainWindowControls& ui, QMenu* edit, MenuHold hold)
    : QObject(&window), window_(window), ui_(ui), hold_(std::move(hold))
{
    setObjectName(QStringLiteral("WindowMenus"));
    AddFileEntries();
    AddEditEntries(edit);
    AddViewMenu();
    AddRunKeys();
    // A filter sees only the events of the object it is installed on. On the application it sees
    // those of every object in the main thread, so buttons need no registration one by one.
    qApp->installEventFilter(this);
}

void TWindowMenus::AddFileEntries()
{
    // The standard keys come from the platform, which may bind several sequences to one command or
    // none.
    ui_.Newitem->setShortcuts(QKeySequence::New);
    ui_.openfileitem->setShortcuts(QKeySequence::Open);
    ui_.Saveitem->setShortcuts(QKeySequence::Save);
    // Some desktops have no Save As key of their own: Ctrl+Shift+S then.
    QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (saveAs.isEmpty())
        saveAs << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    ui_.Saveasitem->setShortcuts(saveAs);
    ui_.About1->setShortcuts(QKeySequence::HelpContents);
    // Beside the set-up commands, before "About...".
    QMenu* file = ui_.File1;
    QAction* saveImage = new QAction(QStringLiteral("Save image..."), file);
    saveImage->setObjectName(QStringLiteral("SaveImageitem"));
    saveImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(saveImage, &QAction::triggered, ui_.butsave, [this] { ui_.butsave->click(); });
    // Both calls insert directly before "About...", so the order becomes "Save image...",
    // separator, "About...", and then the separator and "Quit" added at the end.
    file->insertAction(ui_.About1, saveImage);
    file->insertSeparator(ui_.About1);
    file->addSeparator();
    QAction* quit = NewEntry(file, "Quititem", QStringLiteral("Quit"), QKeySequence::keyBindings(QKeySequence::Quit));
    // On macOS this role moves the entry to the application menu.
    quit->setMenuRole(QAction::QuitRole);
    // close() sends the window a close event, which it can refuse, instead of ending the event
    // loop directly.
    connect(quit, &QAction::triggered, &window_, &QWidget::close);
}

void TWindowMenus::AddEditEntries(QMenu* edit)
{
    // A menu open holds the animation as the "File" menu does.
    connect(edit, &QMenu::aboutToShow, &window_, [this] { hold_.opened(); });
    connect(edit, &QMenu::aboutToHide, &window_, [this] { hold_.closed(); });
    // isEmpty() has to be tested first, since constLast() needs a list with at least one action.
    // The second test avoids two separators in a row.
    if (!edit->isEmpty() && !edit->actions().constLast()->isSeparator())
        edit->addSeparator();
    Command(edit, "Additem", QStringLiteral("Add frame"), ui_.butcopy, {QKeySequence(Qt::CTRL | Qt::Key_D)});
    Command(edit, "Deleteitem", QStringLiteral("Delete frame"), ui_.butdel, {QKeySequence(Qt::Key_Delete)});
    edit->addSeparator();
    Command(edit, "Changebaseitem", QStringLiteral("Change base"), ui_.Button6, {QKeySequence(Qt::CTRL | Qt::Key_B)});
    Command(edit, "Changebackitem", QStringLiteral("Change back"), ui_.Button7,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)});
}

void TWindowMenus::AddViewMenu()
{
    // After what the window put there ("View size").
    view_ = ui_.View1;
    if (!view_->isEmpty())
        view_->addSeparator();
    // A menu open holds the animation as the "File" menu does.
    connect(view_, &QMenu::aboutToShow, &window_, [this] { hold_.opened(); });
    connect(view_, &QMenu::aboutToHide, &window_, [this] { hold_.closed(); });

    Toggle(view_, "Animateitem", QStringLiteral("Animate"), ui_.cbanimate, {QKeySequence(Qt::Key_Space)});
    Command(view_, "Stepitem", QStringLiteral("Step"), ui_.Button4, {QKeySequence(Qt::Key_Period)});
    Command(view_, "Refillitem", QStringLiteral("Refill"), ui_.butrefill, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    view_->addSeparator();
    // Ctrl+= is the plus key without Shift on many layouts, so zooming in works there whether or
    // not Shift is held.
    Command(view_, "Zoominitem", QStringLiteral("Zoom in"), ui_.butzoomin,
            {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    Command(view_, "Zoomoutitem", QStringLiteral("Zoom out"), ui_.butzoomout,
            {QKeySequence(QKeySequence::ZoomOut)});
    Command(view_, "Largeframesitem", QStringLiteral("Larger frames (L)"), ui_.butbframe,
            {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)});
    Command(view_, "Smallframesitem", QStringLiteral("Smaller frames (S)"), ui_.butsframe,
            {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)});
    view_->addSeparator();
    Toggle(view_, "Showframesitem", QStringLiteral("Show frames"), ui_.cbshframes,
           {QKeySequence(Qt::CTRL | Qt::Key_F)});
    Toggle(view_, "Showcondensationitem", QStringLiteral("Show condensation set"), ui_.cbkeepseed,
           {QKeySequence(Qt::CTRL | Qt::Key_K)});
    view_->addSeparator();

    // An action group is exclusive by default, which matches the two radio buttons: ticking one
    // method unticks the other.
    auto* methods = new QActionGroup(view_);
    methods->addAction(Toggle(view_, "Imagebaseditem", QStringLiteral("Image based"), ui_.rbmetib,
                              {QKeySequence(Qt::CTRL | Qt::Key_1)}));
    methods->addAction(Toggle(view_, "Randomwalkitem", QStringLiteral("Random walk"), ui_.rbmetrw,
                              {QKeySequence(Qt::CTRL | Qt::Key_2)}));
    view_->addSeparator();

    // The display styles follow the style list, which set-up files set too;
    // no entry is ticked while the list selects none.
    auto* styles = new QActionGroup(view_);
    styles->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QComboBox* list = ui_.cbfractstyle;
    for (int i = 0; i < list->count(); ++i) {
        const QByteArray name = "Styleitem" + QByteArray::number(i);
        // Counting up from Key_1 gives the first style Ctrl+Shift+1 and the third Ctrl+Shift+3;
        // the digits run out after nine styles. The text is read once, so an item added to the
        // list later gets no entry.
        QAction* style = NewEntry(view_, name.constData(), list->itemText(i),
                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_1 + i))});
        style->setCheckable(true);
        style->setChecked(list->currentIndex() == i);
        styles->addAction(style);
        connect(style, &QAction::triggered, list, [list, i] { list->setCurrentIndex(i); });
    }
    // Actions were added in list order, so position i in the group is index i in the list. An
    // index of -1 matches no position and clears every tick.
    connect(list, &QComboBox::currentIndexChanged, styles, [styles](int index) {
        const QList<QAction*> all = styles->actions();
        for (int i = 0; i < all.size(); ++i)
            all[i]->setChecked(i == index);
    });
}

void TWindowMenus::AddRunKeys()
{
    // Return refills only where it means nothing else: on the panel.
    ui_.GLPanel1->setFocusPolicy(Qt::StrongFocus);
    // Return and the keypad's Enter are different key codes, so each needs its own shortcut.
    // WidgetShortcut limits them to the panel itself having focus, which the focus policy above
    // lets it take by click or Tab.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* refill = new QShortcut(QKeySequence(key), ui_.GLPanel1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(refill, &QShortcut::activated, ui_.butrefill, [this] { ui_.butrefill->click(); });
    }
}

// Keeps Space for a focused button when "Animate" has the same key as its shortcut. Only plain
// Space counts, and the window() test leaves buttons in dialogs and other top-level windows alone.
bool TWindowMenus::eventFilter(QObject* watched, QEvent* event)
{
    // Before any shortcut, Qt offers the key to the focused widget; a button
    // of this window says it wants Space for itself.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            button->window() == &window_) {
            // Accepting the override tells Qt that the widget wants the key, so no shortcut is
            // tried and Space arrives as an ordinary key press, which pushes the button. Returning
            // true only ends the handling of this override event.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
