// The timeline dock in the window: keys set from the set-up shown, a moment
// between them shown exactly as the timeline interpolates it, undo through
// moments and keys, refusals that change nothing, playback holding the
// animation timer, the animation file round trip with its own "Save
// changes?", and "Save animation" rendering the timeline.
#include "ScriptedDialogs.h"
#include "animation/AnimationFiles.h"
#include "animation/Timeline.h"
#include "app/Form1.h"
#include "app/TimelineCommands.h"
#include "app/TimelinePanel.h"
#include "app/SetupControlsView.h"
#include "document/UndoHistory.h"
#include "edit/UndoStep.h"
#include "video_file_reader.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <memory>

class TestTimeline : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoKeysAMomentBetweenThemAndUndo();
    void refusedEditsChangeNothing();
    void playbackRunsTheTimelineAndHoldsTheAnimationTimer();
    void animationFileRoundTripAndItsOwnQuestion();
    void saveAnimationRendersTheTimeline();
    void aCycleExportsASeamlessVideo();
    void openAnimationAfterASetUpFileNeverSavesOverIt();
    void deletingTheKeyShownNotesTheEditAndUndoBringsBackTheTime();

private:
    EditState State() const { return CaptureState(form->model, form->setupView->Recorded()); }
    bool Holds(const EditState& s) const { return !ChangesContent(MakeStep(s, State())); }
    // The model holds `setup`'s frames and brightness exactly.
    bool Shows(const Setup& setup) const
    {
        const Model& m = form->model;
        if (m.nframes != int(setup.frames.size()) || m.brightness != setup.brightness)
            return false;
        for (int i = 0; i < m.nframes; ++i)
            if (m.frames[i].trans.m != setup.frames[std::size_t(i)].m)
                return false;
        return true;
    }
    const KeyedAnimation& Timeline() const { return form->document.Timeline(); }
    QUndoStack* Stack() const { return form->history->stack(); }
    TimelinePanel* Panel() const { return form->ui.timelinePanel; }
    // Drags frame 2's x side by (dx, dy) in model units, as the user does.
    void DragFrame2(double dx, double dy);
    void AddKeyAt(double seconds)
    {
        Panel()->timeField()->setValue(seconds);
        Panel()->setKeyButton()->click();
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestTimeline::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
    form->ui.TimelineDock->show();
}

void TestTimeline::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    dialogs->saveChangesAnswers = {SaveChoice::Discard, SaveChoice::Discard};
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestTimeline::DragFrame2(double dx, double dy)
{
    TGLPanel* panel = form->ui.GLPanel1;
    const auto send = [panel](QEvent::Type type, Vec2 at, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF pos(at.x * panel->width(), (1.0 - at.y) * panel->height());
        QMouseEvent event(type, pos, panel->mapToGlobal(pos), button, held, {});
        QApplication::sendEvent(panel, &event);
    };
    const Vec2 p = MatApply(form->model.frames[2].trans.m, 0.2, 0.0);
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 10; ++k)
        send(QEvent::MouseMove, {p.x + dx * k / 10, p.y + dy * k / 10}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {p.x + dx, p.y + dy}, Qt::LeftButton, Qt::NoButton);
}

void TestTimeline::twoKeysAMomentBetweenThemAndUndo()
{
    AddKeyAt(0.0);
    QCOMPARE(Timeline().keys.size(), std::size_t(1));
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Add key at 0 s"));
    const Setup first = Timeline().keys[0].setup;

    // An edit while the timeline has keys is noted in the dock.
    DragFrame2(0.1, 0.05);
    form->ui.butbright->click();
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("timelineEdited"))->isVisible());
    // Choosing the time to key the edit at keeps the edit in the picture.
    const EditState edited = State();
    AddKeyAt(2.0);
    QVERIFY(Holds(edited));
    QCOMPARE(Timeline().keys[1].setup.brightness, form->model.brightness);
    QVERIFY(Timeline().keys[1].setup.brightness != first.brightness);
    QCOMPARE(Timeline().keys.size(), std::size_t(2));
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("timelineEdited"))->isVisible());
    const EditState atSecondKey = State();
    const int steps = Stack()->count();

    // The slider's drag is one step; the set-up is the timeline's, bit for bit.
    Panel()->slider()->setValue(500);
    Panel()->slider()->setValue(1000);
    QCOMPARE(Stack()->count(), steps + 1);
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Show 1 s"));
    const Setup middle = SetupAt(Timeline(), 1.0);
    QVERIFY(Shows(middle));
    QVERIFY(!Shows(first));
    QCOMPARE(Panel()->setKeyButton()->text(), QStringLiteral("Add key"));
    QCOMPARE(Panel()->timeField()->value(), 1.0);

    // Going to a key shows it exactly.
    Panel()->keyList()->setCurrentRow(0);
    form->findChild<QPushButton*>(QStringLiteral("timelineGoToKey"))->click();
    QVERIFY(Shows(first));
    QCOMPARE(Panel()->setKeyButton()->text(), QStringLiteral("Update key"));

    // Undo: the moments shown go as one, then the second key.
    form->ui.Undo1->trigger();
    QVERIFY(Holds(atSecondKey));
    QCOMPARE(Timeline().keys.size(), std::size_t(2));
    form->ui.Undo1->trigger();
    QCOMPARE(Timeline().keys.size(), std::size_t(1));
    QCOMPARE(Panel()->keyList()->count(), 1);
    form->ui.Redo1->trigger();
    QCOMPARE(Timeline().keys.size(), std::size_t(2));
    QCOMPARE(Timeline().keys[1].time, 2.0);

    // "Show timeline" drops an edit for the moment of the time.
    Panel()->timeField()->setValue(0.5);
    form->ui.butbright->click();
    Panel()->timeField()->setValue(1.0);
    QVERIFY(!Shows(SetupAt(Timeline(), 1.0)));
    form->findChild<QPushButton*>(QStringLiteral("timelineShowTimeline"))->click();
    QVERIFY(Shows(SetupAt(Timeline(), 1.0)));
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("timelineEdited"))->isVisible());
}

void TestTimeline::refusedEditsChangeNothing()
{
    AddKeyAt(0.0);
    AddKeyAt(1.0);
    const KeyedAnimation before = Timeline();
    // Showing 3 s shows the last key; a fourth frame then is no longer the
    // keys' count.
    Panel()->timeField()->setValue(3.0);
    form->ui.butcopy->click();
    const int steps = Stack()->count();

    Panel()->setKeyButton()->click();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(QStringLiteral("key 1 has 4")), qPrintable(dialogs->errors[0]));
    QCOMPARE(Timeline().keys.size(), before.keys.size());

    // Moving key 1 onto key 2 is refused, and its field shows its time again.
    Panel()->keyList()->setCurrentRow(0);
    Panel()->keyTimeField()->setValue(1.0);
    QCOMPARE(dialogs->errors.size(), 2);
    QVERIFY2(dialogs->errors[1].contains(QStringLiteral("There is a key at 1 s already")), qPrintable(dialogs->errors[1]));
    QCOMPARE(Timeline().keys[0].time, 0.0);
    QCOMPARE(Panel()->keyTimeField()->value(), 0.0);
    QCOMPARE(Stack()->count(), steps);

    // A move that is allowed keeps the order and is one step.
    Panel()->keyList()->setCurrentRow(0);
    Panel()->keyTimeField()->setValue(1.5);
    QCOMPARE(Timeline().keys[0].time, 1.0);
    QCOMPARE(Timeline().keys[1].time, 1.5);
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Move key 1 to 1.5 s"));
    QCOMPARE(Panel()->keyList()->currentRow(), 1); // the moved key stays selected
}

void TestTimeline::playbackRunsTheTimelineAndHoldsTheAnimationTimer()
{
    QVERIFY(!Panel()->playButton()->isEnabled()); // nothing to play without keys
    AddKeyAt(0.0);
    DragFrame2(0.1, 0.0);
    AddKeyAt(0.4);
    Panel()->timeField()->setValue(0.0);
    form->ui.cbanimate->setChecked(true);
    QVERIFY(form->ui.Timer1->isActive());

    Panel()->playButton()->click();
    QVERIFY(form->timeline->Playing());
    QCOMPARE(Panel()->playButton()->text(), QStringLiteral("Pause"));
    QVERIFY(!form->ui.Timer1->isActive());
    // "Animate" clicked while playing does not start the timer behind playback.
    form->ui.cbanimate->click();
    form->ui.cbanimate->click();
    QVERIFY(!form->ui.Timer1->isActive());
    // "Once" plays to its end and stops there, on the last key.
    QTRY_VERIFY_WITH_TIMEOUT(!form->timeline->Playing(), 5000);
    QCOMPARE(form->timeline->Time(), 0.4);
    QVERIFY(Shows(Timeline().keys[1].setup));
    QVERIFY(form->ui.Timer1->isActive());

    // A cycle runs until paused.
    Panel()->loopChoice()->setCurrentIndex(int(LoopMode::Cycle));
    QCOMPARE(Timeline().loop, LoopMode::Cycle);
    Panel()->playButton()->click();
    QTest::qWait(700);
    QVERIFY(form->timeline->Playing());
    // Nothing moves behind a modal dialog; playback goes on after it.
    QDialog modal(form.get());
    modal.setModal(true);
    std::optional<EditState> during;
    bool stood = false;
    QTimer::singleShot(50, &modal, [&] { during = State(); });
    QTimer::singleShot(450, &modal, [&] {
        stood = during && Holds(*during);
        modal.accept();
    });
    modal.exec();
    QVERIFY(stood);
    QVERIFY(form->timeline->Playing());
    const EditState after = State();
    QTRY_VERIFY_WITH_TIMEOUT(!Holds(after), 2000);
    Panel()->playButton()->click();
    QVERIFY(!form->timeline->Playing());
    QVERIFY(form->ui.Timer1->isActive());
    QVERIFY(Shows(SetupAt(Timeline(), form->timeline->Time())));

    // Another command's change pauses playback and stays in the picture
    // (an undo too).
    Panel()->playButton()->click();
    QTest::qWait(100);
    form->ui.butbright->click();
    QVERIFY(!form->timeline->Playing());
    const EditState brighter = State();
    QTest::qWait(200);
    QVERIFY(Holds(brighter));
    Panel()->playButton()->click();
    QTest::qWait(100);
    form->ui.Undo1->trigger();
    QVERIFY(!form->timeline->Playing());
}

void TestTimeline::animationFileRoundTripAndItsOwnQuestion()
{
    const QString file = dir->filePath(QStringLiteral("keys.ifsanim"));
    form->ui.SaveAnimationAs1->trigger(); // no keys: refused with a message, no file asked for
    QCOMPARE(dialogs->errors.size(), 1);
    QCOMPARE(dialogs->asked, QStringList{QStringLiteral("error")});

    AddKeyAt(0.0);
    DragFrame2(0.0, 0.1);
    AddKeyAt(1.5);
    Panel()->fpsField()->setValue(12);
    dialogs->saveAnswers << file;
    form->ui.SaveAnimationAs1->trigger();
    QString error;
    const std::optional<KeyedAnimation> saved = ReadAnimationFile(file, error);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(saved->keys.size(), std::size_t(2));
    QCOMPARE(saved->fps, 12);
    QVERIFY(form->document.TimelineIsSaved());

    // A change since, then opening: "Save changes?" names the animation;
    // Cancel keeps everything.
    Panel()->keyList()->setCurrentRow(1);
    form->findChild<QPushButton*>(QStringLiteral("timelineDeleteKey"))->click();
    QCOMPARE(Timeline().keys.size(), std::size_t(1));
    dialogs->saveChangesAnswers << SaveChoice::Cancel;
    form->ui.OpenAnimation1->trigger();
    QCOMPARE(dialogs->saveChangesAsked.last(), QStringLiteral("the animation keys.ifsanim"));
    QCOMPARE(Timeline().keys.size(), std::size_t(1));

    // Discard both the keys and the set-up shown (the file's first moment
    // replaces it), then open: the file's keys, key 1 shown, one undo step.
    // The set-up shown is the animation's now, in no set-up file: "Save"
    // would ask for a name instead of writing over a set-up file.
    const EditState before = State();
    const std::size_t keysBefore = Timeline().keys.size();
    dialogs->saveChangesAnswers << SaveChoice::Discard << SaveChoice::Discard;
    dialogs->openAnswers << file;
    form->ui.OpenAnimation1->trigger();
    QCOMPARE(dialogs->saveChangesAsked.last(), QStringLiteral("Untitled"));
    QCOMPARE(Timeline().keys.size(), std::size_t(2));
    QCOMPARE(Timeline().fps, 12);
    QVERIFY(Shows(saved->keys[0].setup));
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Open animation keys.ifsanim"));
    QCOMPARE(form->document.FileName(), QString());
    QVERIFY(form->document.IsClean());
    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
    QCOMPARE(Timeline().keys.size(), keysBefore);
    form->ui.Redo1->trigger();
    QVERIFY(Shows(saved->keys[0].setup));
    QCOMPARE(Timeline().keys.size(), std::size_t(2));

    // A damaged file changes nothing.
    QFile damaged(dir->filePath(QStringLiteral("bad.ifsanim")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an animation\r\n");
    damaged.close();
    const int steps = Stack()->count();
    dialogs->openAnswers << damaged.fileName();
    form->ui.OpenAnimation1->trigger();
    QCOMPARE(dialogs->errors.size(), 2);
    QCOMPARE(Stack()->count(), steps);
    QCOMPARE(Timeline().keys.size(), std::size_t(2));

    // Closing with keys not saved asks about them after the set-up; Cancel
    // keeps the window.
    AddKeyAt(3.0);
    form->ui.butbright->click();
    dialogs->saveChangesAnswers << SaveChoice::Discard << SaveChoice::Cancel;
    QVERIFY(!form->close());
    QCOMPARE(dialogs->saveChangesAsked.last(), QStringLiteral("the animation keys.ifsanim"));
}

void TestTimeline::saveAnimationRendersTheTimeline()
{
    AddKeyAt(0.0);
    for (int i = 0; i < 40; ++i)
        form->ui.butdim->click();
    DragFrame2(0.15, 0.0);
    AddKeyAt(1.0);
    Panel()->fpsField()->setValue(4);
    Panel()->timeField()->setValue(0.5);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("timelineExportNote"))->text(),
             QStringLiteral("\"Save animation\" renders the timeline: 5 pictures at 4 frames a second."));
    const EditState shown = State();
    const int steps = Stack()->count();

    dialogs->saveAnswers << dir->filePath(QStringLiteral("keyed.png"));
    form->ui.Button9->click();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    // Once at 4 a second across 1 s: both ends, 5 pictures, none past them.
    QStringList written = QDir(dir->path()).entryList({QStringLiteral("keyed*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(written.size(), 5);
    const QImage firstPicture(dir->filePath(written.first()));
    const QImage lastPicture(dir->filePath(written.last()));
    QVERIFY(!firstPicture.isNull());
    QVERIFY(firstPicture != lastPicture);
    // The export leaves the set-up shown as it was, and no step.
    QVERIFY(Holds(shown));
    QCOMPARE(Stack()->count(), steps);
}

// A cycle of two keys a second apart lasts 2 s (the way back takes as long
// as a step): at 8 frames a second 16 pictures, the last running back
// towards the first, so the video loops without a seam (its picture after
// the last would be its first).
void TestTimeline::aCycleExportsASeamlessVideo()
{
    AddKeyAt(0.0);
    DragFrame2(0.15, 0.05);
    AddKeyAt(1.0);
    Panel()->loopChoice()->setCurrentIndex(int(LoopMode::Cycle));
    Panel()->fpsField()->setValue(8);
    QCOMPARE(Timeline().Period(), 2.0);
    QCOMPARE(form->timeline->PictureCount(), 16);

    const QString file = dir->filePath(QStringLiteral("loop.webm"));
    dialogs->saveAnswers << file;
    form->ui.Button9->click();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    const DecodedVideo video = DecodeVideoFile(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    QCOMPARE(int(video.frames.size()), 16);
    QCOMPARE(video.fps, 8.0);
    // Picture 0 is key 1 and picture 8 key 2; the last lies between key 2
    // and key 1, nearer key 1 than key 2 is.
    const auto diff = [&](int a, int b) { return BlockDifference(video.frames[std::size_t(a)], video.frames[std::size_t(b)]); };
    QVERIFY2(diff(15, 0) < diff(8, 0), qPrintable(QStringLiteral("%1 %2").arg(diff(15, 0)).arg(diff(8, 0))));
}

// Open C, open an animation, save: the set-up shown is the animation's
// first key, so "Save" asks for a name and C keeps its bytes; undoing the
// open brings back C's set and name.
void TestTimeline::openAnimationAfterASetUpFileNeverSavesOverIt()
{
    AddKeyAt(0.0);
    DragFrame2(0.0, 0.1);
    AddKeyAt(1.0);
    const QString animation = dir->filePath(QStringLiteral("walk.ifsanim"));
    dialogs->saveAnswers << animation;
    form->ui.SaveAnimationAs1->trigger();
    const QString setup = dir->filePath(QStringLiteral("c.txt"));
    QFile::copy(QStringLiteral(IFS_SOURCE_DIR "/examples/spiral.txt"), setup);
    QFile c(setup);
    QVERIFY(c.open(QIODevice::ReadOnly));
    const QByteArray bytes = c.readAll();
    c.close();

    dialogs->saveChangesAnswers << SaveChoice::Discard;
    dialogs->openAnswers << setup << animation;
    form->ui.openfileitem->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("c.txt - IFS"));
    const EditState spiral = State();
    form->ui.OpenAnimation1->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    dialogs->saveAnswers << QString(); // the name dialog, cancelled
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->asked.last(), QStringLiteral("save: Save set-up file"));
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), bytes);
    c.close();

    form->ui.Undo1->trigger();
    QVERIFY(Holds(spiral));
    QCOMPARE(form->windowTitle(), QStringLiteral("c.txt - IFS"));
    QCOMPARE(dialogs->errors, QStringList{});
}

// Deleting the key whose set-up is shown leaves that set-up in the picture,
// and the dock says it is no longer the timeline's. Undoing a playback
// brings back the time it started at with the set-up shown then, so "Add
// key" lands where the picture belongs.
void TestTimeline::deletingTheKeyShownNotesTheEditAndUndoBringsBackTheTime()
{
    const auto edited = [this] { return form->findChild<QLabel*>(QStringLiteral("timelineEdited"))->isVisible(); };
    AddKeyAt(0.0);
    DragFrame2(0.1, 0.0);
    AddKeyAt(0.4);
    QVERIFY(!edited());
    Panel()->keyList()->setCurrentRow(1);
    form->findChild<QPushButton*>(QStringLiteral("timelineDeleteKey"))->click();
    QCOMPARE(Timeline().keys.size(), std::size_t(1));
    QVERIFY(edited());
    form->ui.Undo1->trigger();
    QCOMPARE(Timeline().keys.size(), std::size_t(2));

    Panel()->keyList()->setCurrentRow(0);
    form->findChild<QPushButton*>(QStringLiteral("timelineGoToKey"))->click();
    QCOMPARE(form->timeline->Time(), 0.0);
    // A step of its own before the playback, which would otherwise join the
    // moment just shown.
    form->ui.butbright->click();
    const EditState atStart = State();
    Panel()->playButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form->timeline->Playing(), 5000);
    QCOMPARE(form->timeline->Time(), 0.4);
    form->ui.Undo1->trigger();
    QVERIFY(Holds(atStart));
    QCOMPARE(form->timeline->Time(), 0.0);
    QCOMPARE(Panel()->timeField()->value(), 0.0);
    form->ui.Redo1->trigger();
    QCOMPARE(form->timeline->Time(), 0.4);
    QVERIFY(Shows(Timeline().keys[1].setup));
}

QTEST_MAIN(TestTimeline)
#include "tst_timeline.moc"
