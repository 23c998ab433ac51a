// The window as a desktop program: dropped files (a set-up, an .ifs file, a
// picture, a file of none of these kinds, several at once), recent files
// after open and save and after a file vanished, a set-up or .ifs file named
// on the command line, the
// command line itself, the status bar with its black-picture hint, and the
// program started without a display or without OpenGL.
#include "ScriptedDialogs.h"
#include "app/FileDrop.h"
#include "app/Form1.h"
#include "app/IfsMenu.h"
#include "app/ProgramCommandLine.h"
#include "app/RecentFiles.h"
#include "app/StatusReadout.h"
#include "app/SetupControlsView.h"
#include "app/SourcePictureCommands.h"
#include "document/UndoHistory.h"
#include "io/SetupWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// A set-up of the default set with `maps` maps, as a file holds it.
QByteArray SetupBytes(const Model& model, const SetupControls& controls, int frames)
{
    Setup s = MakeSetup(model, controls);
    s.frames.resize(frames);
    const std::string text = WriteSetup(s);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Sierpinski's triangle: three maps.
const QByteArray kTriangle = "tri { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }\n";
// Two entries, the second of two maps, one with a colon in its name.
const QByteArray kTwoEntries = kTriangle + "a:b { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1 }\n";

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void droppedFiles_data();
    void droppedFiles();
    void otherWaysToOpenAskAboutUnsavedChanges_data();
    void otherWaysToOpenAskAboutUnsavedChanges();
    void recentFilesAfterOpenAndSave();
    void recentFilesOutliveTheWindowOnlyWhenKeptInSettings();
    void recentFileThatVanishedIsRemoved();
    void commandLineFileOpensAtStart_data();
    void commandLineFileOpensAtStart();
    void commandLineParsing_data();
    void commandLineParsing();
    void programWithoutDisplayOrOpenGL_data();
    void programWithoutDisplayOrOpenGL();
    void statusBarShowsPointerFrameAndMaps();
    void statusBarSaysWhenThePictureWentBlack();
    void statusBarSaysWhenRotationTurnsNothing();

private:
    void ShowForm();
    QString Write(const QString& name, const QByteArray& bytes);
    TRecentFiles* Recent() const { return form->findChild<TRecentFiles*>("RecentFiles"); }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestDesktop::initTestCase()
{
    // Recent files and the window's place go to a settings file of the tests' own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDesktop::init()
{
    QSettings().clear();
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
}

void TestDesktop::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestDesktop::ShowForm()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

QString TestDesktop::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestDesktop::droppedFiles_data()
{
    QTest::addColumn<QStringList>("files");  // "setup", "setup.ifs", "ifs", "picture", "text": what each dropped file is
    QTest::addColumn<QString>("opened");     // "setup", "ifs", "picture" or "" for a refusal
    QTest::addColumn<QString>("said");       // a part of the message or error; empty: none
    QTest::newRow("a set-up") << QStringList{"setup"} << "setup" << "";
    QTest::newRow("an .ifs file") << QStringList{"ifs"} << "ifs" << "";
    // What the file holds decides before its name does.
    QTest::newRow("a set-up named .ifs") << QStringList{"setup.ifs"} << "setup" << "";
    QTest::newRow("a picture") << QStringList{"picture"} << "picture" << "";
    QTest::newRow("a text file") << QStringList{"text"} << "" << "not a set-up file, an .ifs file or a picture";
    QTest::newRow("two files: the first is taken")
        << QStringList{"picture", "setup"} << "picture" << "2 files were dropped; only the first";
}

void TestDesktop::droppedFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    QFETCH(QString, said);
    ShowForm();
    const int frames = form->model.nframes;
    QList<QUrl> urls;
    for (const QString& kind : files) {
        QString path;
        if (kind == "setup" || kind == "setup.ifs") {
            path = Write(kind == "setup" ? "dropped.txt" : "dropped.ifs",
                         SetupBytes(form->model, form->setupView->Shown(), 3));
        } else if (kind == "ifs") {
            path = Write("triangle.ifs", kTriangle);
        } else if (kind == "picture") {
            path = dir->filePath("dropped.png");
            QImage picture(16, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(path));
        } else {
            path = Write("notes.txt", "Hello\n");
        }
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData mime;
    mime.setUrls(urls);
    const QPointF centre(form->width() / 2.0, form->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &drop);
    QVERIFY(drop.isAccepted());

    const QString first = urls.first().toLocalFile();
    if (opened == "setup")
        QTRY_COMPARE(form->document.FileName(), first);
    else if (opened == "ifs")
        QTRY_COMPARE(form->history->stack()->undoText(), QStringLiteral("Import tri"));
    else if (opened == "picture")
        QTRY_COMPARE(form->sourcePictures->imagesrc().filename, first);
    else
        QTRY_COMPARE(dialogs->errors.size(), 1);
    QTest::qWait(50);
    QCOMPARE(form->model.nframes, opened == "setup" ? 3 : opened == "ifs" ? 4 : frames);
    if (opened != "setup")
        QVERIFY(form->document.FileName().isEmpty());
    const QStringList shown = dialogs->messages + dialogs->errors;
    if (said.isEmpty()) {
        QCOMPARE(shown, QStringList{});
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(said) && shown[0].contains(QDir::toNativeSeparators(first)), qPrintable(shown[0]));
    }
}

void TestDesktop::otherWaysToOpenAskAboutUnsavedChanges_data()
{
    QTest::addColumn<QString>("way");  // "drop", "drop ifs" or "recent"
    QTest::addColumn<bool>("discard"); // the answer: Discard, else Cancel
    QTest::newRow("drop, Cancel keeps the set") << "drop" << false;
    QTest::newRow("drop, Discard opens the file") << "drop" << true;
    QTest::newRow("drop .ifs, Cancel keeps the set") << "drop ifs" << false;
    QTest::newRow("drop .ifs, Discard imports the file") << "drop ifs" << true;
    QTest::newRow("recent, Cancel keeps the set") << "recent" << false;
    QTest::newRow("recent, Discard opens the file") << "recent" << true;
}

void TestDesktop::otherWaysToOpenAskAboutUnsavedChanges()
{
    QFETCH(QString, way);
    QFETCH(bool, discard);
    ShowForm();
    const bool ifs = way == "drop ifs";
    const QString path = ifs ? Write("other.ifs", kTwoEntries.mid(kTwoEntries.indexOf('\n') + 1))
                             : Write("other.txt", SetupBytes(form->model, form->setupView->Shown(), 3));
    form->ui.butcopy->click(); // "Add": unsaved work
    const int frames = form->model.nframes;
    dialogs->saveChangesAnswers << (discard ? SaveChoice::Discard : SaveChoice::Cancel);
    if (way.startsWith("drop")) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPointF centre(form->width() / 2.0, form->height() / 2.0);
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &drop);
    } else {
        Recent()->Add(path);
        emit form->ui.OpenRecent1->aboutToShow();
        form->ui.OpenRecent1->actions().first()->trigger();
    }
    QTRY_COMPARE(dialogs->saveChangesAsked, QStringList{"Untitled"});
    QTest::qWait(50);
    QCOMPARE(dialogs->errors, QStringList{});
    if (discard) {
        // An import leaves the set-up unnamed, as "Import .ifs..." does.
        QCOMPARE(form->document.FileName(), ifs ? QString() : path);
        QCOMPARE(form->model.nframes, 3);
        // One undo step takes the whole file back, as after "Open...".
        form->ui.Undo1->trigger();
        QCOMPARE(form->model.nframes, frames);
    } else {
        QVERIFY(form->document.FileName().isEmpty());
        QCOMPARE(form->model.nframes, frames);
    }
}

void TestDesktop::recentFilesAfterOpenAndSave()
{
    ShowForm();
    const QString a = Write("a.txt", SetupBytes(form->model, form->setupView->Shown(), 3));
    dialogs->openAnswers << a;
    form->ui.openfileitem->trigger();
    dialogs->saveAnswers << dir->filePath("b.txt");
    form->ui.Saveasitem->trigger();
    dialogs->openAnswers << a; // again: moves to the top, once
    form->ui.openfileitem->trigger();
    QCOMPARE(Recent()->Files(), (QStringList{a, dir->filePath("b.txt")}));

    // The menu lists them newest first, then "Clear Menu"; choosing one opens it.
    emit form->ui.OpenRecent1->aboutToShow();
    const QList<QAction*> entries = form->ui.OpenRecent1->actions();
    QCOMPARE(entries.size(), 4); // two files, a separator, "Clear Menu"
    QCOMPARE(entries[1]->data().toString(), dir->filePath("b.txt"));
    entries[1]->trigger();
    QCOMPARE(form->document.FileName(), dir->filePath("b.txt"));
    QCOMPARE(Recent()->Files().first(), dir->filePath("b.txt"));

    // A refused file does not join the list.
    dialogs->openAnswers << Write("bad.txt", "Hello\r\n");
    form->ui.openfileitem->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QCOMPARE(Recent()->Files().size(), 2);

    // At most ten, and "Clear Menu" empties the list.
    for (int i = 0; i < 12; ++i)
        Recent()->Add(dir->filePath(QStringLiteral("f%1.txt").arg(i)));
    QCOMPARE(Recent()->Files().size(), TRecentFiles::kMaxFiles);
    QCOMPARE(Recent()->Files().first(), dir->filePath("f11.txt"));
    emit form->ui.OpenRecent1->aboutToShow();
    form->findChild<QAction*>("ClearRecentitem")->trigger();
    QCOMPARE(Recent()->Files(), QStringList{});

    // Two entries of the same name show their folders; others only the name.
    QVERIFY(QDir(dir->path()).mkdir("other"));
    const QString twin = dir->filePath("other/b.txt");
    QVERIFY(QFile::copy(dir->filePath("b.txt"), twin));
    Recent()->Add(dir->filePath("b.txt"));
    Recent()->Add(twin);
    Recent()->Add(a);
    emit form->ui.OpenRecent1->aboutToShow();
    const QList<QAction*> twins = form->ui.OpenRecent1->actions();
    QCOMPARE(twins[0]->text(), QStringLiteral("&1 a.txt"));
    QCOMPARE(twins[1]->text(), "&2 b.txt (" + QDir::toNativeSeparators(dir->filePath("other")) + ")");
    QCOMPARE(twins[2]->text(), "&3 b.txt (" + QDir::toNativeSeparators(dir->path()) + ")");
}

void TestDesktop::recentFilesOutliveTheWindowOnlyWhenKeptInSettings()
{
    // A window as the widget tests build it keeps the list to itself.
    const QString a = Write("a.txt", "frames\r\n");
    Recent()->Add(a);
    QVERIFY(!QSettings().contains("recentFiles"));

    // As the program's entry point does: the list goes to the settings, and
    // the next window (the next run) starts with it.
    Recent()->KeepInSettings();
    Recent()->Add(a);
    ScriptedDialogs otherDialogs;
    TForm1 next(otherDialogs);
    auto* nextRecent = next.findChild<TRecentFiles*>("RecentFiles");
    QCOMPARE(nextRecent->Files(), QStringList{});
    nextRecent->KeepInSettings();
    QCOMPARE(nextRecent->Files(), QStringList{a});
}

void TestDesktop::recentFileThatVanishedIsRemoved()
{
    ShowForm();
    const QString a = Write("a.txt", SetupBytes(form->model, form->setupView->Shown(), 3));
    const QString gone = Write("gone.txt", SetupBytes(form->model, form->setupView->Shown(), 2));
    Recent()->Add(a);
    Recent()->Add(gone);
    QVERIFY(QFile::remove(gone));
    const int frames = form->model.nframes;
    emit form->ui.OpenRecent1->aboutToShow();
    form->ui.OpenRecent1->actions().first()->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY2(dialogs->messages[0].contains("gone.txt") && dialogs->messages[0].contains("no longer exists"),
             qPrintable(dialogs->messages[0]));
    QCOMPARE(Recent()->Files(), QStringList{a});
    QCOMPARE(form->model.nframes, frames);
    QVERIFY(form->document.FileName().isEmpty());
}

void TestDesktop::commandLineFileOpensAtStart_data()
{
    QFile fern(QStringLiteral(IFS_SOURCE_DIR "/examples/fern.txt"));
    QVERIFY(fern.open(QIODevice::ReadOnly));
    QTest::addColumn<QString>("name");      // the file written in the temporary folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entry");     // appended to the argument
    QTest::addColumn<int>("answer");        // the entry chooser's answer, -2 when it must not be asked
    QTest::addColumn<int>("frames");        // 0: refused, the default set stays
    QTest::addColumn<QString>("step");      // the undo step, or a part of the error
    QTest::newRow("a set-up") << "start.txt" << fern.readAll() << "" << -2 << 5 << "Open start.txt";
    QTest::newRow("a refused file: the default set stays")
        << "start.txt" << QByteArray("frames\r\nx\r\n") << "" << -2 << 0 << "start.txt";
    QTest::newRow("an .ifs file") << "tri.ifs" << kTriangle << "" << -2 << 4 << "Import tri";
    QTest::newRow("an .ifs file of two entries asks which, as Import does")
        << "two.ifs" << kTwoEntries << "" << 1 << 3 << "Import a:b";
    QTest::newRow("the chooser cancelled: the default set stays") << "two.ifs" << kTwoEntries << "" << -1 << 0 << "";
    QTest::newRow("an entry named after the colon") << "two.ifs" << kTwoEntries << ":TRI" << -2 << 4 << "Import tri";
    QTest::newRow("an entry with a colon in its name") << "two.ifs" << kTwoEntries << ":a:b" << -2 << 3 << "Import a:b";
    QTest::newRow("nothing after the colon") << "two.ifs" << kTwoEntries << ":" << -2 << 0 << "no entry name after";
    QTest::newRow("no such entry") << "two.ifs" << kTwoEntries << ":fern" << -2 << 0 << "has no entry \"fern\"";
}

void TestDesktop::commandLineFileOpensAtStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(int, frames);
    QFETCH(QString, step);
    const QString path = Write(name, bytes);
    QStringList asked;
    form->ifsMenu->SetEntryChooser([&](QWidget*, const IfsReadResult& file, const QString&) {
        asked << QString::number(file.entries.size());
        return answer;
    });
    // Named before the window is shown, as main does: the default set is
    // made at the panel's GL init, and the file comes after it.
    form->OpenWhenReady(path + entry);
    ShowForm();
    if (frames > 0) {
        QTRY_COMPARE(form->history->stack()->undoText(), step);
        QCOMPARE(form->model.nframes, frames);
        QCOMPARE(dialogs->errors, QStringList{});
        // A set-up keeps its file's name; an import starts a new, unnamed one.
        QCOMPARE(form->document.FileName(), name.endsWith(".ifs") ? QString() : path);
    } else if (!step.isEmpty()) {
        QTRY_COMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors[0].contains(step) && dialogs->errors[0].contains(name), qPrintable(dialogs->errors[0]));
    } else {
        QTRY_COMPARE(asked.size(), 1);
        QTest::qWait(50);
        QCOMPARE(dialogs->errors, QStringList{});
    }
    QCOMPARE(asked, answer == -2 ? QStringList{} : QStringList{"2"});
    if (frames == 0) {
        QVERIFY(form->document.FileName().isEmpty());
        QVERIFY(form->model.nframes > 1); // the default set
        QCOMPARE(form->history->stack()->count(), 0);
    }
}

void TestDesktop::commandLineParsing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("print");  // a part of it
    QTest::addColumn<QString>("error");  // a part of it
    QTest::newRow("nothing") << QStringList{"ifs"} << "" << "" << "";
    QTest::newRow("a file") << QStringList{"ifs", "fern.txt"} << "fern.txt" << "" << "";
    QTest::newRow("an .ifs entry") << QStringList{"ifs", "classic.ifs:fern"} << "classic.ifs:fern" << "" << "";
    QTest::newRow("--help") << QStringList{"ifs", "--help"} << "" << "SETUP_FILE" << "";
    QTest::newRow("--help tells of .ifs files") << QStringList{"ifs", "--help"} << "" << "file.ifs:name" << "";
    QTest::newRow("--version") << QStringList{"ifs", "--version"} << "" << "9.8.7" << "";
    QTest::newRow("two files") << QStringList{"ifs", "a.txt", "b.txt"} << "" << "" << "one set-up file at most";
    QTest::newRow("an unknown option") << QStringList{"ifs", "--bogus"} << "" << "" << "bogus";
}

void TestDesktop::commandLineParsing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, print);
    QFETCH(QString, error);
    QCoreApplication::setApplicationVersion("9.8.7");
    const ProgramCommandLine c = ParseProgramCommandLine(arguments);
    QCOMPARE(c.setupFile, file);
    QCOMPARE(c.print.isEmpty(), print.isEmpty());
    QVERIFY2(c.print.contains(print), qPrintable(c.print));
    QCOMPARE(c.error.isEmpty(), error.isEmpty());
    QVERIFY2(c.error.contains(error), qPrintable(c.error));
}

void TestDesktop::programWithoutDisplayOrOpenGL_data()
{
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // stdout for exit 0, else the one line on stderr
    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QTest::newRow("offscreen: no OpenGL") << QStringList{} << "offscreen" << QStringList{} << 1
                                          << "offers no usable OpenGL";
    QTest::newRow("no display") << noDisplay << "" << QStringList{} << 1 << "no display";
    QTest::newRow("--help without a display") << noDisplay << "" << QStringList{"--help"} << 0 << "SETUP_FILE";
    QTest::newRow("--version without a display") << noDisplay << "" << QStringList{"--version"} << 0 << "IFS ";
    QTest::newRow("a bad option") << noDisplay << "" << QStringList{"--bogus"} << 2 << "bogus";
}

void TestDesktop::programWithoutDisplayOrOpenGL()
{
    QFETCH(QStringList, unset);
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess ifs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        env.remove(name);
    if (!platform.isEmpty())
        env.insert("QT_QPA_PLATFORM", platform);
    env.insert("XDG_CONFIG_HOME", dir->path()); // never the user's settings
    ifs.setProcessEnvironment(env);
    ifs.start(QStringLiteral(IFS_PROGRAM), arguments);
    QVERIFY(ifs.waitForFinished(60000));
    QCOMPARE(ifs.exitStatus(), QProcess::NormalExit); // no crash
    QCOMPARE(ifs.exitCode(), exitCode);
    if (exitCode == 0) {
        QVERIFY2(QString::fromUtf8(ifs.readAllStandardOutput()).contains(output), qPrintable(output));
    } else {
        // Qt's own notes may come first; the program's message is one line of its own.
        const QStringList lines = QString::fromUtf8(ifs.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QString last = lines.last();
        QVERIFY2(last.startsWith("ifs: ") && last.contains(output), qPrintable(last));
    }
}

void TestDesktop::statusBarShowsPointerFrameAndMaps()
{
    ShowForm();
    QVERIFY(form->findChild<TStatusReadout*>("StatusReadout"));
    const auto shown = [this] { return form->statusBar()->currentMessage(); };
    // A quarter across, a quarter up: y counts upwards in the model.
    const QRectF picture = form->ui.GLPanel1->PictureRect();
    QTest::mouseMove(form->ui.GLPanel1, (picture.topLeft() + QPointF(picture.width() / 4, picture.height() * 3 / 4)).toPoint());
    const QString quarter = QLocale().toString(0.25, 'f', 3);
    QTRY_VERIFY2(shown().contains("x " + quarter + "  y " + quarter), qPrintable(shown()));
    // The bar follows the pictures: nothing polls it.
    form->SelectFrame(2);
    form->ui.Button4->click(); // "Step"
    QTRY_VERIFY2(shown().contains("Frame 2"), qPrintable(shown()));
    QVERIFY2(shown().contains(QString("%1 maps").arg(form->model.nframes - 1)), qPrintable(shown()));
    form->ui.butcopy->click(); // "Add": one map more, the copy selected
    QTRY_VERIFY2(shown().contains(QString("%1 maps").arg(form->model.nframes - 1)), qPrintable(shown()));
    QVERIFY2(shown().contains(QString("Frame %1").arg(form->model.nframes - 1)), qPrintable(shown()));
    // An idle window leaves the bar alone.
    int changes = 0;
    connect(form->statusBar(), &QStatusBar::messageChanged, form.get(), [&changes] { ++changes; });
    QTest::qWait(600);
    QCOMPARE(changes, 0);
}

void TestDesktop::statusBarSaysWhenThePictureWentBlack()
{
    ShowForm();
    const QString hint = QLatin1String(TStatusReadout::kBlackHint);
    const auto shown = [this] { return form->statusBar()->currentMessage(); };
    form->ui.cbanimate->setChecked(true);
    QTest::qWait(1500);
    QVERIFY(!shown().contains(hint)); // the default set's picture is not black
    // Every weight zero: the next step leaves nothing, and the frames are still drawn on top.
    form->ui.Button5->click(); // "Clear": panel and texture black
    form->model.brightness = 0;
    form->model.changed = true;
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(hint), 5000);
    // Nothing was changed for the user, and the hint goes once the picture is back.
    QVERIFY(form->ui.cbanimate->isChecked());
    form->model.brightness = 1;
    form->model.changed = true;
    form->ui.butrefill->click();
    QTRY_VERIFY_WITH_TIMEOUT(!shown().contains(hint), 5000);
}

// "Rotate animation" on a set whose every speed is 0 (an imported one)
// turns nothing: the bar says why, and stops saying it once a frame turns.
void TestDesktop::statusBarSaysWhenRotationTurnsNothing()
{
    ShowForm();
    const QString hint = QLatin1String(TStatusReadout::kStillHint);
    const auto shown = [this] { return form->statusBar()->currentMessage(); };
    for (int i = 0; i < form->model.nframes; ++i)
        form->model.frames[i].vrot = 0.0;
    form->ui.cbRotate->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(hint), 5000);
    form->model.frames[1].vrot = 3.0;
    QTRY_VERIFY_WITH_TIMEOUT(!shown().contains(hint), 5000);
    form->ui.cbRotate->setChecked(false);
    form->ui.cbanimate->setChecked(false);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
