// The main window driven as a user drives it: its controls at start-up, the
// animation switches and the timer, "Step", the "File" menu, the splash,
// the frame-rate label, and the start-up state of the model.
#include "ScriptedDialogs.h"
#include "app/AnimationLoop.h"
#include "app/ColorSwatch.h"
#include "app/Form1.h"
#include "app/Splash.h"
#include "render/GrabPicture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QDockWidget>
#include <QtTest>

#include <algorithm>

#include <memory>

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startUpState_data();
    void startUpState();
    void pages();
    void upDownsStepByOneWithoutWrapping();
    void modelAfterGLInit();

    void animateSwitchesTheTimer();
    void stepMakesThreeRedraws();
    void timerTickMakesUpToThreeRedraws();
    void animationRestsOnceThePictureStands();
    void clickIsHandledWithinOneSlowRedraw();
    void fileMenuStopsTheTimer();
    void splashDismissal_data();
    void splashDismissal();
    void aboutShowsTheSplashAndStopsAnimation();
    void fpsLabelAfterTheTenthRedraw();
    void paintDoesNotStep();
    void dispatcherFollowsAlgorithmAndStyle_data();
    void dispatcherFollowsAlgorithmAndStyle();
    void errorsAreShownWithTheTimerHeld();

private:
    // Shows the window and waits for the panel's GL init.
    void ShowForm();
    // Counts the dispatcher's redraws from now on.
    void CountRedraws();

    // A fresh window for each test...
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    int redraws = 0;
    // ...except for the start-up table, whose rows only read one window
    // that nothing changes.
    ScriptedDialogs startDialogs;
    std::unique_ptr<TForm1> startForm;
};

void TestForm1::initTestCase()
{
    startForm = std::make_unique<TForm1>(startDialogs);
    startForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(startForm.get()));
    QTRY_VERIFY(startForm->ui.GLPanel1->HasContext());
    startForm->hide();
}

void TestForm1::cleanupTestCase()
{
    startForm.reset();
}

void TestForm1::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    if (QTest::currentTestFunction() != QLatin1String("startUpState"))
        form = std::make_unique<TForm1>(*dialogs);
    redraws = 0;
}

void TestForm1::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
}

void TestForm1::ShowForm()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

void TestForm1::CountRedraws()
{
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    form->ui.GLPanel1->OnRedraw = [this, dispatch] {
        ++redraws;
        dispatch();
    };
}

// ---- Start-up state ------------------------------------------------------------

// Besides Qt properties, a row may ask for:
//   "hidden"  whether the control is hidden (on whatever page it is);
//   "in"      the group it lives in: "TabControl1" or its page's tab text;
//   "items"   a combo box's items.
void TestForm1::startUpState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char* name, const char* property, const QVariant& expected) {
        QTest::addRow("%s.%s", name, property) << QString(name) << QString(property) << expected;
    };
    const auto control = [&](const char* name, const char* in, const char* captionProperty, const char* caption) {
        row(name, "in", QString(in));
        row(name, captionProperty, QString(caption));
    };
    const auto upDown = [&](const char* name, const char* in, int value, int minimum, int maximum) {
        row(name, "in", QString(in));
        row(name, "value", value);
        row(name, "minimum", minimum);
        row(name, "maximum", maximum);
    };

    row("Form1", "windowTitle", QString("IFS"));
    row("Timer1", "interval", 1);
    row("Timer1", "active", false);
    row("File1", "title", QString("File"));
    row("openfileitem", "text", QString("Open..."));
    row("Saveitem", "text", QString("Save"));
    row("Saveasitem", "text", QString("Save as..."));
    row("About1", "text", QString("About..."));
    row("GLPanel1", "size", QSize(512, 512));

    // The run group.
    control("butrefill", "TabControl1", "text", "Refill");
    row("butrefill", "font", [] {
        QFont f;
        f.setBold(true);
        f.setPixelSize(16);
        return f;
    }().resolve(QFont()));
    control("Button4", "TabControl1", "text", "Step");
    control("labfps", "TabControl1", "text", "Fps: ");
    control("cbanimate", "TabControl1", "text", "Animate");
    row("cbanimate", "checked", false);
    control("cbCollage", "TabControl1", "text", "Collage");
    row("cbCollage", "checked", false);
    control("cbshframes", "TabControl1", "text", "Show frames");
    row("cbshframes", "checked", true);
    control("cbRotate", "TabControl1", "text", "Rotate animation");
    row("cbRotate", "checked", false);
    control("Label7", "TabControl1", "text", "Speed");
    upDown("udvrotdt", "TabControl1", 10, -100, 100);
    control("Label11", "TabControl1", "text", "Equal:");
    control("rbeqdens", "TabControl1", "text", "density");
    row("rbeqdens", "checked", true);
    control("rbeqweight", "TabControl1", "text", "weights / frame");
    row("rbeqweight", "checked", false);
    control("Label8", "TabControl1", "text", "Brightness");
    control("eddim", "TabControl1", "text", "1"); // the start set's brightness, as the track bar shows it
    control("butbrReset", "TabControl1", "text", "Reset");
    row("tbdim", "in", QString("TabControl1"));
    row("tbdim", "value", 1000);
    row("tbdim", "minimum", 0);
    row("tbdim", "maximum", 4000);
    row("tbdim", "tickInterval", 250);
    row("tbdim", "tickPosition", int(QSlider::TicksBelow));
    row("tbdim", "orientation", int(Qt::Horizontal));
    control("butdim", "TabControl1", "text", "Dim");
    control("butbright", "TabControl1", "text", "Brighter");
    row("cbfractstyle", "hidden", true);
    row("cbfractstyle", "currentIndex", 0);
    row("cbfractstyle", "items", QStringList{"Linear IFS", "Julia set", "Random spectrum"});
    control("Clear", "TabControl1", "text", "Clear");
    row("Clear", "hidden", true);

    // Page "Edit".
    row("frcol", "in", QString("Edit"));
    control("rbeditframes", "Edit", "text", "Edit frames");
    row("rbeditframes", "checked", true);
    control("rbeditpoints", "Edit", "text", "Edit points");
    row("rbeditpoints", "checked", false);
    control("butcopy", "Edit", "text", "Add");
    control("butdel", "Edit", "text", "Delete");
    control("Label6", "Edit", "text", "Vrot:");
    upDown("udvrot", "Edit", 0, -100, 100);
    control("Button6", "Edit", "text", "Change base");
    control("Button7", "Edit", "text", "Change back");
    control("Label19", "Edit", "text", "Drag:    Left mouse button (LMB)");
    control("Label20", "Edit", "text", "Scale:   Middle mouse button, LMB + Alt or Ctrl");
    control("Label21", "Edit", "text", "Rotate: Right mouse button, LMB + Shift");

    // Page "Julia".
    control("cbwarpmesh", "Julia", "text", "warped mesh");
    row("cbwarpmesh", "checked", true);
    control("Label9", "Julia", "text", "Mesh size");
    upDown("udmesh", "Julia", 20, 0, 100);

    // Page "Images".
    control("Button2", "Images", "text", "Load image");
    control("Button3", "Images", "text", "Reload image");
    control("Button5", "Images", "text", "Clear");
    control("Button1", "Images", "text", "Default image");
    control("butsave", "Images", "text", "Save image");
    control("Button9", "Images", "text", "Save animation");
    control("Label22", "Images", "text", "#frames:");
    upDown("ud_nframe", "Images", 10, -100, 100000);

    // Page "View".
    control("Label5", "View", "text", "Zoom:");
    control("butzoomout", "View", "text", "out");
    control("butzoomin", "View", "text", "in");
    control("Label4", "View", "text", "Frames:");
    control("butsframe", "View", "text", "S");
    control("butbframe", "View", "text", "L");

    // Page "Back".
    control("butSeed", "Back", "text", "Seed circle");
    control("Label3", "Back", "text", "diam:");
    upDown("udrseed", "Back", 5, 0, 100);
    control("Label1", "Back", "text", "Boundary");
    row("seedcolrect", "in", QString("Back"));
    row("seedcolrect", "color", QColor(0, 0, 0));
    control("Button8", "Back", "text", "Swap");
    control("Label10", "Back", "text", "Center");
    row("seedcolrect2", "in", QString("Back"));
    row("seedcolrect2", "color", QColor(30, 0, 0));
    control("cbkeepseed", "Back", "text", "Show condensation set");
    row("cbkeepseed", "checked", false);

    // Page "Other".
    control("Label12", "Other", "text", "Algorithm");
    control("rbmetib", "Other", "text", "Image based");
    row("rbmetib", "checked", true);
    control("rbmetrw", "Other", "text", "Random walk");
    row("rbmetrw", "checked", false);
    control("Label15", "Other", "text", "Total:");
    upDown("udtotiter", "Other", 10, 0, 1000);
    control("Label16", "Other", "text", "* 100,000 points");
    control("Label17", "Other", "text", "White:");
    upDown("udnpixw", "Other", 100, 1, 1000);
    control("Label18", "Other", "text", "points/pixel");
    control("labniter", "Other", "text", "labniter");
    row("labniter", "hidden", true);
    control("labmx", "Other", "text", "Weight");
    row("labmx", "hidden", true);
}

void TestForm1::startUpState()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    TForm1* form = startForm.get();
    QObject* object = form->objectName() == name ? form : form->findChild<QObject*>(name);
    QVERIFY2(object, qPrintable("no control named " + name));
    QVERIFY2(form->findChildren<QObject*>(name).size() <= 1, qPrintable("two controls named " + name));

    QVariant actual;
    if (property == "hidden") {
        actual = qobject_cast<QWidget*>(object)->isHidden();
    } else if (property == "items") {
        auto* box = qobject_cast<QComboBox*>(object);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        actual = items;
    } else if (property == "in") {
        QString group;
        for (QWidget* w = qobject_cast<QWidget*>(object); w && group.isEmpty(); w = w->parentWidget()) {
            if (w == static_cast<QWidget*>(form->ui.TabControl1))
                group = w->objectName();
            else if (const int page = form->ui.Pagecontrol1->indexOf(w); page >= 0)
                group = form->ui.Pagecontrol1->tabText(page);
        }
        actual = group;
    } else {
        QVERIFY2(object->metaObject()->indexOfProperty(qPrintable(property)) >= 0,
                 qPrintable(name + " has no property " + property));
        actual = object->property(qPrintable(property));
    }
    if (expected.typeId() == QMetaType::Int && actual.canConvert<int>())
        actual = actual.toInt(); // enums and the like
    QCOMPARE(actual, expected);
}

void TestForm1::pages()
{
    ShowForm();
    QTabWidget* pages = form->ui.Pagecontrol1;
    QStringList texts;
    for (int i = 0; i < pages->count(); ++i)
        texts << pages->tabText(i);
    QCOMPARE(texts, (QStringList{"Edit", "Julia", "Images", "View", "Back", "Other"}));
    for (int i = 0; i < pages->count(); ++i)
        QCOMPARE(pages->isTabVisible(i), texts[i] != "Julia");
    QCOMPARE(pages->tabText(pages->currentIndex()), QString("Images"));
    QVERIFY(form->findChild<QPushButton*>("Button2")->isVisible());
}

void TestForm1::upDownsStepByOneWithoutWrapping()
{
    const auto boxes = form->findChildren<QSpinBox*>();
    // The window's seven up-downs, and the timeline dock's frames a second,
    // which steps the same way.
    const auto inWindow = std::count_if(boxes.begin(), boxes.end(), [this](QSpinBox* box) {
        return !form->ui.TimelineDock->isAncestorOf(box);
    });
    QCOMPARE(inWindow, 7);
    for (QSpinBox* box : boxes) {
        QCOMPARE(box->singleStep(), 1);
        QVERIFY(!box->wrapping());
        box->setValue(box->maximum());
        box->stepUp();
        QCOMPARE(box->value(), box->maximum());
    }
}

void TestForm1::modelAfterGLInit()
{
    // As the program does: the splash first, its picture drawn before the
    // panel's GL init. It must not draw from the program's generator.
    form->ShowSplash();
    ShowForm();
    const Model& m = form->model;
    QCOMPARE(m.nframes, 4);
    // Two draws in the GL set-up, then three rotation speeds.
    QCOMPARE(m.frames[1].vrot, 6.4);
    QCOMPARE(m.frames[2].vrot, -5.4);
    QCOMPARE(m.frames[3].vrot, -4.1);
    Generator fiveDraws;
    for (int i = 0; i < 5; ++i)
        fiveDraws.Random(1);
    QCOMPARE(form->generator.seed, fiveDraws.seed);
    // The start set is drawn at once, behind the splash: the scene is
    // built, and the picture holds light.
    QVERIFY(!m.changed);
    form->ui.GLPanel1->MakeCurrent();
    const std::vector<unsigned char> picture = GrabPicture(form->ui.GLPanel1->PictureSize());
    QVERIFY(std::any_of(picture.begin(), picture.end(), [](unsigned char c) { return c > 0; }));
    QCOMPARE(form->ui.cbfractstyle->currentIndex(), 0);
    QCOMPARE(form->ui.labfps->text(), QString("Fps: "));
}

// ---- Animation ------------------------------------------------------------------

void TestForm1::animateSwitchesTheTimer()
{
    ShowForm();
    QVERIFY(!form->ui.Timer1->isActive());
    QTest::mouseClick(form->ui.cbanimate, Qt::LeftButton);
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
    QTest::mouseClick(form->ui.cbanimate, Qt::LeftButton);
    QVERIFY(!form->ui.Timer1->isActive());
    // A change from code acts as a click.
    form->ui.cbanimate->setChecked(true);
    QVERIFY(form->ui.Timer1->isActive());
    form->ui.cbanimate->setChecked(false);
    QVERIFY(!form->ui.Timer1->isActive());
}

void TestForm1::stepMakesThreeRedraws()
{
    ShowForm();
    CountRedraws();
    QTest::mouseClick(form->ui.Button4, Qt::LeftButton);
    QCOMPARE(redraws, 3);
    QVERIFY(!form->ui.Timer1->isActive());
    // Also while the animation runs (then the timer adds its own).
    form->ui.cbanimate->setChecked(true);
    form->ui.Timer1->stop();
    QTest::mouseClick(form->ui.Button4, Qt::LeftButton);
    QCOMPARE(redraws, 6);
}

// With "Animate" on and nothing changing, the timer rests once the picture
// stands: its redraws stop (no core kept busy drawing the same picture),
// and a change starts them again. The rotation animation never rests.
void TestForm1::animationRestsOnceThePictureStands()
{
    ShowForm();
    CountRedraws();
    form->ui.cbanimate->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(form->ui.Timer1->interval(), AnimationLoop::kRestingMs, 20000);
    const int settled = redraws;
    QTest::qWait(300);
    QCOMPARE(redraws, settled);
    QVERIFY(form->ui.Timer1->isActive());

    form->ui.butbright->click(); // a change: the animation draws again
    QTRY_VERIFY(redraws > settled + 10);
    QTRY_COMPARE_WITH_TIMEOUT(form->ui.Timer1->interval(), AnimationLoop::kRestingMs, 20000);

    // A key in any control wakes it too ("White:" here, which no redraw of
    // this method reads): no control's change waits behind a resting timer.
    const int rested = redraws;
    QTest::keyClick(form->ui.udnpixw, Qt::Key_Up);
    QTRY_VERIFY(redraws > rested + 5);
    QTRY_COMPARE_WITH_TIMEOUT(form->ui.Timer1->interval(), AnimationLoop::kRestingMs, 20000);

    form->ui.cbRotate->setChecked(true); // the default set's frames have speeds of their own...
    const int turning = redraws;
    QTRY_VERIFY(redraws > turning + 20);
    QCOMPARE(form->ui.Timer1->interval(), 1); // ...at every redraw: never still
}

// A tick makes three redraws while they fit in its frame budget, at least
// one; once the animation is off there are no more.
void TestForm1::timerTickMakesUpToThreeRedraws()
{
    ShowForm();
    CountRedraws();
    int ticks = 0;
    connect(form->ui.Timer1, &QTimer::timeout, form.get(), [&] { ++ticks; });
    form->ui.cbanimate->setChecked(true);
    QTRY_VERIFY(redraws >= 6);
    form->ui.cbanimate->setChecked(false);
    QVERIFY(ticks >= 1);
    QVERIFY2(redraws >= ticks && redraws <= 3 * ticks, qPrintable(QStringLiteral("%1 redraws in %2 ticks").arg(redraws).arg(ticks)));
    const int stopped = redraws;
    QTest::qWait(30);
    QCOMPARE(redraws, stopped);
}

// A redraw slower than the tick's whole budget (as with a thousand maps on
// a slow machine, here made slow on purpose): a click that arrives while one
// is under way is handled as soon as it ends, not after two more.
void TestForm1::clickIsHandledWithinOneSlowRedraw()
{
    ShowForm();
    CountRedraws();
    int clickedAt = -1;
    int handledAt = -1;
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    form->ui.GLPanel1->OnRedraw = [&, dispatch] {
        dispatch();
        QThread::msleep(40);
        if (redraws == 4) {
            // The user clicks "Animate" off while this redraw runs.
            QCheckBox* box = form->ui.cbanimate;
            const QPointF at = box->rect().center();
            const QPointF global = box->mapToGlobal(at);
            QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier));
            clickedAt = redraws;
        }
    };
    connect(form->ui.cbanimate, &QCheckBox::toggled, form.get(), [&](bool on) {
        if (!on)
            handledAt = redraws;
    });
    form->ui.cbanimate->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(handledAt >= 0, 10000);
    QCOMPARE(clickedAt, 4);
    QCOMPARE(handledAt, clickedAt); // no redraw between the click and its handling
    QVERIFY(!form->ui.Timer1->isActive());
}

void TestForm1::fileMenuStopsTheTimer()
{
    ShowForm();
    form->ui.cbanimate->setChecked(true);
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->ui.File1->menuAction()).center());
    QTRY_VERIFY(form->ui.File1->isVisible());
    QVERIFY(!form->ui.Timer1->isActive());
    QVERIFY(form->ui.cbanimate->isChecked());
    // Closed without a command (Esc): the animation goes on.
    QTest::keyClick(form->ui.File1, Qt::Key_Escape);
    QTRY_VERIFY(!form->ui.File1->isVisible());
    QVERIFY(form->ui.Timer1->isActive());
    // Unchecking and checking again restarts it.
    form->ui.cbanimate->setChecked(false);
    form->ui.cbanimate->setChecked(true);
    QVERIFY(form->ui.Timer1->isActive());
}

void TestForm1::splashDismissal_data()
{
    QTest::addColumn<bool>("onPicture");
    QTest::newRow("OK") << false;
    QTest::newRow("click on the picture") << true;
}

void TestForm1::splashDismissal()
{
    QFETCH(bool, onPicture);
    ShowForm();
    form->ShowSplash();
    Tsplash* splash = form->findChild<Tsplash*>("splash");
    QVERIFY(splash);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash->Image1->pixmap().size(), QSize(296, 296));
    QCOMPARE(splash->BitBtn1->text(), QString("OK"));
    // "OK" lies clear of the line of text under the title.
    QVERIFY(splash->BitBtn1->geometry().bottom() < 296 * 3 / 4 + 296 / 6);

    // The window behind is blocked until the splash is dismissed.
    // Clicked through the window system, as a user clicks.
    const QPoint onStep = form->ui.Button4->mapTo(form.get(), form->ui.Button4->rect().center());
    QSignalSpy steps(form->ui.Button4, &QPushButton::clicked);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, onStep);
    QCOMPARE(steps.count(), 0);

    if (onPicture)
        QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    else
        QTest::mouseClick(splash->BitBtn1, Qt::LeftButton);
    QVERIFY(!splash->isVisible());
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, onStep);
    QCOMPARE(steps.count(), 1);
}

void TestForm1::aboutShowsTheSplashAndStopsAnimation()
{
    ShowForm();
    form->ui.cbanimate->setChecked(true);
    form->ui.About1->trigger();
    QVERIFY(!form->ui.cbanimate->isChecked());
    QVERIFY(!form->ui.Timer1->isActive());
    QVERIFY(form->splash->isVisible());

    // "OK" starts the animation whether or not it ran before.
    QTest::mouseClick(form->splash->BitBtn1, Qt::LeftButton);
    QVERIFY(form->ui.Timer1->isActive());
    form->ui.cbanimate->setChecked(false);
    form->ui.About1->trigger();
    QTest::mouseClick(form->splash->BitBtn1, Qt::LeftButton);
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
}

void TestForm1::fpsLabelAfterTheTenthRedraw()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ShowForm();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form->ui.Button4, Qt::LeftButton);
    QCOMPARE(form->ui.labfps->text(), QString("Fps: "));
    // At least 20 ms since GL init: the rate stays below 500 and in fixed notation.
    QTest::qWait(20);
    form->RedrawSequence(false);
    const QString text = form->ui.labfps->text();
    QLocale::setDefault(saved);
    QVERIFY2(QRegularExpression("^Fps: \\d{1,3},\\d$").match(text).hasMatch(), qPrintable(text));
}

void TestForm1::paintDoesNotStep()
{
    ShowForm();
    CountRedraws();
    const std::uint32_t seed = form->generator.seed;
    form->ui.GLPanel1->repaint();
    form->ui.GLPanel1->grabFramebuffer();
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->update();
    QTest::qWait(20);
    QCOMPARE(redraws, 0);
    QCOMPARE(form->generator.seed, seed);
}

void TestForm1::dispatcherFollowsAlgorithmAndStyle_data()
{
    QTest::addColumn<bool>("walk");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("draws");
    QTest::newRow("image based, linear IFS") << false << 0 << true;
    QTest::newRow("image based, Julia set") << false << 1 << false;
    QTest::newRow("image based, random spectrum") << false << 2 << false;
    QTest::newRow("random walk, any style") << true << 1 << true;
}

void TestForm1::dispatcherFollowsAlgorithmAndStyle()
{
    // Each renderer counts its redraws in the frame rate: ten redraws change
    // the label exactly when a renderer ran in each of them.
    QFETCH(bool, walk);
    QFETCH(int, style);
    QFETCH(bool, draws);
    ShowForm();
    (walk ? form->ui.rbmetrw : form->ui.rbmetib)->setChecked(true);
    form->ui.cbfractstyle->setCurrentIndex(style);
    QTest::qWait(2);
    for (int i = 0; i < 10; ++i)
        form->RedrawSequence(false);
    QCOMPARE(form->ui.labfps->text() != "Fps: ", draws);
}

void TestForm1::errorsAreShownWithTheTimerHeld()
{
    ShowForm();
    form->ui.cbanimate->setChecked(true);
    bool timerDuringMessage = true;
    dialogs->whileOpen = [&] { timerDuringMessage = form->ui.Timer1->isActive(); };
    form->ReportError("Disk full");
    QCOMPARE(dialogs->errors, QStringList{"Disk full"});
    QVERIFY(!timerDuringMessage);
    QVERIFY(form->ui.Timer1->isActive());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
