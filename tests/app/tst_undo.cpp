// Undo and redo in the window, unsaved work and the frame numbers: a real
// 50-move drag is one step that restores the frames bit for bit; each
// command is one step; runs of clicks merge; "Open..." is undone as a whole;
// a new edit clears redo; the title marks unsaved work; closing asks
// Save / Discard / Cancel; typed numbers round-trip and bad ones are
// refused; keyboard nudges act only while the panel has the focus.
#include "ScriptedDialogs.h"
#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/FileCommands.h"
#include "app/Form1.h"
#include "app/FrameNumbersPanel.h"
#include "app/KeepOnScreen.h"
#include "app/SetupControlsView.h"
#include "document/UndoHistory.h"
#include "edit/UndoStep.h"
#include "io/SetupFiles.h"
#include "render/GrabPicture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aFiftyMoveDragIsOneStepRestoredBitForBit();
    void eachCommandIsOneStepUndoneExactly_data();
    void eachCommandIsOneStepUndoneExactly();
    void runsOfClicksMergeAndAPressAloneIsNoStep();
    void undoAfterOpenBringsBackThePreviousSetAndANewEditClearsRedo();
    void titleMarksUnsavedWork();
    void closingWithUnsavedWorkAsks_data();
    void closingWithUnsavedWorkAsks();
    void openWithUnsavedWorkAsksFirst();
    void typedNumbersRoundTripAndBadOnesAreRefused_data();
    void typedNumbersRoundTripAndBadOnesAreRefused();
    void nudgeKeysActOnlyWhileThePanelHasTheFocus();
    void historyKeepsToItsMemoryBudget();
    void drawnSelectionMatchesTheSelection();
    void frameNumbersEditAsAnyTextBoxWhileAnimating_data();
    void frameNumbersEditAsAnyTextBoxWhileAnimating();
    void frameNumbersDockInTheWindowAndStayOnScreen();
    void undoBringsBackAPictureThatDiedOut();
    void windowShortcutsWorkFromTheFrameNumbers();
    void editReversedByHandIsClean();
    void aControlsChangeIsTheDocumentsAtOnce_data();
    void aControlsChangeIsTheDocumentsAtOnce();

private:
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);
    EditState State() const { return CaptureState(form->model, form->setupView->Recorded()); }
    // The model and the window's settings hold `s` exactly, selection included.
    bool Holds(const EditState& s) const
    {
        const UndoStep diff = MakeStep(s, State());
        return !ChangesContent(diff) && diff.before.selected == diff.after.selected
            && diff.before.selframe == diff.after.selframe;
    }
    QUndoStack* Stack() const { return form->history->stack(); }
    // The frame drawn selected is the selected frame, and no other.
    QString SelectionMismatch() const
    {
        const Model& m = form->model;
        for (int i = 0; i < m.nframes; ++i) {
            if (m.frames[i].selected != (i == m.selframe))
                return QStringLiteral("frame %1 drawn %2selected, the selection is %3")
                    .arg(i)
                    .arg(m.frames[i].selected ? "" : "un")
                    .arg(m.selframe);
        }
        return {};
    }
    QString Path(const QString& name) const { return dir->filePath(name); }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestUndo::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
    QCOMPARE(Stack()->count(), 0); // the default set is where the program starts: clean
    QVERIFY(form->history->IsClean());
}

void TestUndo::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestUndo::Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    TGLPanel* panel = form->ui.GLPanel1;
    const QPointF pos(at.x() * panel->width(), (1.0 - at.y()) * panel->height());
    QMouseEvent event(type, pos, panel->mapToGlobal(pos), button, held, {});
    QApplication::sendEvent(panel, &event);
}

void TestUndo::aFiftyMoveDragIsOneStepRestoredBitForBit()
{
    const Model& m = form->model;
    // A point on frame 2's x side, a fifth of the way along.
    const Vec2 p = MatApply(m.frames[2].trans.m, 0.2, 0.0);
    const EditState before = State();
    Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 50; ++k)
        Mouse(QEvent::MouseMove, {p.x + 0.002 * k, p.y + 0.001 * k}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {p.x + 0.1, p.y + 0.05}, Qt::LeftButton, Qt::NoButton);
    const EditState after = State();
    QVERIFY(!Holds(before));

    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Move frame 2"));
    QVERIFY(form->ui.Undo1->isEnabled());
    QVERIFY(!form->ui.Redo1->isEnabled());
    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
    QCOMPARE(form->ui.Redo1->text(), QStringLiteral("&Redo Move frame 2"));
    form->ui.Redo1->trigger();
    QVERIFY(Holds(after));
    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
}

void TestUndo::eachCommandIsOneStepUndoneExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("undoText");
    using Act = std::function<void(TForm1*, ScriptedDialogs*)>;
    QTest::addColumn<Act>("act");

    const auto click = [](QPushButton* MainWindowControls::*button) {
        return Act([button](TForm1* f, ScriptedDialogs*) { (f->ui.*button)->click(); });
    };
    QTest::newRow("Add") << "" << 2 << "Add frame" << click(&MainWindowControls::butcopy);
    QTest::newRow("Delete") << "" << 1 << "Delete frame" << click(&MainWindowControls::butdel);
    QTest::newRow("Change base") << "" << 3 << "Change base" << click(&MainWindowControls::Button6);
    QTest::newRow("Zoom in") << "" << -1 << "Zoom in" << click(&MainWindowControls::butzoomin);
    QTest::newRow("Smaller frames") << "" << -1 << "Smaller frames" << click(&MainWindowControls::butsframe);
    QTest::newRow("Swap") << "" << -1 << "Swap condensation colours" << click(&MainWindowControls::Button8);
    QTest::newRow("Show frames") << "" << -1 << "Show frames"
                                 << Act([](TForm1* f, ScriptedDialogs*) { f->ui.cbshframes->click(); });
    QTest::newRow("typed brightness") << "" << -1 << "Brightness" << Act([](TForm1* f, ScriptedDialogs*) {
        f->ui.eddim->selectAll();
        QTest::keyClicks(f->ui.eddim, QStringLiteral("2.75"));
    });
    QTest::newRow("frame colour") << "" << 1 << "Frame colour" << Act([](TForm1* f, ScriptedDialogs* d) {
        d->colourAnswers << QColor(10, 200, 30);
        QTest::mouseClick(f->ui.frcol, Qt::LeftButton);
    });
    QTest::newRow("weight mode") << "" << -1 << "Weight mode"
                                 << Act([](TForm1* f, ScriptedDialogs*) { f->ui.rbeqweight->click(); });
}

void TestUndo::eachCommandIsOneStepUndoneExactly()
{
    using Act = std::function<void(TForm1*, ScriptedDialogs*)>;
    QFETCH(int, select);
    QFETCH(QString, undoText);
    QFETCH(Act, act);
    if (select >= 0) {
        // A press on the frame's y side selects it, which is no step.
        const Vec2 p = MatApply(form->model.frames[select].trans.m, 0.0, 0.3);
        Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(form->model.selframe, select);
        QCOMPARE(Stack()->count(), 0);
    }
    const EditState before = State();
    act(form.get(), dialogs.get());
    const EditState after = State();
    QVERIFY(!Holds(before));
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(Stack()->undoText(), undoText);

    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
    QCOMPARE(form->ui.eddim->text().toDouble(), form->model.brightness); // the controls show what was restored
    QCOMPARE(form->ui.rbeqweight->isChecked(), before.window.equiprob);
    QCOMPARE(form->ui.cbshframes->isChecked(), before.showframes);
    form->ui.Redo1->trigger();
    QVERIFY(Holds(after));
}

void TestUndo::runsOfClicksMergeAndAPressAloneIsNoStep()
{
    // Select frame 1, then click "Vrot:" up three times in a row.
    const Vec2 p = MatApply(form->model.frames[1].trans.m, 0.0, 0.3);
    Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
    const EditState before = State();
    for (int k = 0; k < 3; ++k)
        form->ui.udvrot->stepUp();
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(Stack()->undoText(), QStringLiteral("Rotation speed"));
    // "Dim" clicks merge among themselves, not with the speed.
    for (int k = 0; k < 4; ++k)
        form->ui.butdim->click();
    QCOMPARE(Stack()->count(), 2);
    form->ui.Undo1->trigger();
    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
    QCOMPARE(Stack()->index(), 0);
}

void TestUndo::undoAfterOpenBringsBackThePreviousSetAndANewEditClearsRedo()
{
    // A file holding the default set zoomed in, with a brightness of its own.
    form->ui.butzoomin->click();
    form->model.brightness = 3.25;
    const QString path = Path("zoomed.txt");
    QCOMPARE(WriteSetupFile(path, MakeSetup(form->model, form->setupView->Shown())), QString());
    form->ui.Undo1->trigger();
    form->model.brightness = 1.0;
    form->brightness->Show();
    Stack()->clear();
    const EditState start = State();

    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->model.brightness, 3.25);
    QCOMPARE(Stack()->undoText(), QStringLiteral("Open zoomed.txt"));
    QVERIFY(form->history->IsClean()); // the set is the file's
    const EditState opened = State();

    form->ui.Undo1->trigger();
    QVERIFY(Holds(start));
    QCOMPARE(form->ui.eddim->text(), QStringLiteral("1"));
    // Back to the document before the open: no file, clean as it was.
    QCOMPARE(form->document.FileName(), QString());
    QVERIFY(form->history->IsClean());
    form->ui.Redo1->trigger();
    QVERIFY(Holds(opened));
    QVERIFY(form->history->IsClean());

    form->ui.Undo1->trigger();
    QVERIFY(form->ui.Redo1->isEnabled());
    form->ui.butzoomout->click(); // a new edit after undo
    QVERIFY(!form->ui.Redo1->isEnabled());
    QCOMPARE(Stack()->count(), 1);
}

void TestUndo::titleMarksUnsavedWork()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    form->ui.butzoomin->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("Untitled* - IFS"));
    dialogs->saveAnswers << Path("mine");
    form->ui.Saveitem->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("mine.txt - IFS"));
    form->ui.butzoomin->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("mine.txt* - IFS"));
    form->ui.Undo1->trigger(); // back to what was saved
    QCOMPARE(form->windowTitle(), QStringLiteral("mine.txt - IFS"));
}

void TestUndo::closingWithUnsavedWorkAsks_data()
{
    QTest::addColumn<SaveChoice>("answer");
    QTest::addColumn<QString>("saveAs"); // the name given to the save dialog; "-" none asked
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel keeps the window") << SaveChoice::Cancel << "-" << false << false;
    QTest::newRow("Discard closes") << SaveChoice::Discard << "-" << true << false;
    QTest::newRow("Save closes once saved") << SaveChoice::Save << "kept.txt" << true << true;
    QTest::newRow("Save with the name dialog cancelled keeps the window") << SaveChoice::Save << "" << false << false;
    QTest::newRow("Save that fails keeps the window") << SaveChoice::Save << "no/such/dir/x.txt" << false << false;
}

void TestUndo::closingWithUnsavedWorkAsks()
{
    QFETCH(SaveChoice, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    // Nothing to save: the window closes without a question.
    form->close();
    QVERIFY(dialogs->asked.isEmpty());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    form->ui.butzoomin->click();
    const EditState edited = State();
    dialogs->saveChangesAnswers << answer;
    if (saveAs != "-")
        dialogs->saveAnswers << (saveAs.isEmpty() ? QString() : Path(saveAs));
    const bool closed = form->close();
    QCOMPARE(dialogs->asked.first(), QStringLiteral("save changes: Untitled"));
    QCOMPARE(closed, closes);
    QCOMPARE(form->isVisible(), !closes);
    QVERIFY(Holds(edited)); // nothing was lost or changed
    QCOMPARE(QFileInfo::exists(Path("kept.txt")), saved);
    if (saveAs.startsWith("no/"))
        QCOMPARE(dialogs->errors.size(), 1);
}

void TestUndo::openWithUnsavedWorkAsksFirst()
{
    const QString path = Path("plain.txt");
    QCOMPARE(WriteSetupFile(path, MakeSetup(form->model, form->setupView->Shown())), QString());
    form->ui.butzoomin->click();
    const EditState edited = State();
    dialogs->saveChangesAnswers << SaveChoice::Cancel;
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->asked, QStringList{"save changes: Untitled"}); // no file dialog after Cancel
    QVERIFY(Holds(edited));

    dialogs->saveChangesAnswers << SaveChoice::Discard;
    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();
    QVERIFY(!Holds(edited));
    QVERIFY(form->history->IsClean());
    form->ui.Undo1->trigger();
    QVERIFY(Holds(edited));
}

void TestUndo::typedNumbersRoundTripAndBadOnesAreRefused_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("coefficient a") << 1 << 6 << "0.30000000000000004" << true;
    QTest::newRow("coefficient f") << 3 << 11 << "-1e-17" << true;
    QTest::newRow("origin x") << 2 << 0 << "0.1" << true;
    QTest::newRow("base frame's y side end") << 0 << 5 << "0.9" << true;
    QTest::newRow("not a number") << 1 << 7 << "abc" << false;
    QTest::newRow("infinity") << 2 << 2 << "1e999" << false;
    QTest::newRow("trailing text") << 1 << 9 << "0.5 x" << false;
}

void TestUndo::typedNumbersRoundTripAndBadOnesAreRefused()
{
    QFETCH(int, frame);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, taken);

    form->ui.FrameNumbersDock->show();
    Model& m = form->model;
    for (int i = 0; i < m.nframes; ++i)
        m.frames[i].selected = i == frame;
    m.selframe = frame;
    form->ui.frameNumbers->Refresh();
    const EditState before = State();
    QLineEdit* box = form->ui.frameNumbers->field(field);
    QVERIFY(box->isEnabled());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);

    if (!taken) {
        QVERIFY(Holds(before));
        QCOMPARE(Stack()->count(), 0);
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors[0].startsWith(box->accessibleName() + ": \"" + typed + "\""), qPrintable(dialogs->errors[0]));
        QVERIFY(box->text() != typed);
        return;
    }
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(box->text(), typed);
    const double value = typed.toDouble();
    if (field >= 6) {
        const int k = field - 6;
        QVERIFY(m.frames[frame].map[k / 3][k % 3] == value); // exactly, not within a tolerance
    }
    form->ui.frameNumbers->Refresh();
    QCOMPARE(box->text(), typed); // shown again exactly as typed
    QCOMPARE(Stack()->count(), 1);
    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
}

void TestUndo::nudgeKeysActOnlyWhileThePanelHasTheFocus()
{
    Model& m = form->model;
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->ui.GLPanel1, Qt::LeftButton, {}, QPoint(5, 5)); // a click gives the panel the focus
    QTRY_VERIFY(form->ui.GLPanel1->hasFocus());
    const Vec2 p = MatApply(m.frames[1].trans.m, 0.0, 0.3);
    Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m.selframe, 1);
    const EditState before = State();
    const double x = m.frames[1].trans.m[0][2];
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(form->ui.GLPanel1, Qt::Key_Right);
    QTest::keyClick(form->ui.GLPanel1, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(qAbs(m.frames[1].trans.m[0][2] - (x + 13.0 / 512)) < 1e-15);
    QCOMPARE(Stack()->count(), 2); // the three plain presses merged; Shift is another key
    QCOMPARE(Stack()->undoText(), QStringLiteral("Nudge frame 1"));
    QTest::keyClick(form->ui.GLPanel1, Qt::Key_BracketLeft);
    QTest::keyClick(form->ui.GLPanel1, Qt::Key_Equal);
    QCOMPARE(Stack()->count(), 4);

    // With a text box focused the keys edit the text, not the frames.
    const EditState nudged = State();
    form->ui.eddim->setFocus();
    QTRY_VERIFY(form->ui.eddim->hasFocus());
    QTest::keyClick(form->ui.eddim, Qt::Key_Left);
    QTest::keyClick(form->ui.eddim, Qt::Key_BracketLeft);
    QVERIFY(Holds(nudged));
    dialogs->errors.clear(); // the box refused "1[" as a brightness, as it always has

    while (Stack()->canUndo())
        form->history->Undo();
    QVERIFY(Holds(before));
}

void TestUndo::historyKeepsToItsMemoryBudget()
{
    // A budget of about two zoom steps of the default set: the oldest go.
    form->ui.butzoomin->click();
    const std::size_t one = form->history->Bytes();
    form->history->SetBudget(2 * one + one / 2);
    QVERIFY(form->history->IsClean() == false);
    for (int k = 0; k < 5; ++k)
        form->ui.butzoomin->click();
    QCOMPARE(Stack()->count(), 2);
    QVERIFY(form->history->Bytes() <= 2 * one + one / 2);
    QVERIFY(!form->history->IsClean()); // the clean state went with the oldest steps
    form->ui.Undo1->trigger();
    form->ui.Undo1->trigger();
    QVERIFY(!form->ui.Undo1->isEnabled());
    QVERIFY(!form->history->IsClean());
}

// Whatever brings a selection back (a file, Undo, Redo, Add, Delete), the
// frame drawn selected is the one the commands act on.
void TestUndo::drawnSelectionMatchesTheSelection()
{
    const auto check = [this](const char* after) {
        const QString mismatch = SelectionMismatch();
        QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(after, mismatch)));
    };
    const Vec2 p = MatApply(form->model.frames[1].trans.m, 0.0, 0.3);
    Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form->model.selframe, 1);
    check("a click on frame 1");

    const QString path = Path("set.txt");
    QCOMPARE(WriteSetupFile(path, MakeSetup(form->model, form->setupView->Shown())), QString());
    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->model.selframe, 1);
    check("Open");

    form->ui.butcopy->click();
    check("Add");
    form->ui.Undo1->trigger();
    check("Undo Add");
    form->ui.Redo1->trigger();
    check("Redo Add");
    form->ui.butdel->click();
    check("Delete");
    form->ui.Undo1->trigger();
    check("Undo Delete");
    form->ui.Undo1->trigger();
    check("Undo Add again");
    form->ui.Undo1->trigger();
    check("Undo Open");
    form->ui.Redo1->trigger();
    check("Redo Open");

    // Edit > Delete acts on the frame drawn selected.
    const int drawn = form->model.selframe;
    QVERIFY(drawn > 0);
    const Matrix kept = form->model.frames[drawn + 1 < form->model.nframes ? drawn + 1 : 0].trans.m;
    form->ui.butdel->click();
    check("Delete after Redo");
    QVERIFY(std::memcmp(&form->model.frames[drawn < form->model.nframes ? drawn : 0].trans.m, &kept, sizeof kept)
            == 0);
}

// The rotation animation changes the selected frame many times a second;
// a field the user is in keeps its selection and cursor, so selecting the
// text and typing replaces it, as in any text box.
void TestUndo::frameNumbersEditAsAnyTextBoxWhileAnimating_data()
{
    QTest::addColumn<QList<QKeyCombination>>("select");
    QTest::newRow("Ctrl+A") << QList<QKeyCombination>{QKeyCombination(Qt::ControlModifier, Qt::Key_A)};
    QTest::newRow("Home, Shift+End") << QList<QKeyCombination>{QKeyCombination(Qt::Key_Home),
                                                              QKeyCombination(Qt::ShiftModifier, Qt::Key_End)};
}

void TestUndo::frameNumbersEditAsAnyTextBoxWhileAnimating()
{
    QFETCH(QList<QKeyCombination>, select);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const Vec2 p = MatApply(form->model.frames[1].trans.m, 0.0, 0.3);
    Mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
    form->ui.FrameNumbersDock->show();
    form->ui.cbRotate->setChecked(true); // turns "Animate" on too
    QVERIFY(form->ui.Timer1->isActive());

    QLineEdit* box = form->ui.frameNumbers->field(6); // a
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const QString before = box->text();
    QTRY_VERIFY(box->text() != before || form->model.frames[1].map[0][0] != before.toDouble()); // it turns
    for (const QKeyCombination key : select)
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
    QTest::qWait(200); // the animation runs on, refreshing the panel
    QTest::keyClicks(box, QStringLiteral("0.2"));
    QTest::qWait(200);
    QCOMPARE(box->text(), QStringLiteral("0.2"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(Stack()->undoText(), QStringLiteral("Set a of frame 1"));
    form->ui.cbanimate->setChecked(false);
}

// The panel opens docked in the window, beside the controls; dragged out
// it floats, and a floating panel is kept wholly on the screen.
void TestUndo::frameNumbersDockInTheWindowAndStayOnScreen()
{
    QDockWidget* dock = form->ui.FrameNumbersDock;
    dock->show();
    QVERIFY(!dock->isFloating());
    QCOMPARE(form->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QTRY_VERIFY(dock->isVisible());
    QVERIFY(form->rect().contains(QRect(dock->mapTo(form.get(), QPoint(0, 0)), dock->size())));

    const QRect free = form->screen()->availableGeometry();
    dock->setFloating(true);
    dock->move(free.right() - 20, free.bottom() - 20); // mostly off the screen
    KeepOnScreen(dock);
    QVERIFY2(free.contains(dock->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(dock->x()).arg(dock->y()).arg(dock->width()).arg(dock->height())));
    dock->resize(free.width() * 2, 100); // wider than the screen
    dock->move(free.left() - 50, free.top());
    KeepOnScreen(dock);
    QVERIFY(free.contains(dock->frameGeometry()));
}

// An edit that blacks the picture (no brightness) leaves nothing for the
// iteration to grow from; undoing it shows the set's picture again.
void TestUndo::undoBringsBackAPictureThatDiedOut()
{
    const auto lit = [this] {
        const int size = form->ui.GLPanel1->PictureSize();
        form->ui.GLPanel1->MakeCurrent();
        const std::vector<std::uint8_t> pixels = GrabPicture(size);
        return std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v > 0; });
    };
    form->ui.cbshframes->setChecked(false); // the picture alone
    form->ui.Button4->click();
    QVERIFY(lit() > 0);
    form->ui.eddim->setText(QStringLiteral("0"));
    QTest::keyClick(form->ui.eddim, Qt::Key_Return);
    QCOMPARE(form->model.brightness, 0.0);
    form->ui.Button4->click();
    QCOMPARE(lit(), 0);

    form->ui.Undo1->trigger();
    QCOMPARE(form->model.brightness, 1.0);
    form->ui.Button4->click();
    QVERIFY(lit() > 0);
}

// The window's shortcuts reach it from the frame numbers, docked or floating.
void TestUndo::windowShortcutsWorkFromTheFrameNumbers()
{
    QDockWidget* dock = form->ui.FrameNumbersDock;
    for (const bool floating : {false, true}) {
        const QString where = floating ? QStringLiteral("floating") : QStringLiteral("docked");
        dock->setFloating(floating);
        dock->show();
        QWidget* window = floating ? static_cast<QWidget*>(dock) : form.get();
        window->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(window), qPrintable(where));
        QLineEdit* box = form->ui.frameNumbers->field(0);
        box->setEnabled(true); // a field to stand in, whatever is selected
        box->setFocus();
        QTRY_VERIFY2(box->hasFocus(), qPrintable(where));
        const int asked = dialogs->asked.size();
        dialogs->saveAnswers << QString(); // cancelled
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(dialogs->asked.mid(asked).contains(QStringLiteral("save: Save set-up file")),
                 qPrintable(where + ": " + dialogs->asked.mid(asked).join(", ")));
    }
}

// Unsaved work is a set that differs from the one on disk, however the
// steps got there: an edit reversed by hand leaves nothing to save.
void TestUndo::editReversedByHandIsClean()
{
    for (const bool saved : {false, true}) {
        const QString where = saved ? QStringLiteral("saved") : QStringLiteral("new");
        if (saved) {
            dialogs->saveAnswers << Path("set.txt");
            form->ui.Saveasitem->trigger();
            QCOMPARE(dialogs->errors, QStringList{});
        }
        QVERIFY2(form->history->IsClean(), qPrintable(where));
        const QString title = form->windowTitle();
        form->ui.cbshframes->setChecked(false);
        QVERIFY2(!form->history->IsClean(), qPrintable(where));
        QVERIFY2(form->windowTitle().contains(QLatin1Char('*')), qPrintable(form->windowTitle()));
        form->ui.cbshframes->setChecked(true);
        QVERIFY2(form->history->IsClean(), qPrintable(where));
        QCOMPARE(form->windowTitle(), title);
        QVERIFY(form->fileCommands->MaybeSaveChanges());
        QVERIFY2(dialogs->saveChangesAsked.isEmpty(), qPrintable(dialogs->saveChangesAsked.join(", ")));
    }
}

namespace {

// The display settings one per line, so that a failure names the one that differs.
QString ControlsText(const SetupControls& c)
{
    return QStringLiteral("style %1\nanimate %2\nshow frames %3\nrotate %4\nweights %5\ncondensation %6")
        .arg(c.fractstyle)
        .arg(c.animate)
        .arg(c.annotate)
        .arg(c.rotate)
        .arg(c.equiprob)
        .arg(c.keepseed);
}

} // namespace

void TestUndo::aControlsChangeIsTheDocumentsAtOnce_data()
{
    QTest::addColumn<QString>("control"); // a check box or radio clicked, or a menu entry triggered
    QTest::addColumn<bool>("recorded");   // the change is an undo step

    QTest::newRow("Animate") << "cbanimate" << false;
    QTest::newRow("Show frames") << "cbshframes" << true;
    // Ticks "Animate" too: the document hears both.
    QTest::newRow("Rotate animation") << "cbRotate" << false;
    QTest::newRow("weights / frame") << "rbeqweight" << true;
    QTest::newRow("Show condensation set") << "cbkeepseed" << true;
    QTest::newRow("display style from the View menu") << "Styleitem1" << true;
}

// What the controls show is the document's as soon as the user changes it
// (what a save writes and the history records), and an undo puts the
// document and the controls back together.
void TestUndo::aControlsChangeIsTheDocumentsAtOnce()
{
    QFETCH(QString, control);
    QFETCH(bool, recorded);
    const QString before = ControlsText(form->document.controls());
    QCOMPARE(before, ControlsText(form->setupView->Shown()));

    if (auto* entry = form->findChild<QAction*>(control))
        entry->trigger();
    else
        form->findChild<QAbstractButton*>(control)->click();
    const QString after = ControlsText(form->document.controls());
    QVERIFY2(after != before, qPrintable(after));
    QCOMPARE(after, ControlsText(form->setupView->Shown()));
    QCOMPARE(Stack()->count(), recorded ? 1 : 0);
    if (!recorded)
        return;

    form->ui.Undo1->trigger();
    QCOMPARE(ControlsText(form->document.controls()), before);
    QCOMPARE(ControlsText(form->setupView->Shown()), before);
    form->ui.Redo1->trigger();
    QCOMPARE(ControlsText(form->document.controls()), after);
    QCOMPARE(ControlsText(form->setupView->Shown()), after);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
