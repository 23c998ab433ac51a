// The main window's display controls driven as a user drives them: the
// brightness box, track bar and buttons with their guard, the condensation
// colours and "Swap", the display options and the collage's timer rule, the
// refill commands, and the attractor converging on the panel.
#include "ScriptedDialogs.h"
#include "app/BrightnessEditor.h"
#include "app/ColorSwatch.h"
#include "app/Form1.h"
#include "app/InputMark.h"
#include "app/SourcePictureCommands.h"
#include "render/GrabPicture.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// Each test works a control of a real main window and then checks three things together: the
// model's value, what the widgets show, and how many redraws the panel made. init() builds a fresh
// window with its own scripted dialogs before every test row and cleanup() tears both down, so no
// state passes between rows. Tests that look at the picture or count redraws call ShowForm()
// first, because the panel gets its GL context only after the window is shown. CountRedraws() then
// wraps the panel's redraw handler, and Grab() with At() reads single pixels back. The dialogs
// record error texts, supply colour answers and run a callback while one is open, which is how the
// timer's state is sampled in mid-dialog.
class TestForm1Display : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void brightnessControls_data();
    void brightnessControls();
    void dimThenBrighterReturnsToOne();
    void badBrightnessTextChangesNothing_data();
    void badBrightnessTextChangesNothing();
    void brightnessUsesTheUsersDecimalSeparator();
    void typedBrightnessIsCheckedWhenCommitted_data();
    void typedBrightnessIsCheckedWhenCommitted();
    void brightnessSetByTheProgramShowsItsStart();

    void swatchPicksAColourWithTheTimerHeld();
    void swatchCancelChangesNothing();
    void swapTwiceRestoresBoth();

    void showFramesAndCondensationSet();
    void collageStopsAndRestartsTheAnimation();
    void weightModeAndSeedSizeMarkChanged();

    void refillCommands_data();
    void refillCommands();
    void defaultAttractorConvergesOnThePanel();

private:
    void ShowForm();
    void CountRedraws();
    // The picture buffer, row 0 at the bottom, RGB.
    std::vector<unsigned char> Grab();
    static QRgb At(const std::vector<unsigned char>& rgb, double x, double y);

    // Declared before form, which is constructed from it, so that it is destroyed after form.
    // cleanup() resets the two in the same order.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    // Stays 0 until CountRedraws() has put its counter in place.
    int redraws = 0;
};

void TestForm1Display::init()
{
    // The texts below use a point as the decimal separator.
    QLocale::setDefault(QLocale::c());
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    redraws = 0;
}

void TestForm1Display::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
    QLocale::setDefault(QLocale::system());
}

void TestForm1Display::ShowForm()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

// Keeps a copy of the present handler and installs one that counts and then calls it, so drawing
// goes on as before. The count is not reset here, and a second call in one test would nest the
// wrappers and count each redraw twice.
void TestForm1Display::CountRedraws()
{
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    form->ui.GLPanel1->OnRedraw = [this, dispatch] {
        ++redraws;
        dispatch();
    };
}

std::vector<unsigned char> TestForm1Display::Grab()
{
    // Reading pixels needs the panel's GL context current on this thread, which is not assured
    // outside its own drawing.
    form->ui.GLPanel1->MakeCurrent();
    return GrabPicture(TGLPanel::kPictureSize);
}

// Takes x and y as fractions of the picture, at least 0 and below 1, with y measured from the
// bottom. With n = 512, (0.02, 0.98) is column int(10.24) = 10 of row int(501.76) = 501, so its
// red byte is at 3 * (501 * 512 + 10) = 769566. A coordinate of 1.0 would fall into the next row
// or past the end.
QRgb TestForm1Display::At(const std::vector<unsigned char>& rgb, double x, double y)
{
    const int n = TGLPanel::kPictureSize;
    const std::size_t i = 3 * (static_cast<std::size_t>(int(y * n)) * n + int(x * n));
    return qRgb(rgb[i], rgb[i + 1], rgb[i + 2]);
}

// ---- Brightness ------------------------------------------------------------------

// One action from brightness 1 and what the box, the track bar, the model and
// the panel show afterwards. Only the track bar redraws at once.
void TestForm1Display::brightnessControls_data()
{
    QTest::addColumn<QString>("action"); // "dim", "bright", "reset", "type:<text>", "track:<n>"
    QTest::addColumn<double>("brightness");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("redraws");

    QTest::newRow("Dim") << "dim" << 0.999 << "0.999" << 999 << 0;
    // "Brighter" divides by the factor that "Dim" multiplies by. To 15 digits the quotient is
    // 1.00100100100100, and the box drops the closing zeros. The track bar holds thousandths, here
    // 1001.001 rounded to 1001.
    QTest::newRow("Brighter") << "bright" << 1.0 / 0.999 << "1.001001001001" << 1001 << 0;
    QTest::newRow("typed 5: track bar at its end") << "type:5" << 5.0 << "5" << 4000 << 0;
    QTest::newRow("typed -1: track bar at 0") << "type:-1" << -1.0 << "-1" << 0 << 0;
    QTest::newRow("typed 1e300: taken, bounded later") << "type:1e300" << 1e300 << "1e300" << 4000 << 0;
    // 0.0625 is 62.5 thousandths, exactly between two track bar positions. Rounding half up would
    // give 63.
    QTest::newRow("typed 0.0625: halves to even") << "type:0.0625" << 0.0625 << "0.0625" << 62 << 0;
    QTest::newRow("track bar 2500") << "track:2500" << 2.5 << "2.5" << 2500 << 1;
    QTest::newRow("Reset after Dim") << "reset" << 1.0 << "1" << 1000 << 0;
}

void TestForm1Display::brightnessControls()
{
    QFETCH(QString, action);
    QFETCH(double, brightness);
    QFETCH(QString, text);
    QFETCH(int, track);
    QFETCH(int, redraws);
    ShowForm();
    // "Reset" needs a brightness other than 1 to undo. This click comes before the flag is cleared
    // and the counter installed, so neither sees it.
    if (action == "reset")
        QTest::mouseClick(form->ui.butdim, Qt::LeftButton);
    form->model.changed = false;
    CountRedraws();

    if (action == "dim")
        QTest::mouseClick(form->ui.butdim, Qt::LeftButton);
    else if (action == "bright")
        QTest::mouseClick(form->ui.butbright, Qt::LeftButton);
    else if (action == "reset")
        QTest::mouseClick(form->ui.butbrReset, Qt::LeftButton);
    else if (action.startsWith("type:")) {
        form->ui.eddim->clear(); // an empty box is an error too: answered below
        dialogs->errors.clear();
        QTest::keyClicks(form->ui.eddim, action.mid(5));
    } else if (action.startsWith("track:"))
        form->ui.tbdim->setValue(action.mid(6).toInt());

    // Exact (QCOMPARE on doubles is fuzzy): had the guard let the box's
    // handler run, the brightness would have been read back from the
    // 15-digit text.
    QVERIFY2(form->model.brightness == brightness,
             qPrintable(QString::number(form->model.brightness, 'g', 17)));
    QCOMPARE(form->ui.tbdim->value(), track);
    if (!action.startsWith("type:"))
        QCOMPARE(form->ui.eddim->text(), text);
    // A redraw clears the changed flag, so the track bar row, which redraws at once, shows its
    // effect in the count and the other rows show theirs in the flag.
    QVERIFY(form->model.changed || redraws > 0);
    // The fetched column hides the member of the same name, hence "this->".
    QCOMPARE(this->redraws, redraws);
    // The guard must be released again after the action, or the next edit would be taken for the
    // program's own update.
    QVERIFY(!form->brightness->Updating());
    QVERIFY(dialogs->errors.isEmpty() || action.startsWith("type:"));
}

void TestForm1Display::dimThenBrighterReturnsToOne()
{
    QTest::mouseClick(form->ui.butdim, Qt::LeftButton);
    QTest::mouseClick(form->ui.butbright, Qt::LeftButton);
    // Multiplying by 0.999 and dividing by it again can miss 1 by a rounding error, so one step of
    // double precision above 1, about 2.2e-16, is allowed.
    QVERIFY(std::fabs(form->model.brightness - 1.0) <= std::nextafter(1.0, 2.0) - 1.0);
    // A value a hair below 1 must still show as 1000, which cutting off the fraction would turn
    // into 999.
    QCOMPARE(form->ui.tbdim->value(), 1000);
}

void TestForm1Display::badBrightnessTextChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("empty") << "";
    // Common number parsers accept "inf" and "nan", so these two rows need a check for finite
    // values beyond a successful parse.
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("group separator") << "1,000";
}

void TestForm1Display::badBrightnessTextChangesNothing()
{
    QFETCH(QString, text);
    // Gives the box a known good value to keep. The flag and the error list are cleared only
    // afterwards, so what is checked below comes from the bad text alone.
    form->ui.eddim->setText(QStringLiteral("2.5"));
    form->model.changed = false;
    dialogs->errors.clear();
    // Text set from code is checked at once and reported, unlike typed text, which waits for
    // Return or for leaving the box.
    form->ui.eddim->setText(text);
    QCOMPARE(dialogs->errors, QStringList{QStringLiteral("'%1' is not a valid floating point value").arg(text)});
    QCOMPARE(form->model.brightness, 2.5);
    QCOMPARE(form->ui.tbdim->value(), 2500);
    QVERIFY(!form->model.changed);
}

void TestForm1Display::brightnessUsesTheUsersDecimalSeparator()
{
    // The window was built under the C locale, so this passes only if the separator is looked up
    // when text is written or read, not remembered from construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTest::mouseClick(form->ui.butdim, Qt::LeftButton);
    QCOMPARE(form->ui.eddim->text(), QStringLiteral("0,999"));
    form->ui.eddim->setText(QStringLiteral("2,25"));
    QCOMPARE(form->model.brightness, 2.25);
    QCOMPARE(form->ui.tbdim->value(), 2250);
    QVERIFY(dialogs->errors.isEmpty());
}

void TestForm1Display::typedBrightnessIsCheckedWhenCommitted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("commit");  // "return" or "leave"
    QTest::addColumn<double>("brightness");  // afterwards; 2.5 is the last good value
    QTest::newRow("lone minus, Return") << "-" << "return" << 2.5;
    QTest::newRow("empty, Return") << "" << "return" << 2.5;
    // 1e400 is beyond the range of a double, whose largest value is about 1.8e308, though every
    // character of it is well formed.
    QTest::newRow("1e400, Return") << "1e400" << "return" << 2.5;
    QTest::newRow("letters, leaving the box") << "x" << "leave" << 2.5;
    QTest::newRow("a number is taken as typed") << "-0.5" << "return" << -0.5;
}

void TestForm1Display::typedBrightnessIsCheckedWhenCommitted()
{
    QFETCH(QString, typed);
    QFETCH(QString, commit);
    QFETCH(double, brightness);
    ShowForm();
    form->activateWindow();
    // Leaving the box is noticed through focus events, and these reach a widget only in the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->ui.eddim->setText(QStringLiteral("2.5"));
    dialogs->errors.clear();
    form->ui.eddim->setFocus();
    form->ui.eddim->selectAll();
    // Empties the box by a key, as a user would. Clearing it from code would count as a program
    // change and report an error straight away.
    QTest::keyClick(form->ui.eddim, Qt::Key_Backspace);
    QTest::keyClicks(form->ui.eddim, typed);

    // Typing shows no message box, whatever the text is on its way.
    QCOMPARE(dialogs->errors, QStringList{});
    // 2.5 doubles as the sign of a failing row, so a row for a valid number must expect some other
    // brightness.
    const bool bad = brightness == 2.5;
    QCOMPARE(IsMarkedInvalid(form->ui.eddim), bad);

    if (commit == "return")
        QTest::keyClick(form->ui.eddim, Qt::Key_Return);
    else
        form->ui.butrefill->setFocus();
    form->ui.butrefill->setFocus(); // leaving after Return adds nothing
    // A bad text gives exactly one message even when Return is followed by leaving the box, since
    // the first commit has already put the good text back.
    QCOMPARE(dialogs->errors,
             bad ? QStringList{QStringLiteral("'%1' is not a valid floating point value").arg(typed)} : QStringList{});
    // A failed commit puts back the value the edit started from, also over
    // the numbers the text passed on its way (1e4, 1e40 on the way to 1e400).
    QCOMPARE(form->model.brightness, brightness);
    // The track bar stops at its ends: -0.5 is clamped to 0, while 2.5 gives 2500.
    QCOMPARE(form->ui.tbdim->value(), int(std::clamp(brightness, 0.0, 4.0) * 1000));
    QCOMPARE(form->ui.eddim->text(), bad ? QStringLiteral("2.5") : typed);
    QVERIFY(!IsMarkedInvalid(form->ui.eddim));
}

void TestForm1Display::brightnessSetByTheProgramShowsItsStart()
{
    ShowForm();
    QTest::mouseClick(form->ui.butbright, Qt::LeftButton);
    QCOMPARE(form->ui.eddim->text(), QStringLiteral("1.001001001001"));
    // QLineEdit leaves the cursor at the end after setText, which scrolls a long number so that
    // its first digits may be out of view. At position 0 the leading digits show.
    QCOMPARE(form->ui.eddim->cursorPosition(), 0);
}

// ---- Condensation colours ----------------------------------------------------------

void TestForm1Display::swatchPicksAColourWithTheTimerHeld()
{
    ShowForm();
    form->ui.cbanimate->setChecked(true);
    // The swatch sits on a page that is not in front at start-up.
    form->ui.Pagecontrol1->setCurrentWidget(form->ui.seedcolrect->parentWidget());
    CountRedraws();
    // Starts as true so that the check below also fails if the dialog never opened.
    bool timerWhileOpen = true;
    dialogs->whileOpen = [&] { timerWhileOpen = form->ui.Timer1->isActive(); };
    dialogs->colourAnswers << QColor(255, 128, 0);

    QTest::mouseRelease(form->ui.seedcolrect, Qt::RightButton); // any button

    QVERIFY(!timerWhileOpen);
    QVERIFY(form->ui.Timer1->isActive());
    const RGB expected{1.0, 128.0 / 255.0, 0.0};
    QCOMPARE(form->model.seedcol[0], expected);
    QCOMPARE(form->ui.seedcolrect->color(), QColor(255, 128, 0));
    // The start colour is 30/256, while a picked 30 would be stored as 30/255. The exact
    // comparison therefore also shows that this colour was not read back from its swatch.
    QCOMPARE(form->model.seedcol[1], (RGB{0.1171875, 0.0, 0.0})); // the other one untouched
    // No event loop runs between the click and this line, so the running animation adds no redraws
    // of its own.
    QCOMPARE(redraws, 1);

    dialogs->colourAnswers << QColor(0, 0, 255);
    QTest::mouseRelease(form->ui.seedcolrect2, Qt::LeftButton);
    QCOMPARE(form->model.seedcol[1], (RGB{0.0, 0.0, 1.0}));
    QCOMPARE(form->ui.seedcolrect2->color(), QColor(0, 0, 255));
}

void TestForm1Display::swatchCancelChangesNothing()
{
    ShowForm();
    CountRedraws();
    bool timerWhileOpen = true;
    dialogs->whileOpen = [&] { timerWhileOpen = form->ui.Timer1->isActive(); };
    // An invalid QColor is how the colour dialog reports a cancel.
    dialogs->colourAnswers << QColor(); // cancel
    form->model.changed = false;
    QTest::mouseRelease(form->ui.seedcolrect2, Qt::LeftButton);
    QVERIFY(!timerWhileOpen);
    QVERIFY(!form->ui.Timer1->isActive()); // it was off, and stays off
    QCOMPARE(form->model.seedcol[1], (RGB{0.1171875, 0.0, 0.0}));
    QCOMPARE(form->ui.seedcolrect2->color(), QColor(30, 0, 0));
    QCOMPARE(redraws, 0);
    QVERIFY(!form->model.changed);
}

void TestForm1Display::swapTwiceRestoresBoth()
{
    ShowForm();
    CountRedraws();
    const auto seedcol = form->model.seedcol;
    QTest::mouseClick(form->ui.Button8, Qt::LeftButton);
    QCOMPARE(form->model.seedcol[0], seedcol[1]);
    QCOMPARE(form->model.seedcol[1], seedcol[0]);
    QCOMPARE(form->ui.seedcolrect->color(), QColor(30, 0, 0));
    QCOMPARE(form->ui.seedcolrect2->color(), QColor(0, 0, 0));
    QTest::mouseClick(form->ui.Button8, Qt::LeftButton);
    // The values must come back exactly. Swapping by way of the swatches' 8-bit colours would turn
    // 0.1171875 into 30/255.
    QCOMPARE(form->model.seedcol, seedcol);
    QCOMPARE(form->ui.seedcolrect->color(), QColor(0, 0, 0));
    QCOMPARE(form->ui.seedcolrect2->color(), QColor(30, 0, 0));
    QCOMPARE(redraws, 2);
}

// ---- Display options ------------------------------------------------------------------

void TestForm1Display::showFramesAndCondensationSet()
{
    ShowForm();
    CountRedraws();
    form->ui.cbshframes->setChecked(false);
    QVERIFY(!form->model.showframes);
    QCOMPARE(redraws, 1);
    // "Show condensation set" shares the handler: it redraws, and leaves
    // showframes as "Show frames" says.
    form->ui.cbkeepseed->setChecked(true);
    QVERIFY(!form->model.showframes);
    QCOMPARE(redraws, 2);
    form->ui.cbshframes->setChecked(true);
    QVERIFY(form->model.showframes);
}

void TestForm1Display::collageStopsAndRestartsTheAnimation()
{
    ShowForm();
    form->ui.cbanimate->setChecked(true);
    form->model.changed = false;
    form->ui.cbCollage->setChecked(true);
    QVERIFY(!form->ui.Timer1->isActive());
    QVERIFY(form->model.changed);
    // The first redraw of the collage makes the built-in source picture.
    QVERIFY(!form->sourcePictures->imagesrc().defined);
    // The timer is stopped, so "Step" has to supply the redraw.
    form->ui.Button4->click();
    QVERIFY(form->sourcePictures->imagesrc().defined);
    form->ui.cbCollage->setChecked(false);
    QVERIFY(form->ui.Timer1->isActive());
    form->ui.cbanimate->setChecked(false);
    form->ui.cbCollage->setChecked(true);
    form->ui.cbCollage->setChecked(false);
    QVERIFY(!form->ui.Timer1->isActive()); // "Animate" is off
}

void TestForm1Display::weightModeAndSeedSizeMarkChanged()
{
    ShowForm();
    form->model.changed = false;
    form->ui.rbeqweight->setChecked(true);
    QVERIFY(form->model.changed);
    // The radio button only marks the model as changed. The redraw copies the button's state into
    // eqweights and then clears the flag.
    QVERIFY(!form->model.eqweights); // read at the next redraw
    form->ui.GLPanel1->Redraw();
    QVERIFY(form->model.eqweights);
    QVERIFY(!form->model.changed);

    // Must differ from the start value 5, since a spin box emits no signal when its value stays
    // the same.
    form->ui.udrseed->setValue(7);
    QVERIFY(form->model.changed);
}

// ---- Refill commands and the picture -------------------------------------------------

void TestForm1Display::refillCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QRgb>("atFixpoint");
    QTest::addColumn<QRgb>("inCorner");
    QTest::newRow("Refill") << "butrefill" << qRgb(255, 255, 255) << qRgb(255, 255, 255);
    // The seed circle is white around the fixpoint and leaves the corner black, which tells it
    // from "Refill", where both pixels are white.
    QTest::newRow("Seed circle") << "butSeed" << qRgb(255, 255, 255) << qRgb(0, 0, 0);
    QTest::newRow("Clear") << "Clear" << qRgb(0, 0, 0) << qRgb(0, 0, 0);
}

void TestForm1Display::refillCommands()
{
    QFETCH(QString, button);
    QFETCH(QRgb, atFixpoint);
    QFETCH(QRgb, inCorner);
    ShowForm();
    form->ui.Button4->click(); // some picture to replace
    form->model.changed = false;
    CountRedraws();
    auto* b = form->findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click(); // "Clear" is hidden: no mouse reaches it
    // These commands write the picture directly and do not pass through the redraw handler, so no
    // iteration step alters the fill before it is read.
    QCOMPARE(redraws, 0);
    QVERIFY(!form->model.changed);
    const auto picture = Grab();
    QCOMPARE(At(picture, form->model.fixpoint.x, form->model.fixpoint.y), atFixpoint);
    QCOMPARE(At(picture, 0.02, 0.98), inCorner);
    // The frames are drawn over the new picture at once, not at the next click.
    const Vec2 side = MatApply(form->model.frames[1].trans.m, 0.5, 0.0);
    // The point (0.5, 0) is the middle of the unit square's bottom edge, so its image lies on the
    // outline of frame 1. The outline has to stand out from white after "Refill" and from black
    // after the other two.
    QVERIFY(At(picture, side.x, side.y) != inCorner);
}

void TestForm1Display::defaultAttractorConvergesOnThePanel()
{
    ShowForm();
    form->ui.butrefill->click();
    for (int i = 0; i < 20; ++i)
        form->ui.Button4->click(); // three steps each
    const auto converged = Grab();
    form->ui.Button4->click();
    const auto next = Grab();
    int worst = 0;
    for (std::size_t k = 0; k < next.size(); ++k)
        worst = std::max(worst, std::abs(int(next[k]) - int(converged[k])));
    // Three more steps may move no colour channel by more than 8 of 255, anywhere in the picture.
    QVERIFY2(worst <= 8, "not converged after 60 steps");
    QVERIFY(qRed(At(converged, form->model.fixpoint.x, form->model.fixpoint.y)) > 60);
    QCOMPARE(At(converged, 0.02, 0.02), qRgb(0, 0, 0));

    // IFS_PICTURE_DIR=dir keeps the panel's picture for a look.
    const QString dir = qEnvironmentVariable("IFS_PICTURE_DIR");
    if (!dir.isEmpty()) {
        const int n = TGLPanel::kPictureSize;
        // QImage uses the vector's memory without copying it, so next must outlive image. The row
        // length is passed because QImage otherwise expects rows padded to 4 bytes.
        QImage image(next.data(), n, n, 3 * n, QImage::Format_RGB888);
        // The buffer starts with the bottom row and an image file with the top one, so the picture
        // is flipped vertically before it is saved.
        QVERIFY(image.mirrored().save(dir + "/panel-attractor.png"));
    }
}

QTEST_MAIN(TestForm1Display)
#include "tst_form1display.moc"
