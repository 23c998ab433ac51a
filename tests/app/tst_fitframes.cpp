// "Fit frames to picture..." in the window: a fit of the source picture
// shows its best set in the panel while it runs and, accepted, is one undo
// step that Undo takes back bit for bit; Cancel changes nothing; a picture
// with nothing to fit is refused with a message.
#include "ScriptedDialogs.h"
#include "app/FitCommands.h"
#include "app/Form1.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"
#include "document/UndoHistory.h"
#include "edit/UndoStep.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

class TestFitFrames : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void anAcceptedFitIsOneStepThatUndoTakesBack();
    void cancelLeavesTheFramesAsTheyWere();
    void aPictureWithNothingToFitIsRefused();

private:
    EditState State() const { return CaptureState(form->model, form->setupView->Recorded()); }
    bool Holds(const EditState& s) const
    {
        const UndoStep diff = MakeStep(s, State());
        return !ChangesContent(diff);
    }
    QUndoStack* Stack() const { return form->history->stack(); }
    // A white triangle on black, loaded as the source picture.
    void LoadTriangle()
    {
        QImage picture(128, 128, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygonF({QPointF(16, 112), QPointF(112, 112), QPointF(16, 16)}));
        painter.end();
        const QString name = dir->filePath(QStringLiteral("triangle.png"));
        QVERIFY(picture.save(name));
        QCOMPARE(form->sourcePictures->LoadSourceImageFile(name), QString());
    }
    static FitOptions Quick(FitStart start = FitStart::Scratch)
    {
        FitOptions o;
        o.maps = 3;
        o.start = start;
        o.seconds = 0;
        o.evaluations = 1500;
        o.size = 64;
        o.seed = 7;
        return o;
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestFitFrames::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestFitFrames::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestFitFrames::anAcceptedFitIsOneStepThatUndoTakesBack()
{
    LoadTriangle();
    form->ui.cbanimate->setChecked(true);
    QVERIFY(form->ui.Timer1->isActive());
    const EditState before = State();
    const int steps = Stack()->count();

    int shown = 0;
    connect(form->fitCommands, &FitCommands::progressed, this, [&] { ++shown; });
    QCOMPARE(form->fitCommands->Start(Quick()), QString());
    QVERIFY(form->fitCommands->Running());
    QVERIFY(!form->ui.Timer1->isActive()); // the fit draws the panel itself
    QTRY_VERIFY_WITH_TIMEOUT(form->fitCommands->Finished(), 120000);
    QVERIFY(shown > 0);
    QVERIFY(!Holds(before)); // the panel shows the fitted set
    QCOMPARE(Stack()->count(), steps); // nothing recorded while it runs

    form->fitCommands->Accept();
    QCOMPARE(Stack()->count(), steps + 1);
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo Fit frames to picture"));
    QCOMPARE(form->model.nframes, 4);
    QVERIFY(form->ui.Timer1->isActive());
    // The box shows the fitted set's brightness.
    QCOMPARE(form->ui.eddim->text().toDouble(), form->model.brightness);
    const EditState fitted = State();

    form->ui.Undo1->trigger();
    QVERIFY(Holds(before));
    form->ui.Redo1->trigger();
    QVERIFY(Holds(fitted));
}

void TestFitFrames::cancelLeavesTheFramesAsTheyWere()
{
    LoadTriangle();
    const EditState before = State();
    const int steps = Stack()->count();
    for (FitStart start : {FitStart::Scratch, FitStart::Refine}) {
        QCOMPARE(form->fitCommands->Start(Quick(start)), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!Holds(before), 60000); // a best set shown
        form->fitCommands->Cancel();
        QVERIFY(!form->fitCommands->Running());
        QVERIFY(Holds(before));
        QCOMPARE(Stack()->count(), steps);
    }
}

void TestFitFrames::aPictureWithNothingToFitIsRefused()
{
    QImage black(64, 64, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QString name = dir->filePath(QStringLiteral("black.png"));
    QVERIFY(black.save(name));
    QCOMPARE(form->sourcePictures->LoadSourceImageFile(name), QString());
    const EditState before = State();
    const QString error = form->fitCommands->Start(Quick());
    QVERIFY2(error.contains(QStringLiteral("no light pixel")), qPrintable(error));
    QVERIFY(!form->fitCommands->Running());
    QVERIFY(Holds(before));

    // A picture file gone since it was loaded: its reader's message.
    QVERIFY(QFile::remove(name));
    QVERIFY(!form->fitCommands->Start(Quick()).isEmpty());
    QVERIFY(Holds(before));
}

QTEST_MAIN(TestFitFrames)
#include "tst_fitframes.moc"
