// "Save animation" to a video and the export's progress: the default set
// saved as MP4, WebM and GIF from the window and read back with libavformat;
// Cancel in the progress dialog, which leaves no file and keeps an existing
// one; a folder that cannot be written; counts beyond the old 100 and the
// frames-a-second choice.
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "io/PictureExport.h"
#include "render/GrabPicture.h"
#include "video_file_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// Drives the export as a user would: a test scripts the file name in `dialogs`, clicks Button9,
// and then checks the files in `dir`, the redraw count and the recorded messages. init and cleanup
// rebuild the window, dialogs and folder around each test, because Qt Test runs all of them on one
// object.
class TestAnimationExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void videoOfTheDefaultSet_data();
    void videoOfTheDefaultSet();
    void cancelLeavesNothingAndKeepsTheOldFile_data();
    void cancelLeavesNothingAndKeepsTheOldFile();
    void unwritableFolderGivesOneMessage();
    void oddPictureSide_data();
    void oddPictureSide();
    void countsBeyondAHundredCanBeTyped();
    void framesPerSecondReachTheVideo();
    void fileDialogOffersVideosBesideTheSeries();

private:
    // Reads the panel's present picture back as an image; the panel's context has to be current
    // before GrabPicture is called.
    QImage Picture() const
    {
        form->ui.GLPanel1->MakeCurrent();
        const int size = form->ui.GLPanel1->PictureSize();
        return PictureFromReadBack(GrabPicture(size), size);
    }
    // Counts redraws; `onRedraw` runs after each one.
    void HookRedraws()
    {
        // The old handler is copied and captured by value, since the assignment below replaces it;
        // calling the member from inside the new handler would recurse. The counter goes up before
        // onRedraw runs, so onRedraw sees 3 during the third redraw.
        auto dispatch = form->ui.GLPanel1->OnRedraw;
        form->ui.GLPanel1->OnRedraw = [this, dispatch] {
            dispatch();
            ++redraws;
            if (onRedraw)
                onRedraw();
        };
    }
    // Hidden files are listed too, so a leftover hidden temporary file would also fail the
    // comparisons with an exact list.
    QStringList Files() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    int redraws = 0;
    std::function<void()> onRedraw;
};

void TestAnimationExport::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    redraws = 0;
    // A callback from an earlier test may hold references to that test's locals, so it is dropped
    // before the new window can redraw.
    onRedraw = nullptr;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
    // Hooked last, so redraws made while the window comes up are not counted.
    HookRedraws();
}

void TestAnimationExport::cleanup()
{
    // A test that cancels a question on purpose has to clear this list itself.
    QVERIFY(dialogs->unanswered.isEmpty());
    // The form was built on a reference to the dialogs, so it goes before them.
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestAnimationExport::videoOfTheDefaultSet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("codec");
    QTest::newRow("mp4") << "spin.mp4" << "h264";
    QTest::newRow("webm") << "spin.webm" << "vp9";
    QTest::newRow("gif") << "spin.gif" << "gif";
}

// The rotation animation on, ten frames: the first is the picture shown when
// the command started, the rest one redraw apart, as in the picture series.
void TestAnimationExport::videoOfTheDefaultSet()
{
    QFETCH(QString, name);
    QFETCH(QString, codec);
    form->ui.cbRotate->setChecked(true);
    for (int i = 0; i < 20; ++i) // a picture with structure to compare
        form->ui.Button4->click();
    // Taken before the export, because the first video frame is compared with the picture shown at
    // the click.
    const QImage first = Picture();
    // Drops whatever the clicks above added, so the count below covers the export alone.
    redraws = 0;
    form->ui.ud_nframe->setValue(10);
    dialogs->saveAnswers << dir->filePath(name);
    form->ui.Button9->click();
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(redraws, 10);
    QCOMPARE(Files(), QStringList{name});

    const DecodedVideo video = DecodeVideoFile(dir->filePath(name));
    QCOMPARE(video.error, QString());
    QVERIFY2(video.codec.contains(codec), qPrintable(video.codec));
    QCOMPARE(video.width, first.width());
    QCOMPARE(video.height, first.height());
    QCOMPARE(int(video.frames.size()), 10);
    // The codecs may lose detail, so frames are compared by a block difference with a limit, not
    // pixel by pixel.
    const double same = BlockDifference(video.frames.front(), first);
    const double other = BlockDifference(video.frames.back(), first);
    QVERIFY2(same < 4.0, qPrintable(QString::number(same)));
    // The set turned between the first and the last frame.
    QVERIFY2(other > 2 * same, qPrintable(QStringLiteral("%1 %2").arg(same).arg(other)));
}

void TestAnimationExport::cancelLeavesNothingAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("existing"); // a file the export must not touch
    QTest::newRow("video") << "anim.mp4" << "anim.mp4";
    // A series writes numbered files, so the file at risk is not the one named in the dialog.
    QTest::newRow("picture series") << "anim.bmp" << "anim002.bmp"; // replaced, then put back
}

void TestAnimationExport::cancelLeavesNothingAndKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, existing);
    {
        // The inner scope closes the file, and so flushes it, before the export starts.
        QFile old(dir->filePath(existing));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
    }
    form->ui.cbanimate->setChecked(true);
    // Cancel pressed while the third frame is drawn.
    int titleRoom = -1; // what the dialog's width leaves beyond its title and longest text
    onRedraw = [this, &titleRoom] {
        if (redraws != 3)
            return;
        // Found by object name while the export runs; the last check of this test looks for the
        // same name and expects nothing.
        auto* progress = form->findChild<QProgressDialog*>("ExportProgress");
        const QFontMetrics metrics = progress->fontMetrics();
        titleRoom = progress->minimumWidth()
                    - std::max(metrics.horizontalAdvance(progress->windowTitle()),
                               metrics.horizontalAdvance(QStringLiteral("Frame 10000 of 10000, about 10:00:00 left")));
        progress->cancel();
    };
    // Far more than three frames, so the export cannot finish before the cancel.
    form->ui.ud_nframe->setValue(50);
    dialogs->saveAnswers << dir->filePath(name);
    form->ui.Button9->click();
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(redraws, 3); // stopped after the frame being drawn
    QVERIFY2(titleRoom > 0, qPrintable(QString::number(titleRoom))); // neither the title nor the text cut
    // An exact list: neither a partial video nor other pictures of the series may remain.
    QCOMPARE(Files(), QStringList{existing});
    QFile old(dir->filePath(existing));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("keep me"));
    // The animation was switched on before the export, so its timer must be running after the
    // cancel.
    QVERIFY(form->ui.Timer1->isActive());
    QVERIFY(!form->findChild<QProgressDialog*>("ExportProgress"));
}

void TestAnimationExport::unwritableFolderGivesOneMessage()
{
    // The subfolder is never created, so no file can be opened at this path.
    const QString name = dir->filePath("missing/anim.webm");
    dialogs->saveAnswers << name;
    form->ui.Button9->click();
    // QCOMPARE returns from the test on a mismatch, which keeps the index below in range.
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(name), qPrintable(dialogs->errors[0]));
    QCOMPARE(redraws, 0); // refused before anything was drawn
    QVERIFY(Files().isEmpty());
}

void TestAnimationExport::oddPictureSide_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");
    // The picture is 301 wide and high; the two video rows expect the even number below it.
    QTest::newRow("mp4 drops the last column and row") << "odd.mp4" << 300;
    QTest::newRow("webm drops the last column and row") << "odd.webm" << 300;
    QTest::newRow("gif keeps the side") << "odd.gif" << 301;
}

void TestAnimationExport::oddPictureSide()
{
    QFETCH(QString, name);
    QFETCH(int, side);
    form->ui.GLPanel1->MakeCurrent();
    // An empty string means the size was accepted.
    QCOMPARE(form->ui.GLPanel1->SetPictureSize(301), QString());
    form->ui.Button1->click(); // the disc: a picture with structure
    const QImage first = Picture();
    QCOMPARE(first.width(), 301);
    form->ui.ud_nframe->setValue(2);
    dialogs->saveAnswers << dir->filePath(name);
    form->ui.Button9->click();
    QCOMPARE(dialogs->errors, QStringList());
    const DecodedVideo video = DecodeVideoFile(dir->filePath(name));
    QCOMPARE(video.width, side);
    QCOMPARE(video.height, side);
    QCOMPARE(int(video.frames.size()), 2);
    // Crops the original from the top left to the expected side: 300 leaves out the last column
    // and row, 301 keeps the whole picture.
    QVERIFY(BlockDifference(video.frames.front(), first.copy(0, 0, side, side)) < 4.0);
    // Said, not done silently.
    if (side != 301) {
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages[0].contains(QStringLiteral("300 x 300")), qPrintable(dialogs->messages[0]));
    } else {
        QCOMPARE(dialogs->messages, QStringList{});
    }
}

void TestAnimationExport::countsBeyondAHundredCanBeTyped()
{
    // Typed as keys, not set with setValue, so the spin box's own validation is tested. With a
    // maximum of 100, the last digit of "120" would be refused and "12" would remain.
    for (const char* typed : {"120", "100000"}) {
        // Selected first, so the digits replace the old number instead of being inserted into it.
        form->ui.ud_nframe->selectAll();
        QTest::keyClicks(form->ui.ud_nframe, typed);
        QCOMPARE(form->ui.ud_nframe->cleanText(), QString(typed));
        QCOMPARE(form->ui.ud_nframe->value(), QString(typed).toInt());
    }
}

void TestAnimationExport::framesPerSecondReachTheVideo()
{
    // Pins the default, so the 12 read back below can only come from the choice made here.
    QCOMPARE(form->ui.cbfps->currentText(), QString("30"));
    form->ui.cbfps->setCurrentIndex(form->ui.cbfps->findText("12"));
    form->ui.ud_nframe->setValue(3);
    dialogs->saveAnswers << dir->filePath("slow.mp4");
    form->ui.Button9->click();
    QCOMPARE(dialogs->errors, QStringList());
    const DecodedVideo video = DecodeVideoFile(dir->filePath("slow.mp4"));
    QCOMPARE(video.fps, 12.0);
    QCOMPARE(int(video.frames.size()), 3);
}

void TestAnimationExport::fileDialogOffersVideosBesideTheSeries()
{
    // No answer is scripted, so the dialog returns an empty name. The filter is recorded before
    // the answer is looked up and is there even after a cancel.
    form->ui.Button9->click(); // cancelled
    // The cancel was intended; left in the list, it would fail cleanup.
    dialogs->unanswered.clear();
    QCOMPARE(dialogs->saveFilters.size(), 1);
    const QString filter = dialogs->saveFilters[0];
    for (const char* type : {"*.bmp", "*.png", "*.mp4", "*.webm", "*.gif"})
        QVERIFY2(filter.contains(type), qPrintable(filter));
    QVERIFY(filter.startsWith("Bitmap series (*.bmp)"));
}

// Creates the application object that widgets need.
QTEST_MAIN(TestAnimationExport)
#include "tst_animationexport.moc"
