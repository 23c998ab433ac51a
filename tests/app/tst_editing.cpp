// Mouse editing on the panel and the frame-set and view commands, driven as a
// user drives them: mouse events sent to the panel with each button and
// modifier, clicks on the "Edit" and "View" buttons, keys in the up-downs and
// scripted colour and error dialogs. Run at device pixel ratios 1 and 2: the
// gestures work in the panel's logical pixels.
#include "ScriptedDialogs.h"
#include "app/ColorSwatch.h"
#include "app/Form1.h"
#include "app/SetupControlsView.h"
#include "document/UndoHistory.h"
#include "edit/UndoStep.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A placement as its six free entries, row by row: m00 m01 m02 m10 m11 m12.
using Placement = QList<double>;

// An upright square: `side` on the diagonal and (x, y) as the origin corner, so Square(0.34, 0.5,
// 0.5) reaches from (0.5, 0.5) to (0.84, 0.84).
Placement Square(double side, double x, double y)
{
    return {side, 0.0, x, 0.0, side, y};
}

QString Text(const Matrix& m)
{
    return QStringLiteral("(%1 %2 %3; %4 %5 %6)")
        .arg(m[0][0]).arg(m[0][1]).arg(m[0][2]).arg(m[1][0]).arg(m[1][1]).arg(m[1][2]);
}

// Compares the upper two rows, with i / 3 as the row and i % 3 as the column: i = 5 is m[1][2],
// the y of the origin corner. The test is written as "not within tol" so that a NaN entry counts
// as different; a tolerance of 0.0 asks for equal values.
bool Near(const Matrix& m, const Placement& p, double tol = 1e-9)
{
    for (int i = 0; i < 6; ++i) {
        if (!(std::fabs(m[i / 3][i % 3] - p[i]) <= tol))
            return false;
    }
    return true;
}

// Leaves the third row out, as the placement form does. It has no default tolerance, so a caller
// comparing two matrices says how exact the match must be.
bool Near(const Matrix& a, const Matrix& b, double tol)
{
    return Near(a, Placement{b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]}, tol);
}

// The base frame and map 1 of the set the tests edit. Their edges lie
// apart: a press at (0.3, 0.2) hits map 1's lower edge and nothing else;
// (0.7, 0.3) hits nothing.
const Placement kBase = Square(0.34, 0.5, 0.5);
// Covers 0.2 to 0.4 both ways. The press point below lies 0.1 right of the origin corner, the arm
// from which the expected scalings and turns are worked out.
const Placement kMap1 = Square(0.2, 0.2, 0.2);
const QPointF kOnMap1Edge(0.3, 0.2);
// Right of map 1, which ends at x = 0.4, and below the base frame, which begins at y = 0.5. Moving
// either frame can turn this into a hit and break the whole-picture rows.
const QPointF kOnNothing(0.7, 0.3);

} // namespace

// QtTest runs all tests on one object of this class, so members outlive a single test; what a test
// must find fresh is set in init().
class TestEditing : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again before each row of a data table, so no row sees the
    // edits of the row before it.
    void init();
    void cleanup();

    void gestures_data();
    void gestures();
    void pointerShowsWhatADragWouldDo();
    void movesAddUpTheirIncrements();
    void moveWithoutButtonDoesNothing();
    void juliaStyleLeftDragSetsTheJuliaConstantOnly();

    void selectionShowsColourAndRoundedSpeed_data();
    void selectionShowsColourAndRoundedSpeed();
    void onlyTheUsersVrotChangeIsStored();
    void speedAppliesTheShownValue();

    void addAndDelete();
    void viewButtons_data();
    void viewButtons();
    void twinCommandsUndoEachOther_data();
    void twinCommandsUndoEachOther();
    void commandsWithNothingToDoDoNothing();
    void refusalsAreShownAndChangeNothing_data();
    void refusalsAreShownAndChangeNothing();

    void frameColourDialog_data();
    void frameColourDialog();
    void editModeRadios();
    void rotateAnimation();

private:
    void UseTwoFrameSet();
    // A reference into the live model: it shows the placement of the moment, and writing through
    // it does not renew the derived maps.
    Matrix& Placed(int i) { return form->model.frames[i].trans.m; }
    // One mouse event on the panel at a model point.
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = {});
    // Press, one move, release, with `button` held and `modifiers` throughout.
    void Gesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF from, QPointF to);
    // Start and end are the same point, so Gesture sends no move: this changes the selection but
    // drags nothing. It still costs two redraws, one for the press and one for the release.
    void Press(QPointF at) { Gesture(Qt::LeftButton, {}, at, at); }
    void CheckInvariant();

    // Declared before the form, which keeps using these dialogs, so that the form is destroyed
    // first when the members go.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    // Calls of the panel's OnRedraw since the last reset. Tests set it to 0 after their
    // preparations, so that only the action under test is counted.
    int redraws = 0;
};

void TestEditing::init()
{
    dialogs = std::make_unique<ScriptedDialogs>();
    form = std::make_unique<TForm1>(*dialogs);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The default set is made when the panel's GL context comes up. Editing the model before that
    // would have the edits overwritten.
    QTRY_VERIFY(form->ui.GLPanel1->HasContext());
    // Brings the page holding "Add" to the front, because simulated clicks and keys are meant for
    // visible controls.
    form->ui.Pagecontrol1->setCurrentWidget(form->ui.butcopy->parentWidget());
    // Count the dispatcher's redraws.
    auto dispatch = form->ui.GLPanel1->OnRedraw;
    // The earlier handler is captured by value, since this lambda outlives init(), and is still
    // called: the tests count real redraws instead of replacing them.
    form->ui.GLPanel1->OnRedraw = [this, dispatch] {
        ++redraws;
        dispatch();
    };
    // The test object is shared, so the count of the previous test would otherwise carry over.
    redraws = 0;
}

void TestEditing::cleanup()
{
    // A dialog that opened without a scripted answer fails the test here, even when the test's own
    // checks passed.
    QVERIFY(dialogs->unanswered.isEmpty());
    // The form goes before the dialogs it was built on.
    form.reset();
    dialogs.reset();
}

// Replaces the default set by the base frame and one map. Only placements and selection flags are
// written: colours and speeds keep their default values, so a test that depends on them sets its
// own. It makes no redraw, which lets tests count from init().
void TestEditing::UseTwoFrameSet()
{
    Model& m = form->model;
    m.nframes = 2;
    for (int i = 0; i < 2; ++i) {
        const Placement& p = i == 0 ? kBase : kMap1;
        // The six entries fill the upper two rows; the last row stays 0 0 1, which keeps the
        // matrix an affine map.
        m.frames[i].trans.m = Matrix{{{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {0.0, 0.0, 1.0}}};
        m.frames[i].selected = false;
    }
    // The maps follow from the placements just written and would still describe the default set
    // without this call.
    DeriveMaps(m);
    ComputeAttractorPoint(m);
    m.selframe = -1;
    MarkChanged(m);
}

// Converts model points to panel pixels: y counts upwards in the model and downwards in Qt, so on
// a panel of 400 by 400 the point (0.3, 0.2) becomes pixel (120, 320). Points outside 0..1 are
// allowed and land off the panel. `button` is the one that changed, `held` those down after the
// event, as Qt reports them.
void TestEditing::Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                        Qt::KeyboardModifiers modifiers)
{
    TGLPanel* panel = form->ui.GLPanel1;
    const QPointF pos(at.x() * panel->width(), (1.0 - at.y()) * panel->height());
    // The position stays fractional, with no rounding to whole pixels; that is what allows the
    // tight tolerances on the resulting placements.
    QMouseEvent event(type, pos, panel->mapToGlobal(pos), button, held, modifiers);
    // Delivered directly, so the panel has handled the event when this returns and the result can
    // be checked at once.
    QApplication::sendEvent(panel, &event);
}

void TestEditing::Gesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF from, QPointF to)
{
    Mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
    // Without this test a plain press would send a move of length zero, which a test counting
    // redraws could notice.
    if (to != from)
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    // On release the button is named as the one that changed but is no longer among those held.
    Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
}

// Checks what the editing commands must preserve: the base frame's stored inverse fits its
// placement, and each map is its frame's placement times that inverse. A failing QVERIFY here
// leaves only this helper; the calling test goes on, but is marked as failed.
void TestEditing::CheckInvariant()
{
    const Model& m = form->model;
    QVERIFY(Near(m.frames[0].trans.inv, MatInverse(m.frames[0].trans.m), 1e-12));
    for (int i = 1; i < m.nframes; ++i)
        QVERIFY(Near(m.frames[i].map, MatMul(m.frames[i].trans.m, m.frames[0].trans.inv), 1e-12));
}

// ---- Gestures ----------------------------------------------------------------------

void TestEditing::gestures_data()
{
    // True for point mode, false for frame mode. The two placements further down are those
    // expected after the gesture, and `wholePicture` says that the press selects no frame.
    QTest::addColumn<bool>("points");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<Placement>("map1");
    QTest::addColumn<Placement>("base");
    QTest::addColumn<bool>("wholePicture");

    const auto L = Qt::LeftButton, M = Qt::MiddleButton, R = Qt::RightButton;
    const Qt::KeyboardModifiers none, alt(Qt::AltModifier), shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier);
    // The press lies straight right of the corner (0.2, 0.2) and the end point (0.2, 0.3) straight
    // above it, a quarter turn: the x side (0.2, 0) becomes (0, 0.2) and the y side (0, 0.2)
    // becomes (-0.2, 0).
    const Placement turned{0.0, -0.2, 0.2, 0.2, 0.0, 0.2}; // 90° about its origin corner
    // The mouse goes from 0.1 to 0.2 away from the origin corner, a factor of 2, so the side grows
    // from 0.2 to 0.4 and the corner stays.
    const Placement doubled = Square(0.4, 0.2, 0.2);
    // From (0.3, 0.2) to (0.35, 0.3) is a shift of (0.05, 0.1), added to the corner (0.2, 0.2).
    const Placement dragged = Square(0.2, 0.25, 0.3);

    // Frame mode: a press on map 1's lower edge, from a tenth of its side
    // right of the origin corner.
    QTest::newRow("left drags") << false << L << none << kOnMap1Edge << QPointF(0.35, 0.3) << dragged << kBase << false;
    // Window managers take Alt+drag, so Ctrl stands in for it.
    QTest::newRow("left+Ctrl scales as left+Alt does")
        << false << L << ctrl << kOnMap1Edge << QPointF(0.4, 0.2) << doubled << kBase << false;
    QTest::newRow("left+Alt scales about the origin corner")
        << false << L << alt << kOnMap1Edge << QPointF(0.4, 0.2) << doubled << kBase << false;
    QTest::newRow("middle scales") << false << M << none << kOnMap1Edge << QPointF(0.4, 0.2) << doubled << kBase << false;
    QTest::newRow("left+Shift rotates about the origin corner")
        << false << L << shift << kOnMap1Edge << QPointF(0.2, 0.3) << turned << kBase << false;
    // With both keys held Shift wins: the result is the pure turn, with no scaling mixed in.
    QTest::newRow("left+Shift+Alt rotates") << false << L << (shift | alt) << kOnMap1Edge << QPointF(0.2, 0.3) << turned
                                            << kBase << false;
    QTest::newRow("right rotates") << false << R << none << kOnMap1Edge << QPointF(0.2, 0.3) << turned << kBase << false;

    // Point mode: the corner pressed follows the mouse.
    QTest::newRow("points: first axis end") << true << L << none << QPointF(0.4, 0.2) << QPointF(0.45, 0.3)
                                            << Placement{0.25, 0.0, 0.2, 0.1, 0.2, 0.2} << kBase << false;
    // The new second side is the end point less the origin corner, (0.1, 0.45) - (0.2, 0.2) =
    // (-0.1, 0.25); the first side and the corner stay.
    QTest::newRow("points: second axis end") << true << L << none << QPointF(0.2, 0.4) << QPointF(0.1, 0.45)
                                             << Placement{0.2, -0.1, 0.2, 0.0, 0.25, 0.2} << kBase << false;
    QTest::newRow("points: origin corner drags the frame")
        << true << L << none << QPointF(0.2, 0.2) << QPointF(0.25, 0.25) << Square(0.2, 0.25, 0.25) << kBase << false;
    // The press still selects map 1 and redraws; it is the move that has no effect.
    QTest::newRow("points: right button does nothing")
        << true << R << none << QPointF(0.4, 0.2) << QPointF(0.45, 0.3) << kMap1 << kBase << false;
    // The same press that grabs map 1 in frame mode. In point mode only corners count, so the drag
    // takes the base frame along: 0.5 + 0.05 and 0.5 + 0.1.
    QTest::newRow("points: an edge's middle hits nothing, left drags all")
        << true << L << none << kOnMap1Edge << QPointF(0.35, 0.3) << dragged << Square(0.34, 0.55, 0.6) << true;

    // A press that hits nothing: the whole picture, base frame included.
    QTest::newRow("nothing hit: left drags all")
        << false << L << none << kOnNothing << QPointF(0.75, 0.4) << dragged << Square(0.34, 0.55, 0.6) << true;
    // Seen from the centre (0.5, 0.5) the mouse goes from (0.2, -0.2) to (0.2, 0.2), a quarter
    // turn. Map 1's corner, at (-0.3, -0.3) from the centre, goes to (0.3, -0.3), which is (0.8,
    // 0.2); the base frame's corner is the centre itself and stays.
    QTest::newRow("nothing hit: right turns all about the centre")
        << false << R << none << kOnNothing << QPointF(0.7, 0.7) << Placement{0.0, -0.2, 0.8, 0.2, 0.0, 0.2}
        << Placement{0.0, -0.34, 0.5, 0.34, 0.0, 0.5} << true;
    // The factor is 1 - 2 · 0.1 = 0.8. Map 1's corner lies 0.3 before the centre both ways and
    // comes to 0.5 - 0.3 · 0.8 = 0.26.
    QTest::newRow("nothing hit: middle 0.1 up shrinks all by 0.8 about the centre")
        << false << M << none << kOnNothing << QPointF(0.7, 0.4) << Square(0.16, 0.26, 0.26) << Square(0.272, 0.5, 0.5)
        << true;
    // Downwards the same rule gives 1 + 2 · 0.05 = 1.1, so map 1's corner moves out to 0.5 - 0.33
    // = 0.17.
    QTest::newRow("nothing hit: left+Alt 0.05 down enlarges all by 1.1")
        << false << L << alt << kOnNothing << QPointF(0.7, 0.25) << Square(0.22, 0.17, 0.17)
        << Square(0.374, 0.5, 0.5) << true;
}

void TestEditing::gestures()
{
    QFETCH(bool, points);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(Placement, map1);
    QFETCH(Placement, base);
    QFETCH(bool, wholePicture);

    UseTwoFrameSet();
    (points ? form->ui.rbeditpoints : form->ui.rbeditframes)->setChecked(true);
    // The set and the edit mode are in place; from here the press, the move and the release are
    // counted one by one.
    redraws = 0;

    Mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
    QCOMPARE(redraws, 1);
    QCOMPARE(form->model.selframe, wholePicture ? -1 : 1);
    // A row that expects map 1 unchanged must also cause no redraw on its move. The comparison is
    // exact, so such a row has to pass kMap1 itself.
    const bool moves = map1 != kMap1;
    Mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    QCOMPARE(redraws, moves ? 2 : 1);
    Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    // The release redraws once more, even when the move did nothing.
    QCOMPARE(redraws, moves ? 3 : 2);

    // The rotation converts radians with pi to five decimals: 1e-6 off.
    QVERIFY2(Near(Placed(1), map1, 1e-5), qPrintable(Text(Placed(1))));
    QVERIFY2(Near(Placed(0), base, 1e-5), qPrintable(Text(Placed(0))));
    CheckInvariant();
    // A frame stays selected after its gesture; the whole picture does not.
    QCOMPARE(form->model.frames[1].selected, !wholePicture);
    QVERIFY(!form->model.frames[0].selected);
}

void TestEditing::movesAddUpTheirIncrements()
{
    UseTwoFrameSet();
    Mouse(QEvent::MouseButtonPress, kOnMap1Edge, Qt::LeftButton, Qt::LeftButton);
    // The redraw of the press is left out; the four moves should make one each.
    redraws = 0;
    // The steps are (0.02, 0.05), (0.08, -0.15), (0.8, -0.4) and (-0.85, 0.6), together (0.05,
    // 0.1). The third point lies outside the panel: leaving it and coming back must not lose any
    // of the way.
    for (QPointF p : {QPointF(0.32, 0.25), QPointF(0.4, 0.1), QPointF(1.2, -0.3), QPointF(0.35, 0.3)})
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(redraws, 4);
    Mouse(QEvent::MouseButtonRelease, QPointF(0.35, 0.3), Qt::LeftButton, Qt::NoButton);
    QVERIFY2(Near(Placed(1), Square(0.2, 0.25, 0.3)), qPrintable(Text(Placed(1))));
    QVERIFY(Near(Placed(0), kBase));
}

void TestEditing::moveWithoutButtonDoesNothing()
{
    UseTwoFrameSet();
    Press(kOnMap1Edge);
    const Model before = form->model;
    redraws = 0;
    // Alt alone must not scale either: without a button held, a modifier starts nothing.
    for (Qt::KeyboardModifiers k : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)})
        Mouse(QEvent::MouseMove, QPointF(0.6, 0.6), Qt::NoButton, Qt::NoButton, k);
    QCOMPARE(redraws, 0);
    QVERIFY(Near(Placed(1), kMap1));
    // Hovering must not shift the point from which the next drag measures its increments.
    QCOMPARE(form->model.lastx, before.lastx);
    QCOMPARE(form->model.lasty, before.lasty);
}

void TestEditing::juliaStyleLeftDragSetsTheJuliaConstantOnly()
{
    UseTwoFrameSet();
    // In this style a left drag sets the constant instead of moving frames.
    form->ui.cbfractstyle->setCurrentIndex(1); // "Julia set"
    form->ui.rbeditpoints->setChecked(true);   // whatever the edit mode
    redraws = 0;
    Mouse(QEvent::MouseButtonPress, kOnMap1Edge, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPointF(0.75, 0.6), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(redraws, 1); // the press only
    // The end point lies (0.25, 0.1) from the centre, and the constant is four times that: (1.0,
    // 0.4). The second value is compared with a tolerance because 0.6 - 0.5 is not exact in
    // binary.
    QCOMPARE(form->model.juliac[0], 1.0);
    QVERIFY(std::fabs(form->model.juliac[1] - 0.4) < 1e-12);
    // The drag point stays where the press put it: the constant comes from the mouse's position,
    // not from increments.
    QCOMPARE(form->model.lastx, 0.3);
    Mouse(QEvent::MouseButtonRelease, QPointF(0.75, 0.6), Qt::LeftButton, Qt::NoButton);

    // Any other button leaves it.
    Gesture(Qt::RightButton, {}, kOnMap1Edge, QPointF(0.5, 0.5));
    QCOMPARE(form->model.juliac[0], 1.0);
    QVERIFY(Near(Placed(1), kMap1));
    QVERIFY(Near(Placed(0), kBase));
}

// ---- Selection, "Vrot:" and "Speed" ----------------------------------------------------

void TestEditing::selectionShowsColourAndRoundedSpeed_data()
{
    QTest::addColumn<double>("vrot");
    QTest::addColumn<int>("shown");
    QTest::newRow("6.4 shows 6") << 6.4 << 6;
    QTest::newRow("-5.4 shows -5") << -5.4 << -5;
    QTest::newRow("2.5 shows 2: halves to even") << 2.5 << 2;
    QTest::newRow("3.5 shows 4") << 3.5 << 4;
    // The up-down ends at 100; the frame itself keeps 250.7.
    QTest::newRow("beyond the range shows its end") << 250.7 << 100;
    QTest::newRow("NaN from a file shows 0") << std::nan("") << 0;
}

void TestEditing::selectionShowsColourAndRoundedSpeed()
{
    QFETCH(double, vrot);
    QFETCH(int, shown);
    UseTwoFrameSet();
    // Differs from the expected value of each row, so a selection that failed to update the
    // control would show. Nothing is selected yet, so 17 is not stored in a frame.
    form->ui.udvrot->setValue(17); // not the value to show
    form->model.frames[1].vrot = vrot;
    form->model.frames[1].col = {0.5, 0.25, 1.0};
    Press(kOnMap1Edge);
    QCOMPARE(form->model.selframe, 1);
    QCOMPARE(form->ui.udvrot->value(), shown);
    // 127.5 rounds to 128, 63.75 to 64.
    QCOMPARE(form->ui.frcol->color(), QColor(128, 64, 255));
    // Showing never changes the frame.
    const double after = form->model.frames[1].vrot;
    // NaN is unequal to itself and needs its own test.
    QVERIFY(after == vrot || (std::isnan(after) && std::isnan(vrot)));

    // A press on nothing leaves both controls as they were.
    Press(kOnNothing);
    QCOMPARE(form->model.selframe, -1);
    QCOMPARE(form->ui.udvrot->value(), shown);
    QCOMPARE(form->ui.frcol->color(), QColor(128, 64, 255));
}

void TestEditing::onlyTheUsersVrotChangeIsStored()
{
    // The default set, as the program starts: every speed has a fraction.
    Model& m = form->model;
    // Guards the premise: with whole speeds in the default set, a rounding written back would go
    // unnoticed.
    QCOMPARE(m.frames[1].vrot, 6.4);
    form->SelectFrame(1);
    QCOMPARE(form->ui.udvrot->value(), 6);
    form->SelectFrame(2);
    QCOMPARE(form->ui.udvrot->value(), -5);
    QCOMPARE(m.frames[1].vrot, 6.4);
    QCOMPARE(m.frames[2].vrot, -5.4);

    // The user's click stores the whole number shown.
    QTest::keyClick(form->ui.udvrot, Qt::Key_Up);
    // One step up from the shown -5, not from the stored -5.4, which would give -4.4.
    QCOMPARE(m.frames[2].vrot, -4.0);
    // Typed, too.
    QTest::keyClick(form->ui.udvrot, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->ui.udvrot, "12");
    QCOMPARE(m.frames[2].vrot, 12.0);

    // With no selection the up-down moves and no frame changes.
    form->SelectFrame(-1);
    QTest::keyClick(form->ui.udvrot, Qt::Key_Up);
    // The control steps on from 12 although no frame receives the value.
    QCOMPARE(form->ui.udvrot->value(), 13);
    QCOMPARE(m.frames[0].vrot, -1.0);
    QCOMPARE(m.frames[1].vrot, 6.4);
    QCOMPARE(m.frames[2].vrot, 12.0);
    QCOMPARE(m.frames[3].vrot, -4.1);
}

void TestEditing::speedAppliesTheShownValue()
{
    QCOMPARE(form->model.vrotdt, 1.0);
    QTest::keyClick(form->ui.udvrotdt, Qt::Key_Up);
    QCOMPARE(form->ui.udvrotdt->value(), 11);
    // The model holds a tenth of the number shown: 11 gives 1.1, and -25 further down gives -2.5.
    QCOMPARE(form->model.vrotdt, 1.1);
    QTest::keyClick(form->ui.udvrotdt, Qt::Key_Down);
    QTest::keyClick(form->ui.udvrotdt, Qt::Key_Down);
    QCOMPARE(form->model.vrotdt, 0.9);
    QTest::keyClick(form->ui.udvrotdt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->ui.udvrotdt, "-25");
    QCOMPARE(form->ui.udvrotdt->value(), -25);
    QCOMPARE(form->model.vrotdt, -2.5);
    // A new speed asks for no redraw of its own.
    QCOMPARE(redraws, 0);
}

// ---- Frame-set and view commands --------------------------------------------------------

void TestEditing::addAndDelete()
{
    UseTwoFrameSet();
    Model& m = form->model;
    m.frames[1].vrot = 3.0;
    Press(kOnMap1Edge);
    redraws = 0;

    // Each copy is made from the one before, which the previous Add selected.
    QTest::mouseClick(form->ui.butcopy, Qt::LeftButton);
    QTest::mouseClick(form->ui.butcopy, Qt::LeftButton);
    QCOMPARE(redraws, 2);
    QCOMPARE(m.nframes, 4);
    QCOMPARE(m.selframe, 3);
    // Each copy is shifted by 0.05 both ways from its source: 0.2, 0.25, 0.3.
    QVERIFY(Near(Placed(2), Square(0.2, 0.25, 0.25)));
    QVERIFY(Near(Placed(3), Square(0.2, 0.3, 0.3)));
    QVERIFY(!m.frames[1].selected && !m.frames[2].selected && m.frames[3].selected);
    QCOMPARE(m.frames[3].vrot, 3.0);
    CheckInvariant();

    // Delete the last copy, then select the first copy and delete it: the
    // original map stays as map 1.
    QTest::mouseClick(form->ui.butdel, Qt::LeftButton);
    QCOMPARE(m.nframes, 3);
    // Delete leaves nothing selected, so the next deletion needs a press first.
    QCOMPARE(m.selframe, -1);
    // At least 0.05 from the edges of map 1, at 0.2 and 0.4, so the press cannot take the original
    // instead.
    Press(QPointF(0.35, 0.25)); // the first copy's lower edge
    QCOMPARE(m.selframe, 2);
    redraws = 0;
    QTest::mouseClick(form->ui.butdel, Qt::LeftButton);
    QCOMPARE(redraws, 1);
    QCOMPARE(m.nframes, 2);
    QVERIFY(Near(Placed(1), kMap1));
    QVERIFY(dialogs->errors.isEmpty());
}

void TestEditing::viewButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Placement>("map1");
    QTest::addColumn<Placement>("base");
    // Zoom scales everything about the panel centre; the frame size scales
    // each frame about its own origin corner.
    QTest::newRow("in") << "butzoomin" << Square(0.2 / 0.9, 0.5 - 0.3 / 0.9, 0.5 - 0.3 / 0.9) << Square(0.34 / 0.9, 0.5, 0.5);
    // Map 1's corner is 0.3 from the centre: 0.5 - 0.3 · 0.9 = 0.23, and the side is 0.2 · 0.9 =
    // 0.18. "in" divides by the same 0.9.
    QTest::newRow("out") << "butzoomout" << Square(0.18, 0.23, 0.23) << Square(0.306, 0.5, 0.5);
    QTest::newRow("L") << "butbframe" << Square(0.2 / 0.9, 0.2, 0.2) << Square(0.34 / 0.9, 0.5, 0.5);
    QTest::newRow("S") << "butsframe" << Square(0.18, 0.2, 0.2) << Square(0.306, 0.5, 0.5);
}

void TestEditing::viewButtons()
{
    QFETCH(QString, button);
    QFETCH(Placement, map1);
    QFETCH(Placement, base);
    UseTwoFrameSet();
    QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(redraws, 1);
    QVERIFY2(Near(Placed(1), map1, 1e-12), qPrintable(Text(Placed(1))));
    QVERIFY2(Near(Placed(0), base, 1e-12), qPrintable(Text(Placed(0))));
    CheckInvariant();
}

void TestEditing::twinCommandsUndoEachOther_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("in, out") << "butzoomin" << "butzoomout";
    QTest::newRow("L, S") << "butbframe" << "butsframe";
    QTest::newRow("Change base, Change back") << "Button6" << "Button7";
}

void TestEditing::twinCommandsUndoEachOther()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The default set, with map 2 selected for Change base.
    Model& m = form->model;
    form->SelectFrame(2);
    m.frames[2].selected = true;
    // A full copy of the model, taken after selecting, to compare with once both commands have
    // run.
    const Model before = m;
    redraws = 0;

    QTest::mouseClick(form->findChild<QPushButton*>(first), Qt::LeftButton);
    if (first == "Button6") {
        // The base frame lies where map 2 lay.
        QVERIFY(Near(m.frames[0].trans.m, before.frames[2].trans.m, 1e-12));
        QCOMPARE(m.nbase, 1);
    }
    if (first == "butbframe") {
        // Scaling each frame about its own corner multiplies frame and base by the same factor on
        // the right, and the base's inverse cancels it: the frames grow while the maps, and so the
        // picture, stay.
        for (int i = 1; i < m.nframes; ++i)
            QVERIFY(Near(m.frames[i].map, before.frames[i].map, 1e-12));
    }
    QTest::mouseClick(form->findChild<QPushButton*>(second), Qt::LeftButton);
    QCOMPARE(redraws, 2);
    for (int i = 0; i < m.nframes; ++i) {
        // Dividing by 0.9 and multiplying again may round in the last digits, hence a small
        // tolerance instead of equality.
        QVERIFY2(Near(m.frames[i].trans.m, before.frames[i].trans.m, 1e-12), qPrintable(Text(m.frames[i].trans.m)));
        QVERIFY(Near(m.frames[i].map, before.frames[i].map, 1e-12));
    }
    QCOMPARE(m.nbase, 0);
    QCOMPARE(m.selframe, 2);
}

void TestEditing::commandsWithNothingToDoDoNothing()
{
    Model& m = form->model;
    const Model before = m;
    // Nothing selected: Delete and Change base; nothing stacked: Change back.
    for (QPushButton* b : {form->ui.butdel, form->ui.Button6, form->ui.Button7})
        QTest::mouseClick(b, Qt::LeftButton);
    // The base frame selected: Delete and Change base leave it.
    Press(QPointF(0.6, 0.5));
    // Makes sure the press really hit the base frame; with nothing selected the two clicks below
    // would only repeat the case above.
    QCOMPARE(m.selframe, 0);
    redraws = 0;
    QTest::mouseClick(form->ui.butdel, Qt::LeftButton);
    QTest::mouseClick(form->ui.Button6, Qt::LeftButton);
    QCOMPARE(redraws, 0);
    QCOMPARE(m.nframes, before.nframes);
    QCOMPARE(m.nbase, 0);
    // Tolerance 0.0: a command that does nothing must not even round a placement.
    for (int i = 0; i < m.nframes; ++i)
        QVERIFY(Near(m.frames[i].trans.m, before.frames[i].trans.m, 0.0));
    QVERIFY(dialogs->errors.isEmpty());
}

void TestEditing::refusalsAreShownAndChangeNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("says");
    QTest::newRow("Add with 1001 frames") << "butcopy" << "1001";
    QTest::newRow("Change base with 10 stacked") << "Button6" << "Change back";
    // A flat frame has no inverse, and each map needs the inverse of the base frame.
    QTest::newRow("Change base to a flat map") << "Button6" << "flat";
}

void TestEditing::refusalsAreShownAndChangeNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, says);
    UseTwoFrameSet();
    Model& m = form->model;
    Press(kOnMap1Edge);
    if (button == "butcopy") {
        // Fills the places up to the limit with copies of map 1, so that the raised frame count
        // covers only valid frames.
        for (int i = 2; i < kMaxFrames; ++i)
            m.frames[i] = m.frames[1];
        m.nframes = kMaxFrames;
    } else if (says == "flat") {
        // With the second row's linear part at zero the frame collapses onto the line y = 0.2.
        // This comes after the press, which needs the edge in its usual place.
        m.frames[1].trans.m[1][1] = 0.0;
        m.frames[1].trans.m[1][0] = 0.0;
        DeriveMaps(m);
    } else {
        // Only the count is raised: the refusal must come before the stack is touched.
        m.nbase = kMaxBaseStack;
    }
    const Model before = m;
    // The timer has to run beforehand, or its pause during the message could not be told from a
    // timer that was off.
    form->ui.cbanimate->setChecked(true);
    // Starts as true so that the check below also fails when the message never opens.
    bool timerWhileShown = true;
    dialogs->whileOpen = [&] { timerWhileShown = form->ui.Timer1->isActive(); };
    redraws = 0;

    QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors[0].contains(says), qPrintable(dialogs->errors[0]));
    QVERIFY(!timerWhileShown);
    QVERIFY(form->ui.Timer1->isActive());
    QCOMPARE(redraws, 0);
    QCOMPARE(m.nframes, before.nframes);
    QCOMPARE(m.nbase, before.nbase);
    QCOMPARE(m.selframe, before.selframe);
    QVERIFY(Near(Placed(0), before.frames[0].trans.m, 0.0));
    QVERIFY(Near(Placed(1), before.frames[1].trans.m, 0.0));
}

// ---- The "Edit" page's swatch and radios, "Rotate animation" ---------------------------

void TestEditing::frameColourDialog_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<bool>("animating");
    QTest::newRow("colour chosen, animation on") << true << QColor(255, 128, 0) << true;
    QTest::newRow("colour chosen, animation off") << true << QColor(255, 128, 0) << false;
    // An invalid QColor is how the dialog reports Cancel.
    QTest::newRow("cancelled") << true << QColor() << true;
    QTest::newRow("no frame selected") << false << QColor() << true;
}

void TestEditing::frameColourDialog()
{
    QFETCH(bool, selected);
    QFETCH(QColor, answer);
    QFETCH(bool, animating);
    UseTwoFrameSet();
    Model& m = form->model;
    m.frames[1].col = {0.2, 0.4, 0.6};
    Press(selected ? kOnMap1Edge : kOnNothing);
    const QColor shownBefore = form->ui.frcol->color();
    form->ui.cbanimate->setChecked(animating);
    bool timerWhileOpen = true;
    dialogs->whileOpen = [&] { timerWhileOpen = form->ui.Timer1->isActive(); };
    if (selected)
        dialogs->colourAnswers << answer;
    redraws = 0;

    QTest::mouseClick(form->ui.frcol, Qt::LeftButton);
    // The timer returns to its earlier state: an animation that was off must not be started by the
    // dialog.
    QCOMPARE(form->ui.Timer1->isActive(), animating);
    if (!selected) {
        QVERIFY(dialogs->asked.isEmpty());
        QCOMPARE(redraws, 0);
        QCOMPARE(form->ui.frcol->color(), shownBefore);
        return;
    }
    QCOMPARE(dialogs->asked, QStringList{"colour"});
    QVERIFY(!timerWhileOpen);
    // The dialog opens with the frame's own colour: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    QCOMPARE(dialogs->colourInitials, QList<QColor>{QColor(51, 102, 153)});
    // Confirmed or cancelled, the frame is shown again and redrawn.
    QCOMPARE(redraws, 1);
    if (answer.isValid()) {
        // The colour passes through 8 bits, so green comes back as 128 / 255 and not as 0.5. The
        // extra parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(m.frames[1].col, (RGB{1.0, 128 / 255.0, 0.0}));
        QCOMPARE(form->ui.frcol->color(), answer);
    } else {
        QCOMPARE(m.frames[1].col, (RGB{0.2, 0.4, 0.6}));
        QCOMPARE(form->ui.frcol->color(), QColor(51, 102, 153));
    }
    QCOMPARE(m.frames[1].col2, form->model.frames[1].col2);
}

void TestEditing::editModeRadios()
{
    UseTwoFrameSet();
    Press(kOnMap1Edge);
    QTest::mouseClick(form->ui.rbeditpoints, Qt::LeftButton);
    QVERIFY(!form->model.editframes);
    QCOMPARE(redraws, 1 + 1 + 3); // press, release, one timer step
    QTest::mouseClick(form->ui.rbeditframes, Qt::LeftButton);
    QVERIFY(form->model.editframes);
    // The second radio adds three redraws of its own; neither click disturbs the selection.
    QCOMPARE(redraws, 2 + 3 + 3);
    QCOMPARE(form->model.selframe, 1);
    QVERIFY(form->model.frames[1].selected);
}

void TestEditing::rotateAnimation()
{
    UseTwoFrameSet();
    Model& m = form->model;
    // The default base speed is not 0 and would turn the base frame too.
    m.frames[0].vrot = 0.0;
    m.frames[1].vrot = 10.0;
    QTest::mouseClick(form->ui.cbRotate, Qt::LeftButton);
    QVERIFY(m.rotanim);
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
    // The checkbox only starts the timer; turning waits for its first step.
    QCOMPARE(redraws, 0);

    // One turn of vrot · vrotdt / 10 degrees per redraw: "Step" makes three.
    form->ui.cbanimate->setChecked(false);
    // With vrot 10 and vrotdt 1.0 each redraw turns by 10 · 1.0 / 10 = 1 degree, so three make 3.
    // The timer was stopped first, as its steps would add to the angle.
    QTest::mouseClick(form->ui.Button4, Qt::LeftButton);
    // The direction of the frame's x side, read from the first column of its placement.
    const double degrees = std::atan2(Placed(1)[1][0], Placed(1)[0][0]) * 180.0 / M_PI;
    QVERIFY2(std::fabs(degrees - 3.0) < 1e-9, qPrintable(QString::number(degrees, 'g', 17)));
    QVERIFY(Near(Placed(0), kBase));

    // Off stops the turning and leaves the animation on.
    form->ui.cbanimate->setChecked(true);
    QTest::mouseClick(form->ui.cbRotate, Qt::LeftButton);
    QVERIFY(!m.rotanim);
    QVERIFY(form->ui.cbanimate->isChecked());
    QVERIFY(form->ui.Timer1->isActive());
}

// Before a press the pointer's shape says what a drag would do there.
void TestEditing::pointerShowsWhatADragWouldDo()
{
    const Model& m = form->model;
    // The middle of the unit square's lower side, carried into the picture by the frame's
    // placement, so the point stays on the frame whatever the default set looks like.
    const Vec2 side = MatApply(m.frames[1].trans.m, 0.5, 0.0); // on frame 1's x side
    struct Case {
        const char* name;
        QPointF at;
        Qt::KeyboardModifiers keys;
        Qt::CursorShape shape;
    };
    // Qt has no ready-made shape for turning; a cursor drawn from a picture reports itself as
    // BitmapCursor.
    const Case cases[] = {
        {"on a frame: move it", {side.x, side.y}, Qt::NoModifier, Qt::SizeAllCursor},
        {"on a frame with Ctrl: scale it", {side.x, side.y}, Qt::ControlModifier, Qt::SizeFDiagCursor},
        {"on a frame with Shift: turn it", {side.x, side.y}, Qt::ShiftModifier, Qt::BitmapCursor},
        {"off every frame: the whole picture", {0.98, 0.02}, Qt::NoModifier, Qt::OpenHandCursor},
    };
    const EditState before = CaptureState(form->model, form->setupView->Recorded());
    for (const Case& c : cases) {
        Mouse(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton, c.keys);
        QCOMPARE(form->ui.GLPanel1->cursor().shape(), c.shape);
    }
    // Shift and Ctrl pressed and released while the pointer rests on the
    // frame, the keyboard's focus in a control: the shape follows at once.
    Mouse(QEvent::MouseMove, {side.x, side.y}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCOMPARE(form->ui.GLPanel1->cursor().shape(), Qt::SizeAllCursor);
    // The order matters: each key is released before the next is pressed, and each row starts from
    // the shape the row before it left.
    const struct {
        const char* name;
        bool press;
        Qt::Key key;
        Qt::CursorShape shape;
    } keys[] = {
        {"Shift down: turn", true, Qt::Key_Shift, Qt::BitmapCursor},
        {"Shift up: move", false, Qt::Key_Shift, Qt::SizeAllCursor},
        {"Ctrl down: scale", true, Qt::Key_Control, Qt::SizeFDiagCursor},
        {"Ctrl up: move", false, Qt::Key_Control, Qt::SizeAllCursor},
    };
    for (const auto& k : keys) {
        // The keys go to the "Vrot:" up-down and not to the panel, so a handler that relied on the
        // panel having the focus would miss them.
        if (k.press)
            QTest::keyPress(form->ui.udvrot, k.key);
        else
            QTest::keyRelease(form->ui.udvrot, k.key);
        QVERIFY2(form->ui.GLPanel1->cursor().shape() == k.shape, k.name);
    }
    // Pointing and pressing modifiers are not edits: the state before and after gives a step
    // without content, and nothing joins the undo stack.
    QVERIFY(!ChangesContent(MakeStep(before, CaptureState(form->model, form->setupView->Recorded()))));
    QCOMPARE(form->history->stack()->count(), 0);
}

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
