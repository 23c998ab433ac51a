// The "Images" page driven as a user drives it: loading a source picture
// (chosen, cancelled, refused), the built-in disc, "Clear", the collage's
// default picture, "Save image" and "Save animation", with the animation
// timer off while each dialog is open and back afterwards.
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "app/SourcePictureCommands.h"
#include "io/PictureExport.h"
#include "render/GrabPicture.h"
#include "render/SourceImage.h"

#include "../support/SmallDisk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qopengl.h>

#include <memory>

namespace {

// Side of the square picture buffer in pixels; screen scaling does not change it.
constexpr int kSize = 512;
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);

// Four flat quadrants: red, green over blue, white. Upside down or mirrored
// it shows at once.
QImage Quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w = 32 and h = 16, the right half starts at x = 16 and the lower half at y = 8.
            // Rows count down from the top, as QImage has them.
            const bool right = x >= w / 2, low = y >= h / 2;
            image.setPixel(x, y, low ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
        }
    return image;
}

// Forces the alpha to opaque, as qRgb gives it, so that only the colours are compared whatever
// alpha the image format holds.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadImageShowsItUpright();
    void loadImageCancelledShowsTheSourcePictureAgain();
    void unreadablePictureChangesNothing();
    void defaultImageAndClear();
    void reloadWithoutSourcePictureLeavesThePicture();
    void collageMakesTheDiscOnlyWhenNoPictureExists();
    void timerIsOffWhileDialogsAreOpen_data();
    void timerIsOffWhileDialogsAreOpen();
    void saveImageWritesThePictureShownWhenClicked();
    void saveAnimationWritesOneRedrawApart();
    void saveAnimationWithNoPositiveCountWritesNothing_data();
    void saveAnimationWithNoPositiveCountWritesNothing();
    void saveAnimationStopsAtAFileThatCannotBeWritten();
    void savesOnAFullDiskKeepThePicturesThatWereThere();
    void saveAsksBeforeReplacingAFileTheDialogDidNotName_data();
    void saveAsksBeforeReplacingAFileTheDialogDidNotName();

private:
    // The picture buffer, upright.
    QImage Picture() const
    {
        // GrabPicture reads from what is bound, so the picture must be bound first.
        // PictureFromReadBack then makes an upright image of the rows that came back.
        form->ui.GLPanel1->MakeCurrent();
        return PictureFromReadBack(GrabPicture(kSize), kSize);
    }
    QString Save(const QImage& image, const QString& name)
    {
        // The extension in the name decides the format written. The path is returned so that a
        // test can give it to a dialog and compare it later.
        const QString path = dir->filePath(name);
        image.save(path);
        return path;
    }
    void CountRedraws()
    {
        // The hook is copied before it is replaced, and the copy lives in the new one, so redraws
        // still draw as before while being counted. Redraws made before this call are not counted,
        // and a second call would count each one twice.
        auto dispatch = form->ui.GLPanel1->OnRedraw;
        form->ui.GLPanel1->OnRedraw = [this, dispatch] {
            ++redraws;
            dispatch();
        };
    }
    // Sorted by name, so tests can compare with a fixed list. Folders and hidden files are left
    // out; a test that cares about those asks QDir itself.
    QStringList Files() const { return QDir(dir->path()).entryList(QDir::Files, QDir::Name); }

    // Declared before the form so that it is destroyed after it: the form was built on a reference
    // to the dialogs.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    int redraws = 0;
};

void TestPictures::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    dir = std::make_unique<QTemporaryDir>();
    // One TestPictures object runs all the tests, so the count from the previous test must be
    // cleared here.
    redraws = 0;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestPictures::cleanup()
{
    // Tests that cancel a dialog by leaving it without an answer clear this list themselves;
    // anything still in it is a dialog the test did not expect.
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    dir.reset();
}

void TestPictures::loadImageShowsItUpright()
{
    // The source has the buffer's own size, so no scaling blurs the result.
    const QString path = Save(Quadrants(kSize, kSize), "photo.png");
    dialogs->openAnswers << path;
    form->ui.Button2->click();
    QCOMPARE(dialogs->asked, QStringList{"open: Load image"});
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(form->sourcePictures->imagesrc().filename, path);
    QCOMPARE(form->sourcePictures->imagesrc().width, kSize);
    QCOMPARE(form->sourcePictures->imagesrc().height, kSize);
    QVERIFY(form->sourcePictures->imagesrc().defined);

    const QImage picture = Picture();
    // One point in each quadrant, well away from the borders. Any flip or quarter turn moves at
    // least one colour.
    QCOMPARE(At(picture, 10, 10), kRed);
    QCOMPARE(At(picture, 500, 10), kGreen);
    QCOMPARE(At(picture, 10, 500), kBlue);
    QCOMPARE(At(picture, 500, 500), kWhite);
    // And the panel presents it as it is.
    const QImage shown = form->ui.GLPanel1->grabFramebuffer();
    QCOMPARE(At(shown, 10, 10), kRed);
    // Measured from the far corner because the grabbed frame grows with the device pixel ratio, so
    // a fixed 500 would not reach the last quadrant at ratio 2.
    QCOMPARE(At(shown, shown.width() - 10, shown.height() - 10), kWhite);
}

void TestPictures::loadImageCancelledShowsTheSourcePictureAgain()
{
    form->ui.Button1->click(); // the disc
    form->ui.Button5->click(); // black
    // Makes sure the disc is gone first; otherwise the white below would prove nothing.
    QCOMPARE(At(Picture(), 256, 256), kBlack);

    form->ui.Button2->click(); // no answer: cancelled
    // The cancelled dialog was recorded as unanswered, which cleanup() would take for a failure.
    dialogs->unanswered.clear();
    // A single space in place of a path marks the built-in disc.
    QCOMPARE(form->sourcePictures->imagesrc().filename, QString(" "));
    QCOMPARE(At(Picture(), 256, 256), kWhite);
}

void TestPictures::unreadablePictureChangesNothing()
{
    const QString good = Save(Quadrants(64, 64), "good.bmp");
    const QString bad = dir->filePath("bad.bmp");
    {
        // The inner block closes the file before the form reads it.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Begins with the two letters of a BMP file, so the name and the signature both fit and
        // the refusal has to come from the contents.
        f.write("BM this is no bitmap");
    }
    // Answers are used up in order: the first click gets the good file, the second the bad one.
    dialogs->openAnswers << good << bad;
    form->ui.Button2->click();
    form->ui.Button5->click(); // black, so a copy of the source would show
    // Ticked so that the test also covers the way out after a refusal, where the timer has to be
    // running again.
    form->ui.cbanimate->setChecked(true);
    form->ui.Button2->click();

    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(bad), qPrintable(dialogs->errors[0]));
    QCOMPARE(form->sourcePictures->imagesrc().filename, good);
    QCOMPARE(form->sourcePictures->imagesrc().width, 64);
    QVERIFY(form->sourcePictures->imagesrc().defined);
    // Still black: the refused load neither drew its own picture nor copied the old source back.
    QCOMPARE(At(Picture(), 256, 256), kBlack);
    QVERIFY(form->ui.Timer1->isActive());
    // The source picture is still the good one.
    form->ui.cbanimate->setChecked(false);
    // Shows the source picture again. Red in the upper left means that the refused file did not
    // damage the pixels, not just that the recorded name and size survived.
    form->ui.Button3->click();
    QCOMPARE(At(Picture(), 10, 10), kRed);
}

void TestPictures::defaultImageAndClear()
{
    form->ui.Button1->click();
    QCOMPARE(form->sourcePictures->imagesrc().filename, QString(" "));
    QCOMPARE(form->sourcePictures->imagesrc().width, 64);
    QCOMPARE(form->sourcePictures->imagesrc().height, 64);
    QVERIFY(form->sourcePictures->imagesrc().defined);
    QImage picture = Picture();
    // The disc is 64 texels wide on a 512-pixel picture, so each texel covers 8 pixels: 2 falls in
    // texel 0, 260 in texel 32, and 505 in texel 63, the last row. Testing near both the top and
    // the bottom catches a disc drawn upside down.
    QCOMPARE(At(picture, 2, 256), kBlack);    // texel column 0
    QCOMPARE(At(picture, 256, 2), kBlack);    // texel row 0: the top
    QCOMPARE(At(picture, 260, 505), kWhite);  // the disc reaches the bottom
    QCOMPARE(At(picture, 260, 260), kWhite);

    form->ui.Button5->click();
    picture = Picture();
    QCOMPARE(At(picture, 260, 260), kBlack);
    QCOMPARE(At(picture, 260, 505), kBlack);
}

void TestPictures::reloadWithoutSourcePictureLeavesThePicture()
{
    form->ui.GLPanel1->MakeCurrent();
    // Blue is a colour that neither the disc nor "Clear" leaves behind, so it can only survive if
    // nothing was drawn.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    form->ui.Button3->click();
    // The reload must not make up a source picture either.
    QVERIFY(!form->sourcePictures->imagesrc().defined);
    QCOMPARE(At(Picture(), 100, 100), kBlue);
}

void TestPictures::collageMakesTheDiscOnlyWhenNoPictureExists()
{
    // The call may have to build the GL list checked below, which needs a current context.
    form->ui.GLPanel1->MakeCurrent();
    form->sourcePictures->EnsureSourcePicture();
    QCOMPARE(form->sourcePictures->imagesrc().filename, QString(" "));
    QVERIFY(SourceListExists());

    // Neither side is 64, so a disc made over this picture would show in the size as well as in
    // the name.
    const QString path = Save(Quadrants(32, 16), "small.png");
    dialogs->openAnswers << path;
    form->ui.Button2->click();
    // Made current again so that the call does not depend on what the click left bound.
    form->ui.GLPanel1->MakeCurrent();
    form->sourcePictures->EnsureSourcePicture();
    QCOMPARE(form->sourcePictures->imagesrc().filename, path);
    QCOMPARE(form->sourcePictures->imagesrc().width, 32);
    QCOMPARE(form->sourcePictures->imagesrc().height, 16);
}

void TestPictures::timerIsOffWhileDialogsAreOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("animate");
    // These are object names, looked up with findChild. Three buttons, each with the animation on
    // and off, make six rows.
    for (const char* button : {"Button2", "butsave", "Button9"}) {
        QTest::addRow("%s animating", button) << QString(button) << true;
        QTest::addRow("%s still", button) << QString(button) << false;
    }
}

void TestPictures::timerIsOffWhileDialogsAreOpen()
{
    QFETCH(QString, button);
    QFETCH(bool, animate);
    form->ui.cbanimate->setChecked(animate);
    // Starts as true, so a dialog that never opened, and so never ran the hook, fails the check
    // below.
    bool timerWhileOpen = true;
    dialogs->whileOpen = [&] { timerWhileOpen = form->ui.Timer1->isActive(); };
    form->findChild<QPushButton*>(button)->click(); // cancelled
    dialogs->unanswered.clear();
    QCOMPARE(dialogs->asked.size(), 1);
    QVERIFY(!timerWhileOpen);
    // Off again when it was off before: a restart that ignored the tick box would fail the "still"
    // rows.
    QCOMPARE(form->ui.Timer1->isActive(), animate);
}

void TestPictures::saveImageWritesThePictureShownWhenClicked()
{
    form->ui.Button1->click();
    // Taken before the click, as the reference for what the file must hold.
    const QImage shown = Picture();
    // The panel changes while the dialog is open; the file must not.
    dialogs->whileOpen = [this] { form->ui.Button5->click(); };
    // Given without an extension, so the expected pic.bmp also shows that ".bmp" is added.
    dialogs->saveAnswers << dir->filePath("pic");
    form->ui.butsave->click();
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(Files(), QStringList{"pic.bmp"});
    QFile file(dir->filePath("pic.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte 28 of a BMP file is the low byte of its bits per pixel: 14 bytes of file header, then
    // 14 into the next header. Reading the raw byte checks the file itself, since QImage may load
    // it in another depth.
    QCOMPARE(int(file.readAll().at(28)), 24);
    QImage written(dir->filePath("pic.bmp"));
    // Images of different formats do not compare equal, so the loaded one is brought to the format
    // of shown first.
    QCOMPARE(written.convertToFormat(QImage::Format_RGB888), shown);
}

void TestPictures::saveAnimationWritesOneRedrawApart()
{
    CountRedraws();
    form->ui.Button1->click();
    // The picture before any redraw, which is what the first file must contain.
    const QImage first = Picture();
    form->ui.ud_nframe->setValue(3);
    dialogs->saveAnswers << dir->filePath("anim.bmp");
    form->ui.Button9->click();
    QVERIFY(dialogs->errors.isEmpty());
    // The number goes between the name and the extension, with three digits, starting at 001.
    QCOMPARE(Files(), (QStringList{"anim001.bmp", "anim002.bmp", "anim003.bmp"}));
    // Also shows that the click on Button1 above caused no redraw, since counting began before it.
    QCOMPARE(redraws, 3); // one after each picture, the last one included
    QCOMPARE(QImage(dir->filePath("anim001.bmp")).convertToFormat(QImage::Format_RGB888), first);
}

void TestPictures::saveAnimationWithNoPositiveCountWritesNothing_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
}

void TestPictures::saveAnimationWithNoPositiveCountWritesNothing()
{
    // Both rows must behave alike: the dialog still opens and is answered, but no file, no redraw
    // and no message follows from a count that is not positive.
    QFETCH(int, count);
    CountRedraws();
    form->ui.cbanimate->setChecked(true);
    form->ui.ud_nframe->setValue(count);
    dialogs->saveAnswers << dir->filePath("anim.bmp");
    form->ui.Button9->click();
    QCOMPARE(dialogs->asked, QStringList{"save: Save animation"});
    QVERIFY(Files().isEmpty());
    QCOMPARE(redraws, 0);
    // The early way out must start the timer again too.
    QVERIFY(form->ui.Timer1->isActive());
}

void TestPictures::saveAnimationStopsAtAFileThatCannotBeWritten()
{
    // A folder where the second picture would go: it cannot be replaced, and
    // a series is all or nothing, so it is refused before the first picture.
    QVERIFY(QDir(dir->path()).mkdir("spiral002.bmp"));
    form->ui.ud_nframe->setValue(4);
    dialogs->saveAnswers << dir->filePath("spiral");
    CountRedraws();
    form->ui.Button9->click();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains("spiral002.bmp"), qPrintable(dialogs->errors[0]));
    QCOMPARE(Files(), QStringList{});
    // Asks for hidden files as well, which Files() leaves out, so a temporary file left behind
    // would be seen. The folder spiral002.bmp is in neither list.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(redraws, 0);
}

// "Save image" and "Save animation" on a full disk: the pictures the user had
// under those names stay byte for byte, the message names the file and the
// cause, and no temporary file is left.
void TestPictures::savesOnAFullDiskKeepThePicturesThatWereThere()
{
    // Where no small disk can be mounted the test is skipped with the reason, not failed.
    SmallDisk disk;
    if (!disk.Mounted())
        QSKIP(disk.Why().c_str());
    const QByteArray old = "the user's picture";
    // Just the first file of the series is made beforehand, as the series is expected to fail
    // there. Both must be written before Fill(), because afterwards there is no room for them.
    for (const char* name : {"pic.png", "anim001.bmp"}) {
        QFile f(QString::fromStdString(disk.File(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QVERIFY(disk.Fill());

    dialogs->saveAnswers << QString::fromStdString(disk.File("pic.png"));
    form->ui.butsave->click();
    form->ui.ud_nframe->setValue(3);
    dialogs->saveAnswers << QString::fromStdString(disk.File("anim.bmp"));
    form->ui.Button9->click();
    // Two messages for two commands: the series reports its first file and stops, with no further
    // message for the second and third.
    QCOMPARE(dialogs->errors,
             (QStringList{"Cannot write file \"" + QString::fromStdString(disk.File("pic.png")) +
                              "\": No space left on device.",
                          "Cannot write file \"" + QString::fromStdString(disk.File("anim001.bmp")) +
                              "\": No space left on device."}));
    for (const char* name : {"pic.png", "anim001.bmp"}) {
        QFile f(QString::fromStdString(disk.File(name)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }
    // The two old files and the disk's filler are all that may remain; a leftover temporary file
    // would lengthen this list.
    QCOMPARE(disk.Names(), (std::vector<std::string>{"anim001.bmp", "filler", "pic.png"}));
}

void TestPictures::saveAsksBeforeReplacingAFileTheDialogDidNotName_data()
{
    QTest::addColumn<QString>("command");   // "image", or "series" of three
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("question");  // a part of it; empty: no question
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("replaced");  // the existing files written over
    QTest::addColumn<QStringList>("after");     // the folder afterwards

    const QStringList none, pic{"pic.bmp"};
    QTest::newRow("pic over pic.bmp, No") << "image" << "pic" << pic << "pic.bmp\" already exists" << false << none
                                          << pic;
    QTest::newRow("pic over pic.bmp, Yes") << "image" << "pic" << pic << "pic.bmp\" already exists" << true << pic
                                           << pic;
    // The chosen name is already complete, so the file dialog itself has asked about it and the
    // program must not ask again. No answer is scripted, and the value of yes is not used.
    QTest::newRow("pic.bmp: the dialog asked") << "image" << "pic.bmp" << pic << "" << false << pic << pic;
    // The target is pic.bmp, not the existing pic, so there is nothing to ask about and the old
    // file must stay as it is.
    QTest::newRow("pic beside a file named pic")
        << "image" << "pic" << QStringList{"pic"} << "" << false << none << QStringList{"pic", "pic.bmp"};
    // One question covers the series and gives the number of existing files. After No, the missing
    // anim002.bmp must not be written either.
    QTest::newRow("series over two of its files, No")
        << "series" << "anim" << QStringList{"anim001.bmp", "anim003.bmp"} << "2 of the 3 files" << false << none
        << QStringList{"anim001.bmp", "anim003.bmp"};
    // With a single file in the way the question names it. After Yes, all three are written, the
    // existing one included.
    QTest::newRow("series over one of its files, Yes")
        << "series" << "anim" << QStringList{"anim002.bmp"} << "anim002.bmp\" already exists" << true
        << QStringList{"anim002.bmp"} << QStringList{"anim001.bmp", "anim002.bmp", "anim003.bmp"};
}

void TestPictures::saveAsksBeforeReplacingAFileTheDialogDidNotName()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    QFETCH(QStringList, replaced);
    QFETCH(QStringList, after);
    const QByteArray old = "old";
    for (const QString& name : existing) {
        QFile f(dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Gives the three files that the series rows expect.
    form->ui.ud_nframe->setValue(3);
    dialogs->saveAnswers << dir->filePath(chosen);
    // Scripted just for the rows that expect a question, so the number of answers matches the
    // number of questions.
    if (!question.isEmpty())
        dialogs->confirmAnswers << yes;
    (command == "image" ? form->ui.butsave : form->ui.Button9)->click();

    QVERIFY(dialogs->errors.isEmpty());
    if (question.isEmpty()) {
        // Catches a question that was asked where none belongs.
        QVERIFY(dialogs->questions.isEmpty());
    } else {
        QCOMPARE(dialogs->questions.size(), 1); // once, also for a series
        QVERIFY2(dialogs->questions[0].contains(question), qPrintable(dialogs->questions[0]));
    }
    for (const QString& name : existing) {
        QFile f(dir->filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Works in both directions: a file listed in replaced must have new contents, and one that
        // is not listed must still hold the old bytes.
        QCOMPARE(f.readAll() != old, replaced.contains(name));
    }
    // The whole folder is compared, so a file written under an unexpected name fails as well as a
    // missing one.
    QCOMPARE(Files(), after);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
