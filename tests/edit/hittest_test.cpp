// Hit tests: the strict 0.01 thresholds of points and edges, the two edges
// of frame mode and the corner order of point mode.
#include "edit/HitTest.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using edittest::Square;

struct PointCase {
    const char* name;
    Vec2 p, q;
    bool hit;
};

// Both argument orders go through PointHit, so the result must not depend on which point comes
// first.
TEST(PointHit, HitsStrictlyCloserThanOneHundredth)
{
    // An offset of d = 0.0070 along both axes is a distance of 0.0099. Adding the two offsets
    // instead would give 0.0140 and turn this row into a miss.
    const double d = 0.0099 / std::sqrt(2.0);
    // 0.51 - 0.5 and 0.5 - 0.49 come out a hair above 0.01 in doubles. The row from 0 to -0.01
    // lands exactly on 0.01, so it is the one that tells < from <=.
    const PointCase cases[] = {
        {"same point", {0.5, 0.5}, {0.5, 0.5}, true},
        {"0.0099 right", {0.5, 0.5}, {0.5099, 0.5}, true},
        {"0.01 right", {0.5, 0.5}, {0.51, 0.5}, false},
        {"0.0099 below", {0.5, 0.5}, {0.5, 0.4901}, true},
        {"0.01 below", {0.5, 0.5}, {0.5, 0.49}, false},
        {"0.0099 diagonal", {0.25, 0.25}, {0.25 + d, 0.25 - d}, true},
        {"0.01 left of 0", {0.0, 0.0}, {-0.01, 0.0}, false},
        {"far outside the panel", {0.5, 0.5}, {3.0, -2.0}, false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointHit(c.p, c.q), c.hit);
        EXPECT_EQ(PointHit(c.q, c.p), c.hit);
    }
}

struct SegmentCase {
    const char* name;
    Vec2 p, a, b;
    bool hit;
};

TEST(SegmentHit, MeasuresTheDistanceToTheSegmentNotTheLine)
{
    const Vec2 a{0.25, 0.5}, b{0.75, 0.5}; // horizontal
    const Vec2 va{0.5, 0.25}, vb{0.5, 0.75}; // vertical
    // The nearest point has to stay between the ends: (0.9, 0.5) lies on the line itself but 0.15
    // from b, so it misses. Off the end, 0.0075 along both axes is 0.0106 away and misses although
    // neither offset reaches 0.01. In the last two rows a equals b, where a projection would
    // divide by a zero length; the distance to that single point has to decide.
    const SegmentCase cases[] = {
        {"on the segment", {0.4, 0.5}, a, b, true},
        {"0.0099 above the middle", {0.5, 0.5099}, a, b, true},
        {"0.01 above the middle", {0.5, 0.51}, a, b, false},
        {"0.0099 below the middle", {0.5, 0.4901}, a, b, true},
        {"0.01 below the middle", {0.5, 0.49}, a, b, false},
        {"0.0099 right of a vertical", {0.5099, 0.6}, va, vb, true},
        {"0.01 right of a vertical", {0.51, 0.6}, va, vb, false},
        {"0.0099 beyond the start", {0.2401, 0.5}, a, b, true},
        {"0.01 beyond the start", {0.24, 0.5}, a, b, false},
        {"0.0099 beyond the end", {0.7599, 0.5}, a, b, true},
        {"0.01 beyond the end", {0.76, 0.5}, a, b, false},
        {"near the line past the end", {0.9, 0.5}, a, b, false},
        {"diagonal off the end, 0.0098", {0.75 + 0.007, 0.5 + 0.007}, a, b, true},
        {"diagonal off the end, 0.0106", {0.75 + 0.0075, 0.5 + 0.0075}, a, b, false},
        {"point segment, 0.0099 away", {0.5099, 0.5}, {0.5, 0.5}, {0.5, 0.5}, true},
        {"point segment, 0.01 away", {0.51, 0.5}, {0.5, 0.5}, {0.5, 0.5}, false},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentHit(c.p, c.a, c.b), c.hit);
        EXPECT_EQ(SegmentHit(c.p, c.b, c.a), c.hit); // direction does not matter
    }
}

struct FrameModeCase {
    const char* name;
    Vec2 p;
    bool hit;
};

// Frame [0.3, 0.5] x [0.2, 0.4]: only its edges through the origin corner
// (0.3, 0.2) count.
TEST(FrameHit, FrameModeTestsTheTwoEdgesAtTheOrigin)
{
    Model model;
    model.editframes = true;
    TFrame frame;
    frame.trans.m = Square(0.2, 0.3, 0.2);
    const FrameModeCase cases[] = {
        {"first axis edge", {0.4, 0.2099}, true},
        {"second axis edge", {0.2901, 0.3}, true},
        {"origin corner", {0.3, 0.2}, true},
        {"0.01 off the first axis edge", {0.4, 0.19}, false},
        {"opposite edge of the first axis", {0.4, 0.4}, false},
        {"opposite edge of the second axis", {0.5, 0.3}, false},
        {"inside", {0.4, 0.3}, false},
    };
    for (const FrameModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is no corner index, and setting it anew for each row keeps a write in one row from
        // showing up in the next.
        model.selpoint = 7;
        EXPECT_EQ(FrameHit(model, frame, c.p.x, c.p.y), c.hit);
        EXPECT_EQ(model.selpoint, 7) << "frame mode never grabs a corner";
    }
}

struct PointModeCase {
    const char* name;
    Vec2 p;
    bool hit;
    int selpoint; // 7: left as it was
};

// A frame 0.005 wide, so one press can reach several corners:
// O (0.5, 0.5), X1 (0.505, 0.5), Y1 (0.5, 0.505).
TEST(FrameHit, PointModeTriesFirstAxisEndThenSecondThenOrigin)
{
    Model model;
    model.editframes = false;
    TFrame frame;
    frame.trans.m = Square(0.005, 0.5, 0.5);
    // The first two presses are equally far from X1 and O (0.0025, then 0.0079), so the order of
    // the tests decides and gives 1. (0.495, 0.505) is 0.0112 from X1, out of reach, but 0.005
    // from Y1 and 0.0071 from O, so 2 wins. A press that reaches no corner leaves the 7.
    const PointModeCase cases[] = {
        {"all three corners in reach", {0.5025, 0.5}, true, 1},
        {"first axis end and origin", {0.5025, 0.4925}, true, 1},
        {"second axis end and origin", {0.495, 0.505}, true, 2},
        {"origin only", {0.495, 0.495}, true, 0},
        {"no corner", {0.52, 0.52}, false, 7},
    };
    for (const PointModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.selpoint = 7;
        EXPECT_EQ(FrameHit(model, frame, c.p.x, c.p.y), c.hit);
        EXPECT_EQ(model.selpoint, c.selpoint);
    }
}

// The press at (0.4, 0.2) lies on an edge that frame mode would accept, but 0.1 from both of its
// ends. The miss must keep the earlier selpoint of 2, and the hit after it must replace that with
// 1.
TEST(FrameHit, PointModeMissesTheMiddleOfAnEdge)
{
    Model model;
    model.editframes = false;
    model.selpoint = 2;
    TFrame frame;
    frame.trans.m = Square(0.2, 0.3, 0.2);
    EXPECT_FALSE(FrameHit(model, frame, 0.4, 0.2));
    EXPECT_EQ(model.selpoint, 2);
    EXPECT_TRUE(FrameHit(model, frame, 0.5, 0.2)); // the first axis end
    EXPECT_EQ(model.selpoint, 1);
}

} // namespace
