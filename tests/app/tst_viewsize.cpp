// The picture's size and the growing window: "View size" from the View page
// and the View menu, "Fit window" following the panel once its resizes have
// settled, the restart at a new size, refusals, editing at every size and
// ratio, export at the picture's size, and the remembered preferences. Run
// at device pixel ratios 1 and 2.
#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "app/FrameNumbersPanel.h"
#include "app/TimelinePanel.h"
#include "app/Preferences.h"
#include "app/ViewSizeChoice.h"
#include "app/WalkView.h"
#include "io/PictureExport.h"
#include "render/GrabPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QStatusBar>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QTemporaryDir* ConfigDir()
{
    static QTemporaryDir dir;
    return &dir;
}

} // namespace

class TestViewSize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsAtTheClassicSizeFollowingTheWindow();
    void thePanelIsTheLargestSquareBesideTheControls();
    void docksLeaveThePanelItsSizeAndTheWindowFitsALowScreen();
    void fitWindowRestartsOnceAfterTheResizesSettle();
    void choosingASizeRestartsAtThatSize_data();
    void choosingASizeRestartsAtThatSize();
    void dragMovesByThePointersModelDistance_data();
    void dragMovesByThePointersModelDistance();
    void refusedSizeLeavesEverythingAsItWas();
    void exportWritesThePictureAtItsSize_data();
    void exportWritesThePictureAtItsSize();
    void preferencesKeepViewSizeAndGeometry();

private:
    qreal Ratio() const { return form->ui.GLPanel1->devicePixelRatioF(); }
    int DeviceSide() const { return qRound(form->ui.GLPanel1->width() * Ratio()); }
    void Choose(int value) { QVERIFY(form->ui.viewSize->Select(value)); }
    QAction* MenuAction(int value) const
    {
        for (QAction* a : form->ui.viewSize->menu()->actions())
            if (a->data().toInt() == value)
                return a;
        return nullptr;
    }
    std::vector<unsigned char> PictureBytes()
    {
        form->ui.GLPanel1->MakeCurrent();
        return GrabPicture(form->ui.GLPanel1->PictureSize());
    }
    // One mouse event at the logical panel position `pos`.
    void Mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held)
    {
        TGLPanel* panel = form->ui.GLPanel1;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, panel->mapToGlobal(pos), button, held, {});
        QApplication::sendEvent(panel, &event);
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    int redraws = 0;
};

void TestViewSize::initTestCase()
{
    // The preferences go to a directory of the test's own, never the user's.
    QVERIFY(ConfigDir()->isValid());
    qputenv("XDG_CONFIG_HOME", ConfigDir()->path().toLocal8Bit());
}

void TestViewSize::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
    // Whatever the start-up resizes asked for has settled.
    QTest::qWait(ViewSizeChoice::kSettleMs + 100);
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    form->ui.GLPanel1->OnRedraw = [this, dispatch] {
        ++redraws;
        dispatch();
    };
    redraws = 0;
}

void TestViewSize::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    form.reset();
    dialogs.reset();
}

void TestViewSize::startsAtTheClassicSizeFollowingTheWindow()
{
    QCOMPARE(form->ui.GLPanel1->size(), QSize(512, 512));
    QCOMPARE(form->ui.viewSize->Current(), ViewSizeChoice::kFitWindow);
    // At ratio 1 exactly the classic picture; at ratio 2 one pixel per device pixel.
    QCOMPARE(form->ui.GLPanel1->PictureSize(), qRound(512 * Ratio()));
    QCOMPARE(form->walkView->walk().Resolution(), form->ui.GLPanel1->PictureSize());
    QCOMPARE(form->ui.GLPanel1->PictureRect(), QRectF(0, 0, 512, 512));

    QComboBox* box = form->findChild<QComboBox*>("cbviewsize");
    QVERIFY(box);
    QCOMPARE(form->ui.Pagecontrol1->tabText(form->ui.Pagecontrol1->indexOf(box->parentWidget())), QString("View"));
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, (QStringList{"Fit window", "512 (classic)", "768", "1024", "1536", "2048"}));

    QMenu* view = form->findChild<QMenu*>("View1");
    QVERIFY(view);
    QCOMPARE(view->title(), QString("View"));
    QVERIFY(view->actions().contains(form->ui.viewSize->menu()->menuAction()));
    QStringList captions;
    for (QAction* a : form->ui.viewSize->menu()->actions())
        captions << a->text();
    QCOMPARE(captions, items);
    QVERIFY(MenuAction(ViewSizeChoice::kFitWindow)->isChecked());

    // The window can be resized and maximised.
    QVERIFY(form->minimumSize() != form->maximumSize());
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestViewSize::thePanelIsTheLargestSquareBesideTheControls()
{
    const int controlsWidth = form->ui.Pagecontrol1->width();
    const QSize start = form->size();
    struct Case {
        int dw, dh;
    } cases[] = {{300, 100}, {100, 300}, {-60, 0}};
    for (const Case& c : cases) {
        form->resize(start + QSize(c.dw, c.dh));
        QTRY_COMPARE(form->size(), start + QSize(c.dw, c.dh));
        const int side = form->ui.GLPanel1->width();
        QCOMPARE(form->ui.GLPanel1->height(), side);
        QCOMPARE(form->ui.Pagecontrol1->width(), controlsWidth);
        // Limited by the narrower of the two gains.
        QCOMPARE(side, 512 + std::min(c.dw, c.dh));
    }
}

// "Frame numbers" docked takes the controls' column's empty space, not the
// panel's width; with the timeline shown too the window still fits a
// 1366 x 768 screen's usable height, status bar included.
void TestViewSize::docksLeaveThePanelItsSizeAndTheWindowFitsALowScreen()
{
    form->resize(1300, 950);
    QTRY_COMPARE(form->size(), QSize(1300, 950));
    const int side = form->ui.GLPanel1->width();
    form->ui.FrameNumbersDock->show();
    QTRY_VERIFY(form->ui.frameNumbers->isVisible());
    QTest::qWait(50);
    QVERIFY2(form->ui.GLPanel1->width() >= side * 9 / 10,
             qPrintable(QStringLiteral("%1 -> %2").arg(side).arg(form->ui.GLPanel1->width())));
    // Below the controls, not between them and the panel.
    QVERIFY(form->ui.frameNumbers->mapToGlobal(QPoint()).x() >= form->ui.Pagecontrol1->mapToGlobal(QPoint()).x() - 20);

    form->ui.TimelineDock->show();
    QTRY_VERIFY(form->ui.timelinePanel->isVisible());
    QVERIFY2(form->minimumSizeHint().height() <= 700, qPrintable(QString::number(form->minimumSizeHint().height())));
    form->resize(1366, 700);
    QTRY_COMPARE(form->height(), 700);
    QVERIFY(form->statusBar()->isVisible());
    QVERIFY(form->statusBar()->mapTo(form.get(), QPoint(0, form->statusBar()->height())).y() <= form->height());
}

void TestViewSize::fitWindowRestartsOnceAfterTheResizesSettle()
{
    const int before = form->ui.GLPanel1->PictureSize();
    for (int k = 1; k <= 6; ++k) {
        form->resize(form->size() + QSize(20, 20));
        // Well inside the settle time even on a loaded machine.
        QTest::qWait(20);
    }
    // Still resizing: the picture has kept its size and nothing was redrawn.
    QCOMPARE(form->ui.GLPanel1->PictureSize(), before);
    QCOMPARE(redraws, 0);
    QTRY_COMPARE(form->ui.GLPanel1->PictureSize(), DeviceSide());
    QVERIFY(form->ui.GLPanel1->PictureSize() > before);
    QTest::qWait(2 * ViewSizeChoice::kSettleMs);
    QCOMPARE(redraws, 1);
    QCOMPARE(form->walkView->walk().Resolution(), form->ui.GLPanel1->PictureSize());
    QCOMPARE(form->ui.GLPanel1->PictureRect(), QRectF(QPointF(0, 0), QSizeF(form->ui.GLPanel1->size())));
}

void TestViewSize::choosingASizeRestartsAtThatSize_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("1024 from the View page") << 1024 << false;
    QTest::newRow("768 from the View menu") << 768 << true;
    QTest::newRow("2048 from the View page") << 2048 << false;
    QTest::newRow("512 from the View menu") << 512 << true;
}

void TestViewSize::choosingASizeRestartsAtThatSize()
{
    QFETCH(int, value);
    QFETCH(bool, fromMenu);
    // A picture that is no white: the restart must replace it.
    form->ui.cbshframes->setChecked(false);
    form->ui.Button5->click(); // "Clear": black
    redraws = 0;
    const bool same = value == form->ui.GLPanel1->PictureSize();
    if (fromMenu)
        MenuAction(value)->trigger();
    else
        form->ui.viewSize->comboBox()->setCurrentIndex(int(ViewSizeChoice::Choices().indexOf(value)));
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(form->ui.viewSize->Current(), value);
    QVERIFY(MenuAction(value)->isChecked());
    QCOMPARE(form->ui.viewSize->comboBox()->currentIndex(), int(ViewSizeChoice::Choices().indexOf(value)));
    QCOMPARE(form->ui.GLPanel1->PictureSize(), value);
    QCOMPARE(form->walkView->walk().Resolution(), value);
    if (same)
        return; // the 512 picture at ratio 1: nothing to restart
    QCOMPARE(redraws, 1);
    // One step from white: the default set's attractor is lit, and its
    // copies cover only part of the picture.
    const std::vector<unsigned char> rgb = PictureBytes();
    long long lit = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 0;
    const long long pixels = static_cast<long long>(value) * value;
    QVERIFY2(lit > pixels / 20 && lit < pixels, qPrintable(QString::number(lit)));

    // The picture stays as chosen when the window changes size.
    form->resize(form->size() + QSize(50, 50));
    QTest::qWait(2 * ViewSizeChoice::kSettleMs);
    QCOMPARE(form->ui.GLPanel1->PictureSize(), value);
}

void TestViewSize::dragMovesByThePointersModelDistance_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("grow"); // logical pixels added to the window both ways
    QTest::addColumn<double>("offEdge"); // the press's model distance from map 1's lower edge
    QTest::addColumn<bool>("hits");
    QTest::newRow("fit window") << 0 << 0 << 0.0 << true;
    QTest::newRow("fit window, larger window") << 0 << 200 << 0.0 << true;
    QTest::newRow("1024") << 1024 << 0 << 0.0 << true;
    QTest::newRow("512 centred in a larger panel") << 512 << 300 << 0.0 << true;
    QTest::newRow("2048 reduced") << 2048 << 0 << 0.0 << true;
    QTest::newRow("2048: 0.009 from the edge hits") << 2048 << 0 << 0.009 << true;
    QTest::newRow("2048: 0.011 from the edge misses") << 2048 << 0 << 0.011 << false;
    QTest::newRow("512: 0.011 from the edge misses") << 512 << 0 << 0.011 << false;
}

void TestViewSize::dragMovesByThePointersModelDistance()
{
    QFETCH(int, value);
    QFETCH(int, grow);
    QFETCH(double, offEdge);
    QFETCH(bool, hits);
    if (grow > 0) {
        form->resize(form->size() + QSize(grow, grow));
        QTest::qWait(2 * ViewSizeChoice::kSettleMs);
    }
    Choose(value);
    QTRY_COMPARE(form->ui.GLPanel1->PictureSize(), value ? value : DeviceSide());

    // Where the picture must be shown, centred: at a ratio of 2 twice its
    // size when that fits, else pixel for pixel when it fits, else reduced
    // to the panel.
    const qreal ratio = Ratio();
    const qreal panel = form->ui.GLPanel1->width();
    const int picture = form->ui.GLPanel1->PictureSize();
    const qreal room = qRound(panel * ratio);
    const int zoom = std::max(1, int(ratio));
    const qreal side = (zoom * picture <= room ? zoom * picture : std::min<qreal>(picture, room)) / ratio;
    const QPointF corner((panel - side) / 2, (form->ui.GLPanel1->height() - side) / 2);
    const auto at = [&](double x, double y) { return corner + QPointF(x * side, (1.0 - y) * side); };

    // The base frame and map 1 of the editing tests, lying apart.
    Model& m = form->model;
    m.nframes = 2;
    m.frames[0].trans.m = Matrix{{{0.34, 0.0, 0.5}, {0.0, 0.34, 0.5}, {0.0, 0.0, 1.0}}};
    m.frames[1].trans.m = Matrix{{{0.2, 0.0, 0.2}, {0.0, 0.2, 0.2}, {0.0, 0.0, 1.0}}};
    for (int i = 0; i < 2; ++i)
        m.frames[i].selected = false;
    DeriveMaps(m);
    ComputeAttractorPoint(m);
    MarkChanged(m);

    const QPointF from = at(0.3, 0.2 - offEdge);
    const QPointF to = at(0.3 + 0.05, 0.2 - offEdge + 0.1);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);

    const Matrix& moved = m.frames[1].trans.m;
    const Matrix& base = m.frames[0].trans.m;
    if (hits) {
        QVERIFY2(std::fabs(moved[0][2] - 0.25) < 1e-9, qPrintable(QString::number(moved[0][2], 'g', 17)));
        QVERIFY2(std::fabs(moved[1][2] - 0.3) < 1e-9, qPrintable(QString::number(moved[1][2], 'g', 17)));
        QCOMPARE(base[0][2], 0.5);
    } else {
        // A press on nothing drags the whole picture by the same distance.
        QVERIFY(std::fabs(base[0][2] - 0.55) < 1e-9);
        QVERIFY(std::fabs(moved[0][2] - 0.25) < 1e-9);
    }
    QCOMPARE(moved[0][0], 0.2);
}

void TestViewSize::refusedSizeLeavesEverythingAsItWas()
{
    form->ui.GLPanel1->SetPictureSizeCap(1024);
    Choose(1024);
    QCOMPARE(form->ui.GLPanel1->PictureSize(), 1024);
    form->ui.Button4->click(); // a step: the picture is no restart's
    const std::vector<unsigned char> picture = PictureBytes();
    const Model before = form->model;
    const auto sameFrames = [&] {
        if (form->model.nframes != before.nframes)
            return false;
        for (int i = 0; i < before.nframes; ++i)
            if (form->model.frames[i].trans.m != before.frames[i].trans.m ||
                form->model.frames[i].col != before.frames[i].col)
                return false;
        return true;
    };
    redraws = 0;

    for (QAction* refusedBy : {(QAction*)nullptr, MenuAction(1536)}) {
        if (refusedBy)
            refusedBy->trigger();
        else
            form->ui.viewSize->comboBox()->setCurrentIndex(int(ViewSizeChoice::Choices().indexOf(2048)));
        QCOMPARE(dialogs->errors.size(), refusedBy ? 2 : 1);
        QVERIFY2(dialogs->errors.last().contains(refusedBy ? "1536" : "2048"), qPrintable(dialogs->errors.last()));
        QCOMPARE(form->ui.viewSize->Current(), 1024);
        QCOMPARE(form->ui.viewSize->comboBox()->currentText(), QString("1024"));
        QVERIFY(MenuAction(1024)->isChecked());
        QCOMPARE(form->ui.GLPanel1->PictureSize(), 1024);
        QCOMPARE(form->walkView->walk().Resolution(), 1024);
        QCOMPARE(redraws, 0);
        QVERIFY(PictureBytes() == picture);
        QVERIFY(sameFrames());
    }
}

void TestViewSize::exportWritesThePictureAtItsSize_data()
{
    QTest::addColumn<bool>("animation");
    QTest::newRow("Save image") << false;
    QTest::newRow("Save animation") << true;
}

void TestViewSize::exportWritesThePictureAtItsSize()
{
    QFETCH(bool, animation);
    QTemporaryDir dir;
    Choose(1536);
    QCOMPARE(form->ui.GLPanel1->PictureSize(), 1536);
    const QImage shown = PictureFromReadBack(PictureBytes(), 1536);
    dialogs->saveAnswers << dir.filePath("picture.png");
    if (animation) {
        form->ui.ud_nframe->setValue(2);
        form->ui.Button9->click();
    } else {
        form->ui.butsave->click();
    }
    QVERIFY(dialogs->errors.isEmpty());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), animation ? 2 : 1);
    for (const QString& name : files) {
        const QImage written(dir.filePath(name));
        QCOMPARE(written.size(), QSize(1536, 1536));
        if (name == files.first())
            QCOMPARE(written.convertToFormat(shown.format()), shown);
    }
}

void TestViewSize::preferencesKeepViewSizeAndGeometry()
{
    Choose(768);
    form->resize(form->size() + QSize(120, 80));
    QTRY_COMPARE(form->ui.GLPanel1->width(), 512 + 80);
    const QSize size = form->size();
    Preferences().Save(*form);

    TForm1 next(*dialogs);
    QCOMPARE(next.ui.viewSize->Current(), ViewSizeChoice::kFitWindow);
    Preferences().Restore(next);
    QCOMPARE(next.ui.viewSize->Current(), 768);
    QCOMPARE(next.size(), size);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QTRY_VERIFY(next.ui.GLPanel1->HasContext());
    QCOMPARE(next.ui.GLPanel1->PictureSize(), 768);
    QVERIFY(dialogs->errors.isEmpty());
}

QTEST_MAIN(TestViewSize)
#include "tst_viewsize.moc"
