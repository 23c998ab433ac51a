// The "File" menu's set-up commands driven as a user drives them, with the
// file dialogs answered from a script: "Open..." of a good file (every
// setting reaches the model and its control, the handlers run as for a
// click), of a refused file (nothing changes, the message names the file and
// the line), and cancelled; "Save" with and without a current name; "Save
// as..."; the round trip; the default set saved as the format document shows
// it; and saves that fail without harming the file that was there.
#include "ScriptedDialogs.h"
#include "app/ColorSwatch.h"
#include "app/Form1.h"
#include "app/Splash.h"
#include "app/SetupControlsView.h"
#include "io/SetupWriter.h"
#include "render/GrabPicture.h"

#include "../support/SmallDisk.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString Number(double v)
{
    return QString::number(v, 'g', 17);
}

// A set-up unlike the start-up state in every setting: three frames, style
// 1, "Animate" and "Show frames" off, "Rotate animation" on, "weights /
// frame", the condensation set shown, other colours.
Setup OtherSetup()
{
    Setup s;
    SetupFrame base;
    base.m = Matrix{{{0.5, 0.1, 0.2}, {-0.1, 0.5, 0.25}, {0, 0, 1}}};
    base.vrot = 2.5;
    base.col = {1, 0.5, 0};
    base.col2 = {0, 0, 1};
    SetupFrame a;
    a.m = Matrix{{{0.3, 0, 0.1}, {0, 0.3, 0.1}, {0, 0, 1}}};
    a.vrot = -3;
    a.col = {1, 1, 1};
    a.col2 = {0.25, 0.5, 0.75};
    SetupFrame b;
    b.m = Matrix{{{0.2, -0.2, 0.6}, {0.2, 0.2, 0.5}, {0, 0, 1}}};
    b.vrot = 7;
    b.col = {0.5, 0, 1};
    b.col2 = {1, 0, 0};
    s.frames = {base, a, b};
    s.brightness = 2.5;
    s.juliac = {-0.3, 0.45};
    s.meshsize = 30;
    s.warpmesh = false;
    s.fractstyle = 1;
    s.animate = false;
    s.annotate = false;
    s.rotate = true;
    s.equiprob = true;
    s.seed = SetupSeed{true, {RGB{1, 0.5, 0}, RGB{0, 0, 1}}};
    return s;
}

} // namespace

class TestSetupFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openTakesOverFramesAndEverySetting();
    void openRunsTheStyleChangeOnlyWhenTheStyleDiffers();
    void openOfAShortFileKeepsWhatItLacks();
    void openWhileRotatingGivesTheFramesOfTheFile();
    void openKeepsASelectionThatStillNamesAFrame();
    void openRefusesABadFileAndChangesNothing_data();
    void openRefusesABadFileAndChangesNothing();
    void openCancelledLeavesTheTimerToAnimate_data();
    void openCancelledLeavesTheTimerToAnimate();
    void saveWithoutANameAsksOnceAndAddsTxt_data();
    void saveWithoutANameAsksOnceAndAddsTxt();
    void saveAsWritesTheNameAsGiven();
    void saveThenOpenRestoresTheSetUp();
    void defaultSetSavesAsTheFormatDocumentShowsIt();
    void failedSaveKeepsTheFileThatWasThere_data();
    void failedSaveKeepsTheFileThatWasThere();
    void saveIntoProcIsRefusedAndNotRemembered();
    void newStartsTheDefaultSetAfterTheQuestion();
    void saveOnAFullDiskKeepsTheFileThatWasThere();
    void timerIsOffWhileTheDialogsAreOpen();
    void saveAfterARefusedOpenLeavesTheRefusedFileAlone();
    void firstSaveAsksBeforeReplacingTheNameWithTxt_data();
    void firstSaveAsksBeforeReplacingTheNameWithTxt();
    void saveAfterUndoingAnOpenWritesTheEarlierFile();
    void rotationAnimationMarksTheSetUnsaved();

private:
    QString Path(const QString& name) const { return dir->filePath(name); }
    QString WriteSetupFile(const QString& name, const Setup& setup)
    {
        const QString path = Path(name);
        WriteAll(path, Bytes(WriteSetup(setup)));
        return path;
    }
    // What the current set-up would save, byte for byte.
    QByteArray Saved() const { return Bytes(WriteSetup(MakeSetup(form->model, form->setupView->Shown()))); }
    // Everything a load may touch, in the model and in the controls.
    QStringList State() const;
    void CountRedraws()
    {
        auto dispatch = form->ui.GLPanel1->OnRedraw;
        form->ui.GLPanel1->OnRedraw = [this, dispatch] {
            ++redraws;
            dispatch();
        };
    }
    // The picture's pixel at (col, row), row 0 at the bottom.
    QRgb PixelAt(int col, int row) const
    {
        form->ui.GLPanel1->MakeCurrent();
        const auto rgb = GrabPicture(TGLPanel::kPictureSize);
        const std::size_t k = 3 * (std::size_t(row) * TGLPanel::kPictureSize + std::size_t(col));
        return qRgb(rgb[k], rgb[k + 1], rgb[k + 2]);
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    int redraws = 0;
};

void TestSetupFiles::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    redraws = 0;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestSetupFiles::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    dir.reset();
}

QStringList TestSetupFiles::State() const
{
    const Model& m = form->model;
    QStringList s;
    s << QString::fromLatin1(Saved());
    for (int i = 0; i < m.nframes; ++i)
        for (const auto& row : m.frames[i].map)
            for (double v : row)
                s << Number(v);
    s << Number(m.fixpoint.x) << Number(m.fixpoint.y) << QString::number(m.selframe)
      << QString::number(m.showframes) << QString::number(m.rotanim);
    s << form->ui.eddim->text() << QString::number(form->ui.tbdim->value()) << QString::number(form->ui.udmesh->value())
      << QString::number(form->ui.cbwarpmesh->isChecked()) << QString::number(form->ui.rbeqdens->isChecked())
      << form->ui.seedcolrect->color().name() << form->ui.seedcolrect2->color().name()
      << QString::number(form->ui.Timer1->isActive()) << form->document.FileName();
    return s;
}

// ---- Open ------------------------------------------------------------------------------

void TestSetupFiles::openTakesOverFramesAndEverySetting()
{
    const Setup setup = OtherSetup();
    const QString path = WriteSetupFile("other.txt", setup);
    form->model.selframe = 3; // a frame of the default set, not of the file's
    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();

    QCOMPARE(dialogs->asked, QStringList{"open: Open set-up file"});
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->document.FileName(), path);
    const Model& m = form->model;
    QCOMPARE(m.nframes, 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m.frames[i].trans.m, setup.frames[i].m);
        QCOMPARE(m.frames[i].vrot, setup.frames[i].vrot);
        QCOMPARE(m.frames[i].col, setup.frames[i].col);
        QCOMPARE(m.frames[i].col2, setup.frames[i].col2);
    }
    QCOMPARE(m.frames[0].trans.inv, MatInverse(setup.frames[0].m));
    QCOMPARE(m.frames[2].map, MatMul(setup.frames[2].m, MatInverse(setup.frames[0].m)));
    QCOMPARE(m.selframe, -1);

    QCOMPARE(m.brightness, 2.5);
    QCOMPARE(form->ui.eddim->text(), QString("2.5"));
    QCOMPARE(form->ui.tbdim->value(), 2500);
    QCOMPARE(m.juliac, setup.juliac);
    QCOMPARE(m.meshsize, 30);
    QCOMPARE(form->ui.udmesh->value(), 30);
    QVERIFY(!m.warpmesh);
    QVERIFY(!form->ui.cbwarpmesh->isChecked());
    QCOMPARE(form->ui.cbfractstyle->currentIndex(), 1);
    QVERIFY(!form->ui.cbshframes->isChecked());
    QVERIFY(!m.showframes);
    QVERIFY(form->ui.cbRotate->isChecked());
    QVERIFY(m.rotanim);
    // "Rotate animation" ticks "Animate" through its handler, whatever the file said.
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
    QVERIFY(form->ui.rbeqweight->isChecked());
    QVERIFY(form->ui.cbkeepseed->isChecked());
    QCOMPARE(m.seedcol, setup.seed->seedcol);
    QCOMPARE(form->ui.seedcolrect->color(), QColor(255, 128, 0)); // 127.5 rounds to even
    QCOMPARE(form->ui.seedcolrect2->color(), QColor(0, 0, 255));
    QVERIFY(m.changed);
}

void TestSetupFiles::openRunsTheStyleChangeOnlyWhenTheStyleDiffers()
{
    // Two files that match the start-up state in every setting but the
    // style: the one with another style makes exactly one redraw more (the
    // style change's), the other none for the style.
    Setup same = MakeSetup(form->model, form->setupView->Shown());
    Setup other = same;
    other.fractstyle = 2;
    const QString samePath = WriteSetupFile("same.txt", same);
    dialogs->openAnswers << samePath << samePath << WriteSetupFile("other.txt", other);
    form->ui.openfileitem->trigger(); // brings the controls into line with the model
    CountRedraws();
    form->ui.openfileitem->trigger();
    const int sameRedraws = redraws;
    QCOMPARE(form->ui.cbfractstyle->currentIndex(), 0);
    redraws = 0;
    form->ui.openfileitem->trigger();
    QCOMPARE(form->ui.cbfractstyle->currentIndex(), 2);
    QCOMPARE(redraws, sameRedraws + 1);
    QCOMPARE(dialogs->errors, QStringList{});
}

void TestSetupFiles::openOfAShortFileKeepsWhatItLacks()
{
    // A file that ends after the "rotate" value leaves the weight mode, the
    // condensation option and its colours as they are.
    form->ui.rbeqweight->setChecked(true);
    form->ui.cbkeepseed->setChecked(true);
    form->model.seedcol = {RGB{0, 1, 0}, RGB{1, 1, 1}};
    Setup shortSetup = OtherSetup();
    shortSetup.equiprob.reset();
    shortSetup.seed.reset();
    dialogs->openAnswers << WriteSetupFile("short.txt", shortSetup);
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->model.nframes, 3);
    QVERIFY(form->ui.rbeqweight->isChecked());
    QVERIFY(form->ui.cbkeepseed->isChecked());
    QCOMPARE(form->model.seedcol[0], (RGB{0, 1, 0}));
}

void TestSetupFiles::openWhileRotatingGivesTheFramesOfTheFile()
{
    // The settings that come before "rotate" redraw through their handlers,
    // and each redraw turns the frames while the rotation runs; the loaded
    // set must still be the file's.
    form->ui.cbRotate->setChecked(true);
    form->model.rotanim = true;
    Setup setup = MakeSetup(form->model, form->setupView->Shown());
    setup.frames = OtherSetup().frames;
    setup.meshsize = 30;
    setup.warpmesh = false;
    setup.rotate = false;
    dialogs->openAnswers << WriteSetupFile("still.txt", setup);
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QVERIFY(!form->model.rotanim);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form->model.frames[i].trans.m, setup.frames[i].m);
}

void TestSetupFiles::openKeepsASelectionThatStillNamesAFrame()
{
    // The Edit page then shows the frame of the new set that has the index.
    form->SelectFrame(2);
    QCOMPARE(form->ui.frcol->color(), QColor(255, 255, 255));
    dialogs->openAnswers << WriteSetupFile("other.txt", OtherSetup());
    form->ui.openfileitem->trigger();
    QCOMPARE(form->model.selframe, 2);
    QCOMPARE(form->ui.frcol->color(), QColor(128, 0, 255));
    QCOMPARE(form->ui.udvrot->value(), 7);
    QCOMPARE(form->model.frames[2].vrot, 7.0);
}

void TestSetupFiles::openRefusesABadFileAndChangesNothing_data()
{
    const std::string good = WriteSetup(OtherSetup());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return Bytes(s);
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The set-up frames come first: a fault after them is the one a reader
    // that applies as it goes would leave half-done.
    QTest::newRow("bad number in the settings")
        << replaced("\r\n30\r\n", "\r\nthirty\r\n") << "Invalid numeric input (line 28)";
    QTest::newRow("bad number in a frame") << replaced("-3.00000000000000E+0000", "-x.00000000000000E+0000")
                                       << "Invalid numeric input (line 13)";
    QTest::newRow("not a set-up file") << QByteArray("Hello\r\n")
                                       << "Not a set-up file: the first line is not \"frames\" (line 1)";
    QTest::newRow("empty") << QByteArray() << "Not a set-up file: the file is empty (line 1)";
    QTest::newRow("no frames") << QByteArray("frames\r\n0\r\n") << "The number of frames must be 1 to 1001, not 0 (line 2)";
    QTest::newRow("cut in a frame block") << Bytes(good.substr(0, 60)) << "The file ends inside frame block 1 of 3 (line";
    QTest::newRow("missing endframe") << replaced("endframe", "end")
                                      << "Expected \"endframe\" to end frame block 1 of 3 (line 9)";
    // A name that is no readable file (the bytes are not written then).
    QTest::newRow("a folder") << QByteArray("<folder>") << "file to open is a directory";
}

void TestSetupFiles::openRefusesABadFileAndChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = Path("bad.txt");
    if (bytes == "<folder>")
        QVERIFY(QDir(dir->path()).mkdir("bad.txt"));
    else
        WriteAll(path, bytes);
    form->ui.cbanimate->setChecked(true);
    form->model.selframe = 2;
    const QStringList before = State();
    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();

    QCOMPARE(dialogs->errors.size(), 1);
    const QString& error = dialogs->errors[0];
    QVERIFY2(error.startsWith("Cannot load \"" + QDir::toNativeSeparators(path) + "\": "), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Nothing changed, the set-up's name included: a following "Save"
    // never writes over the refused file.
    QCOMPARE(State(), before);
    if (bytes != "<folder>")
        QCOMPARE(ReadAll(path), bytes);
}

void TestSetupFiles::openCancelledLeavesTheTimerToAnimate_data()
{
    QTest::addColumn<bool>("animate");
    QTest::newRow("Animate on") << true;
    QTest::newRow("Animate off") << false;
}

void TestSetupFiles::openCancelledLeavesTheTimerToAnimate()
{
    QFETCH(bool, animate);
    form->ui.cbanimate->setChecked(animate);
    form->File1Click(); // dropping the menu down stops the timer
    const QStringList before = State();
    form->ui.openfileitem->trigger(); // no answer: cancelled
    dialogs->unanswered.clear();
    QCOMPARE(form->ui.Timer1->isActive(), animate);
    QStringList after = State();
    after.removeAt(after.size() - 2); // the timer's state
    QStringList expected = before;
    expected.removeAt(expected.size() - 2);
    QCOMPARE(after, expected);
}

// ---- Save ------------------------------------------------------------------------------

void TestSetupFiles::saveWithoutANameAsksOnceAndAddsTxt_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "spiral" << "spiral.txt";
    QTest::newRow("upper-case extension") << "spiral.TXT" << "spiral.TXT";
    QTest::newRow("another extension") << "a.txt.old" << "a.txt.old";
    QTest::newRow("dotted folder") << "sets.txt/spiral" << "sets.txt/spiral.txt";
    QTest::newRow("bare dot") << "spiral." << "spiral.txt";
}

void TestSetupFiles::saveWithoutANameAsksOnceAndAddsTxt()
{
    QFETCH(QString, entered);
    QFETCH(QString, saved);
    QVERIFY(QDir(dir->path()).mkpath("sets.txt"));
    dialogs->saveAnswers << Path(entered);
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->document.FileName(), Path(saved));
    QCOMPARE(ReadAll(Path(saved)), Saved());
    if (entered != saved)
        QVERIFY(!QFile::exists(Path(entered)));

    // The next "Save" writes the same file without asking.
    form->model.brightness = 3;
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->asked, QStringList{"save: Save set-up file"});
    QCOMPARE(ReadAll(Path(saved)), Saved());
}

void TestSetupFiles::saveAsWritesTheNameAsGiven()
{
    form->ui.cbanimate->setChecked(true);
    dialogs->saveAnswers << Path("spiral");
    form->ui.Saveasitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(form->document.FileName(), Path("spiral"));
    QCOMPARE(ReadAll(Path("spiral")), Saved());
    QVERIFY(!QFile::exists(Path("spiral.txt")));
    QVERIFY(form->ui.Timer1->isActive()); // put back as it was

    // "Save" then keeps to that name; a cancelled "Save as..." changes nothing.
    form->model.brightness = 0.5;
    form->ui.Saveitem->trigger();
    QCOMPARE(ReadAll(Path("spiral")), Saved());
    form->ui.Saveasitem->trigger();
    dialogs->unanswered.clear();
    QCOMPARE(form->document.FileName(), Path("spiral"));
    QCOMPARE(dialogs->asked, (QStringList{"save: Save set-up file as", "save: Save set-up file as"}));
}

void TestSetupFiles::saveThenOpenRestoresTheSetUp()
{
    dialogs->openAnswers << WriteSetupFile("other.txt", OtherSetup());
    form->ui.openfileitem->trigger();
    form->model.selframe = 1;
    const QByteArray saved = Saved();
    dialogs->saveAnswers << Path("round.txt");
    form->ui.Saveasitem->trigger();
    QCOMPARE(ReadAll(Path("round.txt")), saved);
    const QStringList before = State();

    // Change everything the file holds, and let the picture move on.
    form->model.frames[1].trans.m[0][2] += 0.1;
    form->model.frames[2].vrot = 1;
    form->model.brightness = 1;
    form->model.juliac = {0, 0};
    form->model.meshsize = 1;
    form->ui.cbwarpmesh->setChecked(true);
    form->ui.cbfractstyle->setCurrentIndex(0);
    form->ui.cbshframes->setChecked(true);
    form->ui.cbRotate->setChecked(false);
    form->ui.rbeqdens->setChecked(true);
    form->ui.cbkeepseed->setChecked(false);
    form->model.seedcol[1] = {0.5, 0.5, 0.5};
    for (int i = 0; i < 5; ++i)
        form->ui.Button4->click();
    QVERIFY(Saved() != saved);

    dialogs->openAnswers << Path("round.txt");
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(State(), before);
    QCOMPARE(Saved(), saved);
}

void TestSetupFiles::defaultSetSavesAsTheFormatDocumentShowsIt()
{
    QFile doc(IFS_SOURCE_DIR "/docs/SETUP_FORMAT.md");
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    const qsizetype section = text.indexOf("## Example");
    QVERIFY(section >= 0);
    const qsizetype begin = text.indexOf("```\n", section) + 4;
    const qsizetype end = text.indexOf("```", begin);
    QByteArray example = text.mid(begin, end - begin);
    example.replace("\n", "\r\n");

    // The program's own start: the splash's "OK" ticks "Animate".
    form->ShowSplash();
    QTest::mouseClick(form->splash->BitBtn1, Qt::LeftButton);
    QVERIFY(form->ui.cbanimate->isChecked());
    dialogs->saveAnswers << Path("default");
    form->ui.Saveitem->trigger();
    QCOMPARE(ReadAll(Path("default.txt")), example);

    // And it reads back to the same set, restarting the picture from white.
    for (int i = 0; i < 5; ++i)
        form->ui.Button4->click();
    QVERIFY(PixelAt(5, 506) != qRgb(255, 255, 255));
    dialogs->openAnswers << Path("default.txt");
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(Saved(), example);
    QCOMPARE(PixelAt(5, 506), qRgb(255, 255, 255));
    QVERIFY(form->ui.Timer1->isActive());
}

void TestSetupFiles::failedSaveKeepsTheFileThatWasThere_data()
{
    QTest::addColumn<QString>("target");  // relative to the test folder
    QTest::addColumn<bool>("unsavable");  // a value the format cannot hold
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder is a file") << "plain/set.txt" << false << "Not a directory";
    QTest::newRow("value not finite") << "set.txt" << true << "the brightness is not a finite number";
}

void TestSetupFiles::failedSaveKeepsTheFileThatWasThere()
{
    QFETCH(QString, target);
    QFETCH(bool, unsavable);
    QFETCH(QString, reason);
    const QByteArray plain = "not a folder\r\n";
    WriteAll(Path("plain"), plain);
    const QByteArray old = "frames\r\n1\r\n";
    WriteAll(Path("set.txt"), old);
    if (unsavable)
        form->model.brightness = std::numeric_limits<double>::infinity();
    form->ui.cbanimate->setChecked(true);

    dialogs->saveAnswers << Path(target);
    form->ui.Saveasitem->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    const QString& error = dialogs->errors[0];
    QVERIFY2(error.startsWith("Cannot save \"" + QDir::toNativeSeparators(Path(target)) + "\": "), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A failed save keeps the name the set-up had (none): a later "Save"
    // asks again rather than retrying a name that failed.
    QCOMPARE(form->document.FileName(), QString());
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    QCOMPARE(ReadAll(Path("plain")), plain);
    QCOMPARE(ReadAll(Path("set.txt")), old);
    // Nothing left behind beside the file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), (QStringList{"plain", "set.txt"}));
    // A failed command ends at once: the timer is not put back.
    QVERIFY(!form->ui.Timer1->isActive());
    // The next dialog does not start where the failed name pointed.
    QCOMPARE(dialogs->filesUsed, QStringList{});
}

// Saving into /proc is refused, keeps the document's name, and leaves the
// dialogs' start folder alone; a save that works then names its folder.
void TestSetupFiles::saveIntoProcIsRefusedAndNotRemembered()
{
    dialogs->saveAnswers << QStringLiteral("/proc/ifs-test.txt");
    form->ui.Saveasitem->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QCOMPARE(form->document.FileName(), QString());
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    QCOMPARE(dialogs->filesUsed, QStringList{});

    dialogs->saveAnswers << Path("good.txt");
    form->ui.Saveasitem->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QCOMPARE(dialogs->filesUsed, QStringList{Path("good.txt")});
}

// File > New: unsaved work is asked about first (Cancel keeps everything);
// then a default set with the start-up settings, unnamed and clean, as one
// step that Undo takes back.
void TestSetupFiles::newStartsTheDefaultSetAfterTheQuestion()
{
    dialogs->saveAnswers << Path("mine.txt");
    form->ui.Saveasitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    form->ui.butzoomin->click();
    form->ui.cbshframes->setChecked(false);
    form->ui.cbanimate->setChecked(true); // as "New" leaves it ("Animate" is no undo step)
    const auto shown = [this] { return WriteSetup(MakeSetup(form->model, form->setupView->Shown())); };
    const std::string edited = shown();

    dialogs->saveChangesAnswers << SaveChoice::Cancel;
    form->ui.Newitem->trigger();
    QCOMPARE(dialogs->saveChangesAsked, QStringList{"mine.txt"});
    QCOMPARE(form->document.FileName(), Path("mine.txt"));
    QCOMPARE(shown(), edited);

    dialogs->saveChangesAnswers << SaveChoice::Discard;
    form->ui.Newitem->trigger();
    QCOMPARE(form->document.FileName(), QString());
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    QVERIFY(form->document.IsClean());
    QCOMPARE(form->model.nframes, 4); // the default set: a base frame and three maps
    QVERIFY(form->ui.cbshframes->isChecked());
    QVERIFY(form->ui.cbanimate->isChecked());
    QCOMPARE(form->ui.Undo1->text(), QStringLiteral("&Undo New"));
    form->ui.Undo1->trigger();
    QCOMPARE(shown(), edited);
}

// "Save" and "Save as..." on a full disk: the set-up file the user had stays
// byte for byte and the message says why.
void TestSetupFiles::saveOnAFullDiskKeepsTheFileThatWasThere()
{
    SmallDisk disk;
    if (!disk.Mounted())
        QSKIP(disk.Why().c_str());
    const QString target = QString::fromStdString(disk.File("set.txt"));
    const QByteArray old = "frames\r\n1\r\n";
    WriteAll(target, old);
    QVERIFY(disk.Fill());

    dialogs->saveAnswers << target << target;
    form->ui.Saveasitem->trigger();
    form->ui.Saveitem->trigger(); // the failed name was not taken: "Save" asks again
    QCOMPARE(dialogs->asked.filter(QStringLiteral("save: ")),
             (QStringList{"save: Save set-up file as", "save: Save set-up file"}));
    QCOMPARE(dialogs->errors.size(), 2);
    for (const QString& error : dialogs->errors)
        QCOMPARE(error, "Cannot save \"" + QDir::toNativeSeparators(target) + "\": No space left on device");
    QCOMPARE(ReadAll(target), old);
    QCOMPARE(disk.Names(), (std::vector<std::string>{"filler", "set.txt"}));
}

void TestSetupFiles::timerIsOffWhileTheDialogsAreOpen()
{
    form->ui.cbanimate->setChecked(true);
    QList<bool> running;
    dialogs->whileOpen = [&] { running << form->ui.Timer1->isActive(); };
    dialogs->saveAnswers << Path("a.txt") << Path("b.txt");
    dialogs->openAnswers << Path("a.txt");
    form->ui.Saveitem->trigger();
    form->ui.Saveasitem->trigger();
    form->ui.openfileitem->trigger();
    QCOMPARE(running, (QList<bool>{false, false, false}));
    QCOMPARE(dialogs->errors, QStringList{});
    QVERIFY(form->ui.Timer1->isActive());
}

void TestSetupFiles::saveAfterARefusedOpenLeavesTheRefusedFileAlone()
{
    const QByteArray notes = "Hello\r\n";
    WriteAll(Path("notes.txt"), notes);
    dialogs->openAnswers << Path("notes.txt");
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    // Nothing was opened, so "Save" asks for a name as at start.
    dialogs->saveAnswers << Path("mine");
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->asked.last(), QString("save: Save set-up file"));
    QCOMPARE(ReadAll(Path("notes.txt")), notes);
    QCOMPARE(ReadAll(Path("mine.txt")), Saved());
}

void TestSetupFiles::firstSaveAsksBeforeReplacingTheNameWithTxt_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestSetupFiles::firstSaveAsksBeforeReplacingTheNameWithTxt()
{
    QFETCH(bool, yes);
    const QByteArray old = "frames\r\n1\r\n";
    WriteAll(Path("spiral.txt"), old);
    form->ui.cbanimate->setChecked(true);
    dialogs->saveAnswers << Path("spiral");
    dialogs->confirmAnswers << yes;
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY2(dialogs->questions[0].contains("spiral.txt"), qPrintable(dialogs->questions[0]));
    QCOMPARE(ReadAll(Path("spiral.txt")), yes ? Saved() : old);
    QCOMPARE(form->document.FileName(), yes ? Path("spiral.txt") : QString());
    QVERIFY(form->ui.Timer1->isActive());
}

QTEST_MAIN(TestSetupFiles)
#include "tst_setupfiles.moc"

// Open A, open B, undo, save: the set shown is A's again, so is the file it
// belongs to: the title names A and "Save" writes A; B is never touched.
// Redo brings B back, and undoing "New" the same way.
void TestSetupFiles::saveAfterUndoingAnOpenWritesTheEarlierFile()
{
    const QString a = WriteSetupFile("a.txt", OtherSetup());
    Setup other = OtherSetup();
    other.brightness = 0.125;
    const QString b = WriteSetupFile("b.txt", other);
    const QByteArray bytesA = ReadAll(a), bytesB = ReadAll(b);

    dialogs->openAnswers << a << b;
    form->ui.openfileitem->trigger();
    form->ui.openfileitem->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("b.txt - IFS"));
    form->ui.Undo1->trigger();
    QCOMPARE(form->document.FileName(), a);
    QCOMPARE(form->windowTitle(), QStringLiteral("a.txt - IFS"));
    QCOMPARE(Saved(), bytesA);
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(ReadAll(b), bytesB);
    QCOMPARE(ReadAll(a), bytesA);

    // An edit after the undo is A's edit: the title says so and "Save"
    // writes it to A.
    form->ui.butzoomin->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("a.txt* - IFS"));
    form->ui.Saveitem->trigger();
    QCOMPARE(ReadAll(a), Saved());
    QCOMPARE(ReadAll(b), bytesB);

    // "New", then its undo: the set and its file come back together.
    dialogs->openAnswers << b;
    form->ui.openfileitem->trigger();
    form->ui.Newitem->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    form->ui.Undo1->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("b.txt - IFS"));
    form->ui.Undo1->trigger(); // the open of b: back to the edited a, saved
    QCOMPARE(form->windowTitle(), QStringLiteral("a.txt - IFS"));
    form->ui.Redo1->trigger();
    form->ui.Redo1->trigger();
    QCOMPARE(form->windowTitle(), QStringLiteral("IFS"));
    QCOMPARE(form->document.FileName(), QString());
    QCOMPARE(dialogs->errors, QStringList{});
}

// The rotation animation turns the frames a set-up file stores, without an
// undo step: the title says the set is no longer the file's, and "Save"
// writes the turned frames.
void TestSetupFiles::rotationAnimationMarksTheSetUnsaved()
{
    Setup turning = OtherSetup(); // "Rotate animation" on, speeds set
    turning.fractstyle = 0;       // the linear style, whose image-based redraws turn the frames
    const QString path = WriteSetupFile("turning.txt", turning);
    dialogs->openAnswers << path;
    form->ui.openfileitem->trigger();
    QVERIFY(form->ui.cbRotate->isChecked());
    QCOMPARE(form->windowTitle(), QStringLiteral("turning.txt - IFS"));
    form->ui.Button4->click(); // "Step": three redraws, each turning the frames
    QCOMPARE(form->windowTitle(), QStringLiteral("turning.txt* - IFS"));
    QVERIFY(!form->document.IsClean());
    form->ui.Saveitem->trigger();
    QCOMPARE(dialogs->errors, QStringList{});
    QCOMPARE(ReadAll(path), Saved());
    QCOMPARE(form->windowTitle(), QStringLiteral("turning.txt - IFS"));
}
