// The random walk and the display styles driven through the main window: a
// fresh walk at every redraw with its two labels, the "Total:" and "White:"
// settings, the same first picture in every run, the style list with its
// projections, the two Julia controls, and the image-based commands after a
// walk.

// The system GL headers with their prototypes come first: Qt's headers
// include GL/gl.h without them.
#include "render/GL.h"

#include "ScriptedDialogs.h"
#include "app/Form1.h"
#include "app/WalkLookPanel.h"
#include "app/WalkRunner.h"
#include "app/WalkView.h"
#include "model/RandomWalk.h"
#include "render/GrabPicture.h"
#include "render/WalkPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = TGLPanel::kPictureSize;
using Picture = std::vector<unsigned char>; // RGB, row 0 at the bottom

// What one walk of the window should give: the same walk run outside it.
struct Reference {
    long long points = 0;
    std::uint32_t max = 0;
    Picture pixels;
};

Reference Walk(RandomWalk& walk, Model& model, Generator& gen, int totiter, int white, bool eqweights)
{
    model.eqweights = eqweights;
    Reference r;
    r.points = walk.Run(model, gen, 100000LL * totiter);
    r.max = walk.ToGrey(white);
    r.pixels.assign(walk.Pixels().begin(), walk.Pixels().end());
    return r;
}

// The number of pixels where two pictures differ, over the square of pixels
// [x0, x0 + n) x [y0, y0 + n) of `a` and the same square moved by (dx, dy) in `b`.
int Differences(const Picture& a, int x0, int y0, const Picture& b, int dx, int dy, int n)
{
    int wrong = 0;
    for (int y = y0; y < y0 + n; ++y) {
        for (int x = x0; x < x0 + n; ++x) {
            const std::size_t i = 3 * (std::size_t(y) * kSize + x);
            const std::size_t j = 3 * (std::size_t(y + dy) * kSize + x + dx);
            if (a[i] != b[j] || a[i + 1] != b[j + 1] || a[i + 2] != b[j + 2])
                ++wrong;
        }
    }
    return wrong;
}

std::array<float, 16> ProjectionMatrix()
{
    std::array<float, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

// Column-major, as GL returns it: the two diagonal scales and the offsets.
std::array<float, 16> Projection(float scale, float offset)
{
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, offset, offset, 0, 1};
}

} // namespace

class TestForm1Walk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstWalkIsTheSameInEveryRun();
    void everyRedrawShowsAFreshWalk();
    void totalAndWhite_data();
    void totalAndWhite();
    void weightModeIsReadAtEveryWalk();
    void longWalkRunsOnTheWorker();
    void cancelledWalkChangesNothing();
    void outlinesFollowEditsWhileTheWorkerWalks();
    void finishedWalkStaysUntilSomethingChanges();
    void unitOfTotal_data();
    void unitOfTotal();

    void styleChange_data();
    void styleChange();
    void juliaControls();
    void seedCircleAfterAWalk();
    void walkLookFromThePanelUndoAndFiles();

private:
    void ShowForm();
    void ChooseRandomWalk();
    void CountRedraws();
    Picture Grab();
    // The picture the walk should show: `pixels` with the window's outlines
    // on top, drawn in the window's own context (replacing the panel's picture).
    Picture WithOutlines(const Picture& pixels);

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    int redraws = 0;
};

void TestForm1Walk::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    redraws = 0;
}

void TestForm1Walk::cleanup()
{
    QVERIFY(dialogs->unanswered.isEmpty());
    QVERIFY(dialogs->errors.isEmpty());
    form.reset();
    dialogs.reset();
}

void TestForm1Walk::ShowForm()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
}

// As a user does it: the "Other" page, then the radio button. Nothing is
// drawn until the next redraw.
void TestForm1Walk::ChooseRandomWalk()
{
    for (int i = 0; i < form->ui.Pagecontrol1->count(); ++i) {
        if (form->ui.Pagecontrol1->tabText(i) == QLatin1String("Other"))
            form->ui.Pagecontrol1->setCurrentIndex(i);
    }
    QVERIFY(form->ui.rbmetrw->isVisible());
    QTest::mouseClick(form->ui.rbmetrw, Qt::LeftButton, {}, QPoint(5, form->ui.rbmetrw->height() / 2));
    QVERIFY(form->ui.rbmetrw->isChecked());
}

void TestForm1Walk::CountRedraws()
{
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    form->ui.GLPanel1->OnRedraw = [this, dispatch] {
        ++redraws;
        dispatch();
    };
}

Picture TestForm1Walk::Grab()
{
    form->ui.GLPanel1->MakeCurrent();
    return GrabPicture(kSize);
}

Picture TestForm1Walk::WithOutlines(const Picture& pixels)
{
    form->ui.GLPanel1->MakeCurrent();
    DrawWalkPicture(form->model, pixels, kSize);
    return Grab();
}

// ---- The walk -----------------------------------------------------------------------

// From program start the generator has made its five start-up draws (two for
// the GL state, three for the default set's rotation speeds), so the first
// walk is the same in every run.
void TestForm1Walk::firstWalkIsTheSameInEveryRun()
{
    Generator gen;
    gen.Random(10000);
    gen.Random(10000);
    Model model;
    InitDefaultSet(model, gen);
    RandomWalk walk;
    const Reference expected = Walk(walk, model, gen, 10, 100, false);
    QVERIFY(expected.max > 0);

    std::vector<Picture> runs;
    for (int run = 0; run < 2; ++run) {
        if (run > 0) { // the program started again
            form.reset();
            form = std::make_unique<TForm1>(*dialogs);
        }
        ShowForm();
        ChooseRandomWalk();
        form->RedrawSequence(false);
        QCOMPARE(form->generator.seed, gen.seed);
        QCOMPARE(form->ui.labniter->text(), QStringLiteral("#points: 1000000"));
        QCOMPARE(form->ui.labmx->text(), QStringLiteral("Max #/pix = %1").arg(expected.max));
        runs.push_back(Grab());
        QCOMPARE(Differences(runs.back(), 0, 0, WithOutlines(expected.pixels), 0, 0, kSize), 0);
        // Nothing about the model is marked changed by a walk.
        form->model.changed = false;
        form->RedrawSequence(false);
        QVERIFY(!form->model.changed);

        // IFS_PICTURE_DIR=dir keeps the first walk's picture for a look.
        const QString dir = qEnvironmentVariable("IFS_PICTURE_DIR");
        if (run == 0 && !dir.isEmpty()) {
            QImage image(runs.back().data(), kSize, kSize, 3 * kSize, QImage::Format_RGB888);
            QVERIFY(image.mirrored().save(dir + "/panel-walk.png"));
        }
    }
    QCOMPARE(Differences(runs[0], 0, 0, runs[1], 0, 0, kSize), 0);
}

// Each redraw walks again from scratch with the generator where the last walk
// left it: "Step" makes three walks, the last one is shown.
void TestForm1Walk::everyRedrawShowsAFreshWalk()
{
    ShowForm();
    form->ui.cbshframes->setChecked(false); // an image-based redraw: no draw from the generator
    ChooseRandomWalk();
    Generator gen = form->generator;
    Model model = form->model;
    RandomWalk walk;

    form->RedrawSequence(false);
    const Picture first = Grab();
    const Reference one = Walk(walk, model, gen, 10, 100, false);
    QCOMPARE(Differences(first, 0, 0, one.pixels, 0, 0, kSize), 0);

    CountRedraws();
    form->ui.Button4->click();
    QCOMPARE(redraws, 3);
    Reference three;
    for (int i = 0; i < 3; ++i)
        three = Walk(walk, model, gen, 10, 100, false);
    QCOMPARE(form->generator.seed, gen.seed);
    const Picture last = Grab();
    QCOMPARE(Differences(last, 0, 0, three.pixels, 0, 0, kSize), 0);
    QVERIFY(Differences(last, 0, 0, first, 0, 0, kSize) > 0); // another sample
    QCOMPARE(form->ui.labmx->text(), QStringLiteral("Max #/pix = %1").arg(three.max));
}

// "Total:" in units of 100,000 points (0 makes one step, which counts
// nothing), "White:" the count that shows white; both read at each walk.
void TestForm1Walk::totalAndWhite_data()
{
    QTest::addColumn<int>("totiter");
    QTest::addColumn<int>("white");
    QTest::addColumn<QString>("points");

    QTest::newRow("defaults") << 10 << 100 << "#points: 1000000";
    QTest::newRow("Total 0: one step") << 0 << 100 << "#points: 1";
    QTest::newRow("Total 1, White 1") << 1 << 1 << "#points: 100000";
    QTest::newRow("Total 3, White 1000") << 3 << 1000 << "#points: 300000";
}

void TestForm1Walk::totalAndWhite()
{
    QFETCH(int, totiter);
    QFETCH(int, white);
    QFETCH(QString, points);
    ShowForm();
    form->ui.cbshframes->setChecked(false);
    ChooseRandomWalk();
    form->ui.udtotiter->setValue(totiter);
    form->ui.udnpixw->setValue(white);
    Generator gen = form->generator;
    Model model = form->model;
    RandomWalk walk;
    const Reference expected = Walk(walk, model, gen, totiter, white, false);

    form->RedrawSequence(false);
    QCOMPARE(form->ui.labniter->text(), points);
    QCOMPARE(form->ui.labmx->text(), QStringLiteral("Max #/pix = %1").arg(expected.max));
    QCOMPARE(Differences(Grab(), 0, 0, expected.pixels, 0, 0, kSize), 0);
    if (totiter == 0) {
        QCOMPARE(expected.max, 0u);
        QCOMPARE(Differences(Grab(), 0, 0, Picture(3 * kSize * kSize, 0), 0, 0, kSize), 0);
    }
}

// "weights / frame" makes the maps equally likely from the next walk on.
void TestForm1Walk::weightModeIsReadAtEveryWalk()
{
    ShowForm();
    ChooseRandomWalk();
    auto& f = form->model.frames;
    f[1].trans.m[0][0] *= 0.5; // a narrower map: "density" chooses it less often
    DeriveMaps(form->model);
    form->RedrawSequence(false);
    QVERIFY(!form->model.eqweights);
    QVERIFY(f[1].prob < f[2].prob);
    form->ui.rbeqweight->setChecked(true);
    form->RedrawSequence(false);
    QVERIFY(form->model.eqweights);
    QCOMPARE(f[1].prob, f[2].prob);
    QCOMPARE(f[3].prob, 1.5);
}

// ---- Display styles ---------------------------------------------------------------------

// The style list's change: the projection, one redraw, and where each method
// draws. The walk's picture starts at the projection's origin; the image-based
// method draws only in style 0.
void TestForm1Walk::styleChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("style");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("offset");
    QTest::addColumn<bool>("imageDraws");

    QTest::newRow("Julia set") << 0 << 1 << 0.5f << 0.0f << false;
    QTest::newRow("Random spectrum") << 0 << 2 << 2.0f << -1.0f << false;
    QTest::newRow("Random spectrum after Julia set") << 1 << 2 << 2.0f << -1.0f << false;
    QTest::newRow("Linear IFS after Julia set") << 1 << 0 << 2.0f << -1.0f << true;
}

void TestForm1Walk::styleChange()
{
    QFETCH(int, from);
    QFETCH(int, style);
    QFETCH(float, scale);
    QFETCH(float, offset);
    QFETCH(bool, imageDraws);
    ShowForm();
    form->ui.cbshframes->setChecked(false);
    form->ui.cbfractstyle->setCurrentIndex(from);

    // With the random walk.
    ChooseRandomWalk();
    Generator gen = form->generator;
    Model model = form->model;
    RandomWalk walk;
    const Reference expected = Walk(walk, model, gen, 10, 100, false);
    form->ui.butrefill->click(); // white behind
    CountRedraws();
    form->model.changed = false;
    form->ui.cbfractstyle->setCurrentIndex(style);
    QCOMPARE(redraws, 1);
    QVERIFY(form->model.changed);
    form->ui.GLPanel1->MakeCurrent();
    QCOMPARE(ProjectionMatrix(), Projection(scale, offset));
    const Picture shown = Grab();
    const int h = kSize / 2;
    if (style == 1) {
        // The lower-left quarter on the upper-right quarter, the rest clipped.
        QCOMPARE(Differences(expected.pixels, 0, 0, shown, h, h, h), 0);
        QCOMPARE(Differences(shown, 0, 0, Picture(3 * kSize * kSize, 255), 0, 0, h), 0);
    } else {
        QCOMPARE(Differences(shown, 0, 0, expected.pixels, 0, 0, kSize), 0);
    }
    // Setting the style it has already runs nothing.
    form->ui.cbfractstyle->setCurrentIndex(style);
    QCOMPARE(redraws, 1);

    // With the image-based method.
    form->ui.rbmetib->setChecked(true);
    form->ui.butrefill->click();
    form->ui.Button4->click();
    const bool drawn = Differences(Grab(), 0, 0, Picture(3 * kSize * kSize, 255), 0, 0, kSize) > 0;
    QCOMPARE(drawn, imageDraws);
}

// The two controls of the hidden "Julia" page set the model's values and
// redraw; the mesh size is the value the up-down shows after the change.
void TestForm1Walk::juliaControls()
{
    ShowForm();
    CountRedraws();
    QCOMPARE(form->model.meshsize, 51); // the default set's, not the up-down's 20
    form->ui.udmesh->setValue(30);
    QCOMPARE(form->model.meshsize, 30);
    QCOMPARE(redraws, 1);
    form->ui.udmesh->stepDown();
    QCOMPARE(form->ui.udmesh->value(), 29);
    QCOMPARE(form->model.meshsize, 29);
    form->ui.udmesh->setValue(29);
    QCOMPARE(redraws, 2);
    form->ui.udmesh->setValue(500); // limited to the range
    QCOMPARE(form->model.meshsize, 100);

    redraws = 0;
    form->ui.cbwarpmesh->setChecked(false);
    QVERIFY(!form->model.warpmesh);
    form->ui.cbwarpmesh->setChecked(true);
    QVERIFY(form->model.warpmesh);
    QCOMPARE(redraws, 2);
}

// A walk leaves the GL state as the image-based scene does: the seed circle
// drawn after it is white, and the iteration goes on from it.
void TestForm1Walk::seedCircleAfterAWalk()
{
    ShowForm();
    form->ui.Button4->click(); // the iteration texture now holds a picture
    ChooseRandomWalk();
    form->ui.Button4->click();
    form->ui.rbmetib->setChecked(true);
    form->ui.butSeed->click();
    const Picture seeded = Grab();
    const auto at = [&seeded](double x, double y) {
        const std::size_t i = 3 * (std::size_t(y * kSize) * kSize + std::size_t(x * kSize));
        return qRgb(seeded[i], seeded[i + 1], seeded[i + 2]);
    };
    QCOMPARE(at(form->model.fixpoint.x, form->model.fixpoint.y), qRgb(255, 255, 255));
    QCOMPARE(at(0.02, 0.98), qRgb(0, 0, 0));
}

// ---- Walks on the worker ------------------------------------------------------

// A walk expected to take long runs on the worker: the redraw returns at
// once with the picture and the generator untouched and the progress bar up;
// when it is done the window presents exactly the walk the foreground would
// have made, and the generator is where that walk leaves it.
void TestForm1Walk::longWalkRunsOnTheWorker()
{
    ShowForm();
    form->ui.cbshframes->setChecked(false);
    ChooseRandomWalk();
    form->ui.udtotiter->setValue(40); // 4,000,000 points: beyond what always runs at once
    form->RedrawSequence(false);
    QTRY_VERIFY(!form->walkView->Runner().Running());
    const Picture before = Grab();
    Generator gen = form->generator;
    Model model = form->model;
    RandomWalk walk;
    const Reference expected = Walk(walk, model, gen, 40, 100, false);

    form->walkView->Runner().SetSecondsPerPoint(1.0);
    const std::uint32_t seed = form->generator.seed;
    form->RedrawSequence(false);
    QVERIFY(form->walkView->Runner().Running());
    QVERIFY(form->ui.walkProgress->isVisible());
    QCOMPARE(form->generator.seed, seed);
    QCOMPARE(Differences(Grab(), 0, 0, before, 0, 0, kSize), 0);
    // The timer's redraws wait for the walk instead of starting another.
    form->Timer1Timer();
    QTRY_VERIFY_WITH_TIMEOUT(!form->walkView->Runner().Running(), 60000);
    QTRY_COMPARE(form->generator.seed, gen.seed);
    QVERIFY(!form->ui.walkProgress->isVisible());
    QCOMPARE(form->ui.labniter->text(), QStringLiteral("#points: 4000000"));
    QCOMPARE(form->ui.labmx->text(), QStringLiteral("Max #/pix = %1").arg(expected.max));
    QCOMPARE(Differences(Grab(), 0, 0, expected.pixels, 0, 0, kSize), 0);
}

// While a walk runs on the worker, a redraw shows the last walk's picture
// with the outlines as the set stands now: a frame moved meanwhile is drawn
// where it is at once, not where it was when the walk started.
void TestForm1Walk::outlinesFollowEditsWhileTheWorkerWalks()
{
    ShowForm();
    ChooseRandomWalk();
    form->RedrawSequence(false); // a short walk, shown
    form->ui.cbtotunit->setCurrentIndex(2);
    form->ui.udtotiter->setValue(1000); // 10^10 points: far longer than the test
    const Model model = form->model;
    form->walkView->Runner().SetSecondsPerPoint(1.0);
    form->RedrawSequence(false);
    QVERIFY(form->walkView->Runner().Running());
    const Picture before = Grab();

    form->model.frames[1].trans.m[0][2] += 0.05; // frame 1 moved: its outline moves with it
    DeriveMaps(form->model);
    form->RedrawSequence(true);
    QVERIFY(form->walkView->Runner().Running());
    QVERIFY(Differences(Grab(), 0, 0, before, 0, 0, kSize) > 0);

    form->model = model; // moved back: the same picture as before, pixel for pixel
    form->RedrawSequence(true);
    QCOMPARE(Differences(Grab(), 0, 0, before, 0, 0, kSize), 0);
    form->walkView->Runner().Cancel();
}

// Esc stops a walk on the worker: the model, the generator, the labels and
// the picture stay as they were, and the animation does not start it again.
// An edit meanwhile starts it over.
void TestForm1Walk::cancelledWalkChangesNothing()
{
    ShowForm();
    ChooseRandomWalk();
    form->ui.cbtotunit->setCurrentIndex(2);
    form->ui.udtotiter->setValue(1000); // 10^10 points: far longer than the test
    const Picture before = Grab();
    const QString label = form->ui.labniter->text();
    const Model model = form->model;
    const std::uint32_t seed = form->generator.seed;
    form->walkView->Runner().SetSecondsPerPoint(1.0);
    form->RedrawSequence(false);
    QVERIFY(form->walkView->Runner().Running());

    form->model.frames[1].trans.m[0][2] += 0.01; // an edit: a different walk
    DeriveMaps(form->model);
    form->RedrawSequence(true);
    QVERIFY(form->walkView->Runner().Running());
    form->model = model; // the edit undone: the first walk again
    form->RedrawSequence(false);
    QVERIFY(form->walkView->Runner().Running());

    // Esc is the window's shortcut: it reaches the walk while the window is active.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(!form->walkView->Runner().Running());
    QVERIFY(!form->ui.walkProgress->isVisible());
    QCOMPARE(form->generator.seed, seed);
    QCOMPARE(form->ui.labniter->text(), label);
    QCOMPARE(Differences(Grab(), 0, 0, before, 0, 0, kSize), 0);
    for (int k = 1; k < model.nframes; ++k)
        QCOMPARE(form->model.frames[k].prob, model.frames[k].prob);

    // The animation's next redraw leaves the stopped walk alone; Step starts it again.
    form->Timer1Timer();
    QVERIFY(!form->walkView->Runner().Running());
    QCOMPARE(form->generator.seed, seed);
    form->Button4Click();
    QVERIFY(form->walkView->Runner().Running());
}

// A long walk finished on the worker stays shown while the animation runs
// and nothing changes: the timer's redraws neither start it again nor move
// the generator. "Step" or an edit starts exactly one new walk.
void TestForm1Walk::finishedWalkStaysUntilSomethingChanges()
{
    ShowForm();
    ChooseRandomWalk();
    form->ui.udtotiter->setValue(40);
    const std::uint32_t start = form->generator.seed;
    form->walkView->Runner().SetSecondsPerPoint(1.0);
    form->RedrawSequence(false);
    QVERIFY(form->walkView->Runner().Running());
    QTRY_VERIFY_WITH_TIMEOUT(form->generator.seed != start, 60000); // presented
    const std::uint32_t seed = form->generator.seed;
    const Picture shown = Grab();

    for (int i = 0; i < 5; ++i) {
        form->walkView->Runner().SetSecondsPerPoint(1.0);
        form->Timer1Timer();
        QVERIFY(!form->walkView->Runner().Running());
    }
    QCOMPARE(form->generator.seed, seed);
    QCOMPARE(form->ui.labniter->text(), QStringLiteral("#points: 4000000"));
    QCOMPARE(Differences(Grab(), 0, 0, shown, 0, 0, kSize), 0);

    form->walkView->Runner().SetSecondsPerPoint(1.0);
    form->Button4Click();
    QVERIFY(form->walkView->Runner().Running());
    QTRY_VERIFY_WITH_TIMEOUT(form->generator.seed != seed, 60000);
    const std::uint32_t afterStep = form->generator.seed;
    form->walkView->Runner().SetSecondsPerPoint(1.0);
    form->Timer1Timer();
    QVERIFY(!form->walkView->Runner().Running());

    form->model.frames[1].trans.m[0][2] += 0.01; // an edit: a different walk
    DeriveMaps(form->model);
    form->RedrawSequence(true);
    QVERIFY(form->walkView->Runner().Running());
    QTRY_VERIFY_WITH_TIMEOUT(form->generator.seed != afterStep, 60000);
}

// "Total:" counts in units of 100,000 points unless a larger unit is chosen.
void TestForm1Walk::unitOfTotal_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<long long>("points");
    QTest::newRow("classic") << 0 << "* 100,000 points" << 300000LL;
    QTest::newRow("millions") << 1 << "* 1,000,000 points" << 3000000LL;
    QTest::newRow("ten millions") << 2 << "* 10,000,000 points" << 30000000LL;
}

void TestForm1Walk::unitOfTotal()
{
    QFETCH(int, unit);
    QFETCH(QString, caption);
    QFETCH(long long, points);
    QCOMPARE(form->ui.cbtotunit->currentIndex(), 0);
    form->ui.cbtotunit->setCurrentIndex(unit);
    form->ui.udtotiter->setValue(3);
    QCOMPARE(form->ui.Label16->text(), caption);
    QCOMPARE(form->walkView->WalkPoints(), points);
}

// The look panel beside "Total:" and "White:": a change walks again in the
// new look (the same walk the model gives in that look), is one undo step,
// and set-up files carry it; a file without its lines is the classic look.
void TestForm1Walk::walkLookFromThePanelUndoAndFiles()
{
    ShowForm();
    form->ui.cbshframes->setChecked(false);
    ChooseRandomWalk();
    form->RedrawSequence(false);
    const Picture grey = Grab();
    auto* colour = form->findChild<QComboBox*>(QStringLiteral("cbwalkcolour"));
    auto* tone = form->findChild<QComboBox*>(QStringLiteral("cbwalktone"));
    auto* gamma = form->findChild<QDoubleSpinBox*>(QStringLiteral("edwalkgamma"));
    auto* supersample = form->findChild<QComboBox*>(QStringLiteral("cbsupersample"));
    QVERIFY(colour && tone && gamma && supersample);
    // Every box of the row is named by a label (its buddy, for the mnemonic).
    for (QWidget* box : std::initializer_list<QWidget*>{colour, gamma, supersample}) {
        const QList<QLabel*> labels = form->findChildren<QLabel*>();
        QVERIFY2(std::any_of(labels.begin(), labels.end(), [box](QLabel* l) { return l->buddy() == box; }),
                 qPrintable(box->objectName()));
    }
    QVERIFY(colour->isVisible());
    QCOMPARE(colour->currentText(), QStringLiteral("Grey"));

    // Maps in three colours, so frame colours show.
    for (int k = 1; k < 4; ++k)
        form->model.frames[k].col = RGB{k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, k == 3 ? 1.0 : 0.0};
    Generator gen = form->generator;
    Model model = form->model;
    colour->setCurrentIndex(1);
    QCOMPARE(form->model.walklook.colour, WalkColour::Frames);
    WalkLook look;
    look.colour = WalkColour::Frames;
    RandomWalk walk;
    walk.SetLook(look);
    model.eqweights = false;
    walk.Run(model, gen, 1000000);
    QCOMPARE(form->ui.labmx->text(), QStringLiteral("Max #/pix = %1").arg(walk.ToPicture(100)));
    const Picture shown = Grab();
    QCOMPARE(Differences(shown, 0, 0, Picture(walk.Pixels().begin(), walk.Pixels().end()), 0, 0, kSize), 0);
    QVERIFY(Differences(shown, 0, 0, grey, 0, 0, kSize) > 0);

    tone->setCurrentIndex(1);
    gamma->setValue(2.5);
    supersample->setCurrentIndex(1);
    look.tone = WalkTone::Logarithmic;
    look.gamma = 2.5;
    look.supersample = 2;
    QCOMPARE(form->model.walklook, look);

    // Undo takes the changes back, the panel shows what the model holds.
    while (form->model.walklook.colour != WalkColour::Grey && form->ui.Undo1->isEnabled())
        form->ui.Undo1->trigger();
    QVERIFY(form->model.walklook.Classic());
    QCOMPARE(colour->currentIndex(), 0);
    QCOMPARE(tone->currentIndex(), 0);
    QCOMPARE(supersample->currentIndex(), 0);
    form->ui.Redo1->trigger();
    QCOMPARE(form->model.walklook.colour, WalkColour::Frames);
    QCOMPARE(colour->currentIndex(), 1);

    // Saved and opened again with its exact gamma; a classic file resets it.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("look.txt"));
    form->model.walklook = look;
    form->model.walklook.gamma = 2.2;
    form->ui.walkLook->ShowLook(form->model.walklook);
    QVERIFY(form->SaveSetup(name).isEmpty());
    form->model.walklook = WalkLook{};
    QVERIFY(form->LoadSetup(name).isEmpty());
    look.gamma = 2.2;
    QCOMPARE(form->model.walklook, look);
    QCOMPARE(gamma->value(), 2.2);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith("walkgamma\r\n 2.20000000000000E+0000\r\nwalksupersample\r\n2\r\n"));
    file.close();

    form->model.walklook = WalkLook{};
    form->ui.walkLook->ShowLook(WalkLook{});
    QVERIFY(form->SaveSetup(name).isEmpty());
    form->model.walklook = look;
    form->ui.walkLook->ShowLook(look);
    QVERIFY(form->LoadSetup(name).isEmpty());
    QVERIFY(form->model.walklook.Classic());
    QCOMPARE(colour->currentIndex(), 0);
}

QTEST_MAIN(TestForm1Walk)
#include "tst_form1walk.moc"
