// The menus and keys of the main window driven from the keyboard: every
// shortcut reaches its command (a table of key -> the control it clicks or
// the question it asks), keys typed into a text box or on a focused button
// stay there, every entry of "Edit" and "View" clicks its control, the
// checkable entries follow their controls, and Tab reaches every control
// that can take focus.
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "app/Splash.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <set>

// Qt Test runs the private slots in turn and feeds each function from the slot of the same name
// ending in _data, if there is one. init and cleanup run around every table row as well, so each
// row starts with a new window and nothing clicked earlier carries over.
class TestShortcuts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyReachesItsCommand_data();
    void keyReachesItsCommand();
    void fileKeysAskTheirQuestion_data();
    void fileKeysAskTheirQuestion();
    void quitClosesTheWindow();
    void menuEntriesClickTheirControls();
    void checkableEntriesFollowTheirControls();
    void tabReachesEveryFocusableControl();
    void menusComeInTheUsualOrder();

private:
    // Searches all descendants by object name and gives null for an unknown name, so the result is
    // verified before use.
    QWidget* Child(const QString& name) const { return form->findChild<QWidget*>(name); }

    // The form is built on *dialogs, so dialogs is declared first: members are destroyed in
    // reverse order and the form goes before it.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
};

void TestShortcuts::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    form->show();
    form->activateWindow();
    // A widget reports focus only in the active window, so the tests' focus checks depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestShortcuts::cleanup()
{
    dialogs->unanswered.clear(); // file questions are cancelled on purpose
    // The same order as the members' destruction: the window first, then the dialogs it was given.
    form.reset();
    dialogs.reset();
}

void TestShortcuts::keyReachesItsCommand_data()
{
    QTest::addColumn<QString>("focus");     // the widget that has the focus
    // Qt Test requires a value streamed into a row to have exactly the column's type, hence the
    // int casts below; the test casts them back.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clicked");   // the control the key clicks; empty: none
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;

    QTest::newRow("Space: Animate") << "GLPanel1" << int(Qt::Key_Space) << none << "cbanimate";
    QTest::newRow(". : Step") << "GLPanel1" << int(Qt::Key_Period) << none << "Button4";
    // Return and the keypad's Enter are different key codes in Qt, so each has its own row.
    QTest::newRow("Return on the panel: Refill") << "GLPanel1" << int(Qt::Key_Return) << none << "butrefill";
    QTest::newRow("Enter on the panel: Refill") << "GLPanel1" << int(Qt::Key_Enter) << none << "butrefill";
    // The focus is on a button here, which shows that the shortcut does not need the panel's
    // focus.
    QTest::newRow("Ctrl+R: Refill") << "butdim" << int(Qt::Key_R) << ctrl << "butrefill";
    QTest::newRow("Ctrl+D: Add") << "GLPanel1" << int(Qt::Key_D) << ctrl << "butcopy";
    QTest::newRow("Delete: Delete") << "GLPanel1" << int(Qt::Key_Delete) << none << "butdel";
    QTest::newRow("Ctrl+B: Change base") << "GLPanel1" << int(Qt::Key_B) << ctrl << "Button6";
    // Same key as the row above, told apart by Shift alone; Button6 must then count no click.
    QTest::newRow("Ctrl+Shift+B: Change back") << "GLPanel1" << int(Qt::Key_B) << (ctrl | shift) << "Button7";
    QTest::newRow("Ctrl+=: zoom in") << "GLPanel1" << int(Qt::Key_Equal) << ctrl << "butzoomin";
    QTest::newRow("Ctrl+-: zoom out") << "GLPanel1" << int(Qt::Key_Minus) << ctrl << "butzoomout";
    QTest::newRow("Ctrl+]: frames L") << "GLPanel1" << int(Qt::Key_BracketRight) << ctrl << "butbframe";
    QTest::newRow("Ctrl+[: frames S") << "GLPanel1" << int(Qt::Key_BracketLeft) << ctrl << "butsframe";
    QTest::newRow("Ctrl+F: Show frames") << "GLPanel1" << int(Qt::Key_F) << ctrl << "cbshframes";
    QTest::newRow("Ctrl+K: Show condensation set") << "GLPanel1" << int(Qt::Key_K) << ctrl << "cbkeepseed";
    QTest::newRow("Ctrl+2: Random walk") << "GLPanel1" << int(Qt::Key_2) << ctrl << "rbmetrw";

    // Keys typed into a text box, or Space on a focused button, stay there.
    QTest::newRow("Space in the brightness box") << "eddim" << int(Qt::Key_Space) << none << "";
    QTest::newRow(". in the brightness box") << "eddim" << int(Qt::Key_Period) << none << "";
    QTest::newRow("Return in the brightness box") << "eddim" << int(Qt::Key_Return) << none << "";
    QTest::newRow("Delete in the brightness box") << "eddim" << int(Qt::Key_Delete) << none << "";
    QTest::newRow(". in a number box") << "udrseed" << int(Qt::Key_Period) << none << "";
    // Here butdim must count one click and cbanimate none, although Space is also the key for
    // Animate.
    QTest::newRow("Space on a focused button clicks it") << "butdim" << int(Qt::Key_Space) << none << "butdim";
}

void TestShortcuts::keyReachesItsCommand()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clicked);
    // The page that holds the focus widget is shown, so it can take the focus.
    QWidget* target = Child(focus);
    QVERIFY(target);
    // A tab page's parent is the stack inside the QTabWidget, so the tab widget is the page's
    // grandparent. The walk goes on up to the window, which also brings forward the outer page
    // when tab widgets are nested.
    for (QWidget* w = target; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());

    // Every button of the window counts its clicks.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // clicked is emitted for a real or simulated click but not for setChecked, so a shortcut that
    // only changed the state would count 0. Unnamed buttons are left out because the counts are
    // keyed by name.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (!b->objectName().isEmpty())
            spies[b->objectName()] = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
    const QString textBefore = form->ui.eddim->text();

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Comparing pairs puts the button's name in the failure message. For "." on the panel, Button4
    // must count 1 and the others 0; with an empty clicked no name matches, so all must count 0.
    for (const auto& [name, spy] : spies)
        QCOMPARE(qMakePair(name, int(spy->count())), qMakePair(name, name == clicked ? 1 : 0));
    // Return inserts no character, and Delete removes something only if text is selected or
    // follows the cursor, so neither has to change the text.
    if (focus == "eddim" && key != Qt::Key_Return && key != Qt::Key_Delete)
        QVERIFY(form->ui.eddim->text() != textBefore); // the key was typed
}

void TestShortcuts::fileKeysAskTheirQuestion_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("asked");
    // Standard keys resolve to the platform's own binding.
    QTest::newRow("Open") << QKeySequence(QKeySequence::Open) << "open: Open set-up file";
    QTest::newRow("Save") << QKeySequence(QKeySequence::Save) << "save: Save set-up file";
    QTest::newRow("Save as") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "save: Save set-up file as";
    QTest::newRow("Ctrl+E: Save image") << QKeySequence(Qt::CTRL | Qt::Key_E) << "save: Save image";
}

void TestShortcuts::fileKeysAskTheirQuestion()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, asked);
    form->ui.GLPanel1->setFocus();
    QTest::keySequence(form.get(), keys);
    // The whole list is compared, so a second question, or another one asked first, fails too.
    QCOMPARE(dialogs->asked, QStringList{asked});
}

void TestShortcuts::quitClosesTheWindow()
{
    QTest::keySequence(form.get(), QKeySequence(QKeySequence::Quit));
    // Closing only hides the window here; the form object lives on until cleanup.
    QTRY_VERIFY(!form->isVisible());
}

void TestShortcuts::menuEntriesClickTheirControls()
{
    const std::pair<const char*, const char*> entries[] = {
        {"Additem", "butcopy"},           {"Deleteitem", "butdel"},         {"Changebaseitem", "Button6"},
        {"Changebackitem", "Button7"},    {"Stepitem", "Button4"},          {"Refillitem", "butrefill"},
        {"Zoominitem", "butzoomin"},      {"Zoomoutitem", "butzoomout"},    {"Largeframesitem", "butbframe"},
        {"Smallframesitem", "butsframe"}, {"Showframesitem", "cbshframes"}, {"Showcondensationitem", "cbkeepseed"},
        {"Randomwalkitem", "rbmetrw"},    {"Imagebaseditem", "rbmetib"},    {"Animateitem", "cbanimate"},
    };
    // The entries run on one window, so each meets the state left by those before it: "Deleteitem"
    // acts after "Additem" has run.
    for (const auto& [entry, control] : entries) {
        auto* action = form->findChild<QAction*>(entry);
        QVERIFY2(action, entry);
        QVERIFY2(!action->shortcut().isEmpty(), entry); // the menu shows it
        auto* button = form->findChild<QAbstractButton*>(control);
        // A new spy for each entry counts only the clicks of its own trigger.
        QSignalSpy spy(button, &QAbstractButton::clicked);
        action->trigger();
        QCOMPARE(qMakePair(QString(entry), int(spy.count())), qMakePair(QString(entry), 1));
    }
    // The display styles set the style list, as a set-up file does.
    form->findChild<QAction*>("Styleitem2")->trigger();
    QCOMPARE(form->ui.cbfractstyle->currentIndex(), 2);
    QVERIFY(form->findChild<QAction*>("Styleitem2")->isChecked());
    QVERIFY(!form->findChild<QAction*>("Styleitem0")->isChecked());
    // Now the other direction: a change of the list must move the check mark in the menu.
    form->ui.cbfractstyle->setCurrentIndex(0);
    QVERIFY(form->findChild<QAction*>("Styleitem0")->isChecked());
}

void TestShortcuts::checkableEntriesFollowTheirControls()
{
    auto* frames = form->findChild<QAction*>("Showframesitem");
    auto* walk = form->findChild<QAction*>("Randomwalkitem");
    auto* image = form->findChild<QAction*>("Imagebaseditem");
    QVERIFY(frames->isChecked());
    // setChecked emits toggled but not clicked, so the entry has to follow the state, not the
    // click.
    form->ui.cbshframes->setChecked(false);
    QVERIFY(!frames->isChecked());
    frames->trigger();
    QVERIFY(form->ui.cbshframes->isChecked());
    QVERIFY(frames->isChecked());
    QVERIFY(image->isChecked());
    form->ui.rbmetrw->setChecked(true);
    QVERIFY(walk->isChecked());
    // The two metrics exclude each other, so checking one must also clear the other's entry.
    QVERIFY(!image->isChecked());
}

void TestShortcuts::tabReachesEveryFocusableControl()
{
    form->ui.GLPanel1->setFocus();
    QTRY_VERIFY(form->ui.GLPanel1->hasFocus());
    std::set<QWidget*> reached;
    // 200 is an upper bound on the presses: once Tab wraps round, widgets come up again and the
    // set ignores them. The focus is recorded before each press, so the panel itself counts.
    for (int i = 0; i < 200; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Controls on hidden tab pages are not visible and are not checked. A widget with a focus
        // proxy passes its focus on, so it would not turn up as the focus widget itself.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !qobject_cast<QMenu*>(w) && !qobject_cast<QMenuBar*>(w))
            QVERIFY2(reached.count(w), qPrintable(w->objectName() + " " + w->metaObject()->className()));
    }
}

void TestShortcuts::menusComeInTheUsualOrder()
{
    QStringList titles;
    for (QAction* menu : form->menuBar()->actions())
        titles << menu->text();
    // Only the first three titles are fixed; menus after them may change. With fewer than three,
    // mid returns a shorter list and the comparison fails.
    QCOMPARE(titles.mid(0, 3), (QStringList{"File", "Edit", "View"}));
}

// Supplies main with a QApplication; the moc output is included below because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
