// Mouse gestures: the choice from buttons, keys, mode and style; the press's
// selection; each move's effect on placements, maps and the attractor point;
// the whole-picture gestures about the centre; the release.
#include "edit/Gesture.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using edittest::ExpectCornersAbout;
using edittest::ExpectDerived;
using edittest::Near;
using edittest::ThreeFrameModel;

// Buttons and modifier keys are bits of one state, so a case combines them with |, and code that
// reads the state must test single bits instead of comparing the whole value.
constexpr ShiftState kLeft = ShiftState::Left;
constexpr ShiftState kMiddle = ShiftState::Middle;
constexpr ShiftState kRight = ShiftState::Right;
constexpr ShiftState kShift = ShiftState::Shift;
constexpr ShiftState kAlt = ShiftState::Alt;
constexpr ShiftState kCtrl = ShiftState::Ctrl;
constexpr int kLinearStyle = 0;

// A mouse turn of a quarter circle turns a frame by this many radians: the
// angle goes to degrees with pi as 3.14159 and back with the true pi.
constexpr double kQuarterTurn = std::numbers::pi / 2 * std::numbers::pi / 3.14159;

// The result is x / width and 1 - y / height. Pixel (128, 384) of a 256 by 512 panel gives 128 /
// 256 = 0.5 and 1 - 384 / 512 = 0.25, so each axis uses its own size. Positions outside the panel
// are not clamped, which the last check relies on.
TEST(PanelToModel, MapsPixelsToTheUnitSquareWithYUp)
{
    EXPECT_TRUE(Near(PanelToModel(0, 0, 512, 512), {0.0, 1.0}));
    EXPECT_TRUE(Near(PanelToModel(256, 512, 512, 512), {0.5, 0.0}));
    EXPECT_TRUE(Near(PanelToModel(128, 384, 256, 512), {0.5, 0.25}));
    EXPECT_TRUE(Near(PanelToModel(-51.2, 614.4, 512, 512), {-0.1, -0.2}));
}

// One row of the decision table. dragging means that the last press hit nothing and the whole
// picture is meant; selpoint is the grabbed corner, 0 for the origin, 1 and 2 for the ends of the
// first and second axis, and counts only in point mode.
struct ChooseCase {
    const char* name;
    bool editframes;
    bool dragging;
    int selpoint;
    int style;
    ShiftState shift;
    Gesture expected;
};

// The rows fix the priorities where several bits are set. Left is looked at before middle and
// right, middle before right, and Shift before Alt; Ctrl has no effect. In point mode dragging
// goes before selpoint, so a corner grabbed earlier does not take over a whole-picture drag.
TEST(ChooseGesture, FollowsButtonsKeysModeAndStyle)
{
    const ChooseCase cases[] = {
        {"frame: left drags", true, false, 0, kLinearStyle, kLeft, Gesture::Drag},
        {"frame: left+ctrl still drags", true, false, 0, kLinearStyle, kLeft | kCtrl, Gesture::Drag},
        {"frame: left+shift rotates", true, false, 0, kLinearStyle, kLeft | kShift, Gesture::Rotate},
        {"frame: left+shift+alt rotates", true, false, 0, kLinearStyle, kLeft | kShift | kAlt, Gesture::Rotate},
        {"frame: left+alt scales", true, false, 0, kLinearStyle, kLeft | kAlt, Gesture::Scale},
        {"frame: left+right drags", true, false, 0, kLinearStyle, kLeft | kRight, Gesture::Drag},
        {"frame: middle scales", true, false, 0, kLinearStyle, kMiddle, Gesture::Scale},
        {"frame: middle+right scales", true, false, 0, kLinearStyle, kMiddle | kRight, Gesture::Scale},
        {"frame: right rotates", true, false, 0, kLinearStyle, kRight, Gesture::Rotate},
        {"frame: right+shift rotates", true, true, 0, kLinearStyle, kRight | kShift, Gesture::Rotate},
        {"frame: no button", true, false, 0, kLinearStyle, kShift | kAlt | kCtrl, Gesture::None},
        {"style 2 edits like style 0", true, false, 0, 2, kRight, Gesture::Rotate},
        {"point: left on origin drags", false, false, 0, kLinearStyle, kLeft, Gesture::Drag},
        {"point: left on first axis end", false, false, 1, kLinearStyle, kLeft, Gesture::MoveXAxisEnd},
        {"point: left+shift on second axis end", false, false, 2, kLinearStyle, kLeft | kShift,
         Gesture::MoveYAxisEnd},
        {"point: whole picture drags", false, true, 1, kLinearStyle, kLeft, Gesture::Drag},
        {"point: middle does nothing", false, false, 1, kLinearStyle, kMiddle, Gesture::None},
        {"point: right does nothing", false, true, 0, kLinearStyle, kRight, Gesture::None},
        {"julia: left sets the constant", true, false, 0, kJuliaSetStyle, kLeft, Gesture::SetJuliaConstant},
        {"julia: left+shift in point mode", false, false, 1, kJuliaSetStyle, kLeft | kShift,
         Gesture::SetJuliaConstant},
        {"julia: right does nothing", true, false, 0, kJuliaSetStyle, kRight, Gesture::None},
        {"julia: middle does nothing", true, true, 0, kJuliaSetStyle, kMiddle, Gesture::None},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice needs no frames, only the three fields set here together with the buttons and
        // the style.
        Model model;
        model.editframes = c.editframes;
        model.dragging = c.dragging;
        model.selpoint = c.selpoint;
        EXPECT_EQ(ChooseGesture(model, c.shift, c.style), c.expected);
    }
}

// Collects the flags of the frames in use only, so comparing with a literal vector checks the
// number of frames as well as their selection.
std::vector<bool> Selection(const Model& model)
{
    std::vector<bool> s;
    for (int i = 0; i < model.nframes; ++i)
        s.push_back(model.frames[i].selected);
    return s;
}

// The press lands on (0.4, 0.2), the middle of the lower edge that both frames now share. Frame 1
// starts out selected to show that a press replaces the old selection and does not add to it.
TEST(MousePress, HighestIndexWinsWhereEdgesOverlap)
{
    Model model = ThreeFrameModel();
    model.frames[1].trans.m = model.frames[2].trans.m; // frame 1 under frame 2
    model.frames[1].selected = true;
    EXPECT_EQ(MousePress(model, 0.4, 0.2), 2);
    EXPECT_EQ(model.selframe, 2);
    EXPECT_FALSE(model.dragging);
    EXPECT_EQ(Selection(model), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(model.changed);
    // MouseMove works with the step from the last position to the new one, so a press has to
    // record where it happened or the first step would start from an old point.
    EXPECT_DOUBLE_EQ(model.lastx, 0.4);
    EXPECT_DOUBLE_EQ(model.lasty, 0.2);
}

TEST(MousePress, BaseFrameIsSelectedWhereNoMapIsHit)
{
    Model model = ThreeFrameModel();
    // The base has side 0.34 and its origin at (0.5, 0.5), so (0.67, 0.5) is the middle of its
    // lower edge. The result 0 is a hit on the base; only -1 means a miss.
    EXPECT_EQ(MousePress(model, 0.67, 0.5), 0);
    EXPECT_EQ(Selection(model), (std::vector<bool>{true, false, false}));
}

TEST(MousePress, NothingHitSelectsEveryFrameForTheWholePicture)
{
    Model model = ThreeFrameModel();
    // An earlier selection must not survive a miss, so selframe starts at 2 and has to end at -1
    // while the flags take over for the whole picture.
    model.selframe = 2;
    EXPECT_EQ(MousePress(model, 0.05, 0.05), -1);
    EXPECT_EQ(model.selframe, -1);
    EXPECT_TRUE(model.dragging);
    EXPECT_EQ(Selection(model), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(model.frames[3].selected) << "slots past nframes are not frames";
}

TEST(MousePress, PointModeGrabsTheWinnersCorner)
{
    Model model = ThreeFrameModel();
    model.editframes = false;
    // Frame 1's first axis end on frame 2's origin corner (0.3, 0.2).
    model.frames[1].trans.m = edittest::Square(0.2, 0.1, 0.2);
    // Two corners lie on the pressed point, and the higher index decides between them. selpoint
    // must then describe the winner's corner, 0 for frame 2's origin, and not 1 for the axis end
    // of frame 1 that was also hit.
    EXPECT_EQ(MousePress(model, 0.3, 0.2), 2);
    EXPECT_EQ(model.selpoint, 0);
    EXPECT_EQ(Selection(model), (std::vector<bool>{false, false, true}));
}

// A frame gesture on frame 2 of ThreeFrameModel, whose origin corner is
// c = (0.3, 0.2) and whose first axis runs to (0.5, 0.2).
struct FrameGestureCase {
    const char* name;
    bool editframes;
    Vec2 press;
    ShiftState shift;
    Vec2 to;
    Matrix expected; // frame 2's placement afterwards
};

TEST(MouseMove, MovesTheSelectedFrameOnly)
{
    // The turned placement uses the slightly larger angle of kQuarterTurn. With an exact quarter
    // circle the expected values would be off by more than rounding.
    const double cq = std::cos(kQuarterTurn), sq = std::sin(kQuarterTurn);
    // The mouse step is (0.5 - 0.4, 0.15 - 0.2) = (0.1, -0.05), which takes the origin from (0.3,
    // 0.2) to (0.4, 0.15) and leaves the axes alone.
    const Matrix dragged{{{0.2, 0.0, 0.4}, {0.0, 0.2, 0.15}, {0, 0, 1}}};
    const Matrix turned{{{0.2 * cq, -0.2 * sq, 0.3}, {0.2 * sq, 0.2 * cq, 0.2}, {0, 0, 1}}};
    // The mouse goes from distance 0.1 to distance 0.2 from the origin corner, a factor of 2. The
    // Alt case ends above the corner instead of beside it, which shows that only the distance
    // counts and the direction does not turn the frame.
    const Matrix doubled{{{0.4, 0.0, 0.3}, {0.0, 0.4, 0.2}, {0, 0, 1}}};
    // The step (0.02, 0.03) is added to one column only, the first here and the second below, so
    // the origin and the other axis stay put.
    const Matrix xEndMoved{{{0.22, 0.0, 0.3}, {0.03, 0.2, 0.2}, {0, 0, 1}}};
    const Matrix yEndMoved{{{0.2, 0.02, 0.3}, {0.0, 0.23, 0.2}, {0, 0, 1}}};
    const FrameGestureCase cases[] = {
        {"drag", true, {0.4, 0.2}, kLeft, {0.5, 0.15}, dragged},
        {"drag ignores ctrl", true, {0.4, 0.2}, kLeft | kCtrl, {0.5, 0.15}, dragged},
        {"right rotates about the origin corner", true, {0.4, 0.2}, kRight, {0.3, 0.3}, turned},
        {"left+shift rotates", true, {0.4, 0.2}, kLeft | kShift, {0.3, 0.3}, turned},
        {"middle scales about the origin corner", true, {0.4, 0.2}, kMiddle, {0.5, 0.2}, doubled},
        {"left+alt scales by the distance ratio", true, {0.4, 0.2}, kLeft | kAlt, {0.3, 0.4}, doubled},
        {"point mode drags by the origin", false, {0.3, 0.2}, kLeft, {0.4, 0.15}, dragged},
        {"point mode moves the first axis end", false, {0.5, 0.2}, kLeft, {0.52, 0.23}, xEndMoved},
        {"point mode moves the second axis end", false, {0.3, 0.4}, kLeft, {0.32, 0.43}, yEndMoved},
    };
    for (const FrameGestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Model before = [&] {
            Model m = ThreeFrameModel();
            m.editframes = c.editframes;
            return m;
        }();
        Model model = before;
        ASSERT_EQ(MousePress(model, c.press.x, c.press.y), 2);
        // The press has set the flag already. Clearing it makes the check at the end speak for the
        // move alone.
        model.changed = false;

        EXPECT_TRUE(MouseMove(model, c.shift, kLinearStyle, c.to.x, c.to.y));

        EXPECT_TRUE(Near(model.frames[2].trans.m, c.expected));
        for (int i : {0, 1}) {
            // Exact comparison is possible because the base did not move: a map depends only on
            // its own placement and the base's, so the other maps need no new calculation.
            EXPECT_EQ(model.frames[i].trans.m, before.frames[i].trans.m);
            EXPECT_EQ(model.frames[i].map, before.frames[i].map);
        }
        ExpectDerived(model);
        // Recomputing on a copy with zero tolerance shows that the move already left the attractor
        // point that belongs to the new maps. The next check makes sure that this point really
        // differs from the old one.
        Model recomputed = model;
        ComputeAttractorPoint(recomputed);
        EXPECT_TRUE(Near(model.fixpoint, recomputed.fixpoint, 0.0));
        EXPECT_FALSE(Near(model.fixpoint, before.fixpoint, 1e-6));
        EXPECT_EQ(model.lastx, c.to.x);
        EXPECT_EQ(model.lasty, c.to.y);
        EXPECT_TRUE(model.changed);
    }
}

// The steps are (0.05, 0.05) and (0.05, -0.1), together (0.1, -0.05). If the second move still
// measured from the press, the origin would end at (0.45, 0.2).
TEST(MouseMove, IncrementsOfSeveralMovesAddUp)
{
    Model model = ThreeFrameModel();
    MousePress(model, 0.4, 0.2);
    MouseMove(model, kLeft, kLinearStyle, 0.45, 0.25);
    MouseMove(model, kLeft, kLinearStyle, 0.5, 0.15);
    EXPECT_TRUE(Near(model.frames[2].trans.m, {{{0.2, 0.0, 0.4}, {0.0, 0.2, 0.15}, {0, 0, 1}}}));
}

TEST(MouseMove, MovingTheBaseFrameReformsEveryMap)
{
    const Model before = ThreeFrameModel();
    Model model = before;
    ASSERT_EQ(MousePress(model, 0.67, 0.5), 0);
    MouseMove(model, kLeft, kLinearStyle, 0.77, 0.5);
    EXPECT_TRUE(Near(model.frames[0].trans.m, edittest::Square(0.34, 0.6, 0.5)));
    // Each map is its placement times the inverse of the base's. Moving the base therefore changes
    // all maps although their frames stay exactly where they were.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.frames[i].trans.m, before.frames[i].trans.m);
        EXPECT_FALSE(Near(model.frames[i].map, before.frames[i].map, 1e-3));
    }
    ExpectDerived(model);
}

struct WholePictureCase {
    const char* name;
    bool editframes;
    ShiftState shift;
    Vec2 press, to;
    double radians, scale; // about (0.5, 0.5)
};

TEST(MouseMove, NothingHitActsOnTheWholePictureAboutTheCentre)
{
    // Turning takes the angle between the two mouse positions seen from the centre: (-0.45, -0.45)
    // to (0.45, -0.45) is a quarter turn counterclockwise, counted as positive. Scaling uses the
    // vertical step alone as 1 - 2 dy, so 0.1 up gives 0.8 and 0.25 down gives 1.5, whatever x
    // does. A step of more than 0.5 up makes the factor negative, which turns the picture by half
    // a circle.
    const WholePictureCase cases[] = {
        {"right turns a quarter", true, kRight, {0.05, 0.05}, {0.95, 0.05}, kQuarterTurn, 1.0},
        {"left+shift turns back", true, kLeft | kShift, {0.95, 0.05}, {0.05, 0.05}, -kQuarterTurn, 1.0},
        {"middle 0.1 up shrinks by 0.8", true, kMiddle, {0.05, 0.05}, {0.05, 0.15}, 0.0, 0.8},
        {"left+alt 0.25 down enlarges by 1.5", true, kLeft | kAlt, {0.05, 0.3}, {0.9, 0.05}, 0.0, 1.5},
        {"0.75 up gives -0.5, half a turn", true, kMiddle, {0.05, 0.05}, {0.05, 0.8}, 0.0, -0.5},
    };
    for (const WholePictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Model before = ThreeFrameModel();
        Model model = before;
        model.editframes = c.editframes;
        ASSERT_EQ(MousePress(model, c.press.x, c.press.y), -1);
        EXPECT_TRUE(MouseMove(model, c.shift, kLinearStyle, c.to.x, c.to.y));

        ExpectCornersAbout(before, model, {0.5, 0.5}, c.radians, c.scale);
        ExpectDerived(model);
        // The attractor turns and scales with the frames.
        EXPECT_TRUE(Near(model.fixpoint, edittest::About(before.fixpoint, {0.5, 0.5}, c.radians, c.scale), 1e-9));
    }
}

TEST(MouseMove, PointModeDragsTheWholePictureAfterAMiss)
{
    const Model before = ThreeFrameModel();
    Model model = before;
    model.editframes = false;
    // In frame mode the same point would hit frame 2's lower edge. Point mode tests corners only,
    // so this is a miss and the drag takes all frames.
    ASSERT_EQ(MousePress(model, 0.4, 0.2), -1) << "the middle of an edge has no corner";
    MouseMove(model, kLeft, kLinearStyle, 0.45, 0.1);
    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        Matrix expected = before.frames[i].trans.m;
        expected[0][2] += 0.05;
        expected[1][2] -= 0.1;
        EXPECT_TRUE(Near(model.frames[i].trans.m, expected));
    }
    ExpectDerived(model);
}

struct CentreCase {
    const char* name;
    bool dragging;
    ShiftState shift;
};

// With the previous mouse position on the centre there is no angle: the
// step leaves the frames as they were, and the next step, starting off the
// centre, acts normally.
TEST(MouseMove, StepFromTheCentreIsSkipped)
{
    const CentreCase cases[] = {
        {"rotate one frame", false, kRight},
        {"rotate the whole picture", true, kRight},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Model before = ThreeFrameModel();
        Model model = before;
        // A press on (0.5, 0.5) would hit the base frame's origin corner and select the base. The
        // state of a whole-picture gesture is therefore set by hand.
        if (c.dragging) {
            model.dragging = true;
            for (int i = 0; i < model.nframes; ++i)
                model.frames[i].selected = true;
            model.lastx = 0.5;
            model.lasty = 0.5;
        } else {
            ASSERT_EQ(MousePress(model, 0.3, 0.2), 2); // frame 2's origin corner
        }
        EXPECT_TRUE(MouseMove(model, c.shift, kLinearStyle, 0.6, 0.55));
        // Exact equality is required here, since a skipped step must not even rewrite a placement
        // with rounding errors.
        for (int i = 0; i < model.nframes; ++i) {
            EXPECT_EQ(model.frames[i].trans.m, before.frames[i].trans.m) << "frame " << i;
            EXPECT_EQ(model.frames[i].map, before.frames[i].map) << "frame " << i;
        }
        // The skipped step still records the position. Without that, each later step would start
        // on the centre again and the rotation could not begin.
        EXPECT_EQ(model.lastx, 0.6);
        EXPECT_EQ(model.lasty, 0.55);
        EXPECT_TRUE(MouseMove(model, c.shift, kLinearStyle, 0.7, 0.4));
        EXPECT_NE(model.frames[2].trans.m, before.frames[2].trans.m);
    }
}

// A frame scaled from on or near its origin corner (the dot) grows by the
// distance moved against a quarter of its mean side, not by the ratio of
// distances, which explodes there; from farther out the ratio holds, and the
// two meet where they join. Frame 2 is a square of side 0.2 at (0.3, 0.2).
TEST(MouseMove, ScaleFromNearTheOriginCornerIsBounded)
{
    struct Case {
        const char* name;
        double fromX, fromY, toX, toY;
        double factor;
    };
    // A quarter of the side is 0.05. Closer than that the factor is 1 plus the change of distance
    // over 0.05: from 0.001 to 0.011 gives 1.2, where the ratio would give 11, and going back onto
    // the corner from 0.02 gives 0.6 and not 0. At a starting distance of exactly 0.05 both rules
    // give 2, so the factor has no jump.
    const Case cases[] = {
        {"on the corner, 0.01 out", 0.3, 0.2, 0.31, 0.2, 1.0 + 0.01 / 0.05},
        {"a hair off it, 0.01 further", 0.301, 0.2, 0.311, 0.2, 1.0 + 0.01 / 0.05},
        {"near it, back onto it", 0.32, 0.2, 0.3, 0.2, 1.0 - 0.02 / 0.05},
        {"where the two join", 0.35, 0.2, 0.4, 0.2, 0.1 / 0.05},
        {"far out: the ratio", 0.4, 0.2, 0.45, 0.2, 0.15 / 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Model before = ThreeFrameModel();
        Model model = before;
        model.editframes = true;
        // The press only selects frame 2. The start of the step is then overwritten, which puts
        // the mouse at a chosen distance without the rounding of an earlier move.
        ASSERT_EQ(MousePress(model, 0.3, 0.2), 2);
        model.lastx = c.fromX; // where the previous step of the drag ended
        model.lasty = c.fromY;
        EXPECT_TRUE(MouseMove(model, kMiddle, kLinearStyle, c.toX, c.toY));
        Matrix expected = before.frames[2].trans.m;
        // Only the two axis columns are scaled. The third column is the origin corner, about which
        // the scaling happens, and it has to stay.
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k)
                expected[r][k] *= c.factor;
        EXPECT_TRUE(Near(model.frames[2].trans.m, expected, 1e-12));
        ExpectDerived(model);
    }
}

// What a left drag would do where the pointer rests, for its shape: the
// same choice as a press and a move would make, with the model untouched.
TEST(PreviewDrag, NamesTheGestureAPressWouldStart)
{
    struct Case {
        const char* name;
        bool editframes;
        int style;
        ShiftState keys;
        double x, y;
        Gesture gesture;
        bool wholePicture;
    };
    // The keys carry no button, because the preview itself assumes the left one. The point (0.4,
    // 0.2) lies on an edge of frame 2 but on no corner, so it gives a frame drag in frame mode and
    // a whole-picture drag in point mode.
    const Case cases[] = {
        {"frame edge", true, kLinearStyle, ShiftState::None, 0.4, 0.2, Gesture::Drag, false},
        {"frame edge, Shift turns", true, kLinearStyle, ShiftState::Shift, 0.4, 0.2, Gesture::Rotate, false},
        {"frame edge, Alt scales", true, kLinearStyle, kAlt, 0.4, 0.2, Gesture::Scale, false},
        {"nothing hit: the whole picture", true, kLinearStyle, ShiftState::None, 0.9, 0.1, Gesture::Drag, true},
        {"point mode, x end", false, kLinearStyle, ShiftState::None, 0.5, 0.2, Gesture::MoveXAxisEnd, false},
        {"point mode, y end", false, kLinearStyle, ShiftState::None, 0.3, 0.4, Gesture::MoveYAxisEnd, false},
        {"point mode, origin", false, kLinearStyle, ShiftState::None, 0.3, 0.2, Gesture::Drag, false},
        {"point mode, an edge's middle", false, kLinearStyle, ShiftState::None, 0.4, 0.2, Gesture::Drag, true},
        {"Julia style", true, kJuliaSetStyle, ShiftState::None, 0.4, 0.2, Gesture::SetJuliaConstant, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = ThreeFrameModel();
        model.editframes = c.editframes;
        model.changed = false;
        const DragPreview preview = PreviewDrag(model, c.keys, c.style, c.x, c.y);
        EXPECT_EQ(preview.gesture, c.gesture);
        EXPECT_EQ(preview.wholePicture, c.wholePicture);
        // The preview runs while the pointer merely rests, so it must not select a frame, grab a
        // corner, start a drag or mark the model as changed.
        EXPECT_FALSE(model.changed);
        EXPECT_EQ(model.selframe, -1);
        EXPECT_EQ(model.selpoint, ThreeFrameModel().selpoint);
        EXPECT_FALSE(model.dragging);
        // A press there makes the same choice.
        Model pressed = model;
        const int winner = MousePress(pressed, c.x, c.y);
        if (c.style != kJuliaSetStyle) {
            EXPECT_EQ(winner < 0, c.wholePicture);
            EXPECT_EQ(ChooseGesture(pressed, c.keys | kLeft, c.style), c.gesture);
        }
    }
}

// The state is set by hand because a press on the centre would hit the base's origin corner. The
// step of 0.1 up gives 1 - 0.2 = 0.8; no distance from the centre is divided by, so starting there
// needs no special case.
TEST(MouseMove, WholePictureScaleFromTheCentreIsDefined)
{
    const Model before = ThreeFrameModel();
    Model model = before;
    model.dragging = true;
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = true;
    model.lastx = 0.5;
    model.lasty = 0.5;
    MouseMove(model, kMiddle, kLinearStyle, 0.5, 0.6);
    ExpectCornersAbout(before, model, {0.5, 0.5}, 0.0, 0.8);
}

// The distance goes from 0.1 to 0, so the factor is 0. Both axes become zero while the origin
// stays at (0.3, 0.2), and the frame is not kept at a minimum size.
TEST(MouseMove, ScaleEndingOnTheOriginCornerCollapsesTheFrame)
{
    Model model = ThreeFrameModel();
    MousePress(model, 0.4, 0.2);
    MouseMove(model, kMiddle, kLinearStyle, 0.3, 0.2);
    EXPECT_TRUE(Near(model.frames[2].trans.m, {{{0, 0, 0.3}, {0, 0, 0.2}, {0, 0, 1}}}));
}

TEST(MouseMove, JuliaStyleSetsOnlyTheConstant)
{
    for (const bool editframes : {true, false}) {
        SCOPED_TRACE(editframes ? "frame mode" : "point mode");
        const Model before = ThreeFrameModel();
        Model model = before;
        model.editframes = editframes;
        MousePress(model, 0.4, 0.2);
        // Taken after the press, which may select a frame and sets the last position in this style
        // too. What follows is compared with this state.
        const Model pressed = model;
        model.changed = false;

        EXPECT_FALSE(MouseMove(model, kLeft, kJuliaSetStyle, 0.75, 0.25)) << "no redraw";
        EXPECT_EQ(model.juliac, (std::array<double, 2>{1.0, -1.0}));
        EXPECT_TRUE(model.changed);
        // Unlike a frame gesture, setting the constant leaves the last position where the press
        // put it.
        EXPECT_EQ(model.lastx, pressed.lastx);
        EXPECT_EQ(model.lasty, pressed.lasty);
        EXPECT_EQ(model.fixpoint.x, before.fixpoint.x);
        for (int i = 0; i < model.nframes; ++i)
            EXPECT_EQ(model.frames[i].trans.m, before.frames[i].trans.m) << "frame " << i;

        // The right button has no gesture in this style, so neither the constant nor the changed
        // flag may react.
        model.changed = false;
        EXPECT_FALSE(MouseMove(model, kRight, kJuliaSetStyle, 0.1, 0.1));
        EXPECT_EQ(model.juliac, (std::array<double, 2>{1.0, -1.0}));
        EXPECT_FALSE(model.changed);
    }
}

TEST(MouseMove, WithNoButtonNothingHappens)
{
    Model model = ThreeFrameModel();
    MousePress(model, 0.4, 0.2);
    const Model pressed = model;
    model.changed = false;
    // Modifier keys alone choose no gesture. The move returns before it records the position, so
    // moving with no button held leaves the start point of the press in place.
    EXPECT_FALSE(MouseMove(model, kShift | kAlt, kLinearStyle, 0.9, 0.9));
    EXPECT_FALSE(model.changed);
    EXPECT_EQ(model.lastx, pressed.lastx);
    EXPECT_EQ(model.frames[2].trans.m, pressed.frames[2].trans.m);
}

TEST(MouseRelease, EndsTheWholePictureGestureOnly)
{
    Model model = ThreeFrameModel();
    MousePress(model, 0.05, 0.05);
    model.changed = false;
    MouseRelease(model);
    // The press selected all frames only to carry the whole-picture gesture. The release takes
    // that back, so no frame counts as selected afterwards.
    EXPECT_EQ(Selection(model), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(model.dragging) << "until the next press";
    EXPECT_TRUE(model.changed);

    // This press hits frame 2 and so ends the whole-picture state. The release then finds a
    // single-frame gesture and must keep the selection, which commands such as AddFrame and
    // DeleteFrame go on to use.
    MousePress(model, 0.4, 0.2);
    MouseRelease(model);
    EXPECT_EQ(Selection(model), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(model.selframe, 2);
}

} // namespace
