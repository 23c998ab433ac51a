// Keyboard nudges: the selected frame moves, turns about its centre and
// scales about it; with nothing selected the whole picture does, about the
// panel centre. Maps and the attractor point follow.
#include "edit/Nudge.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using edittest::ExpectCornersAbout;
using edittest::ExpectDerived;
using edittest::Near;
using edittest::ThreeFrameModel;

// Sets the frames' flags and selframe together, so that the two agree. With -1 no index matches:
// the flags are all cleared and nothing is selected.
Model WithSelection(int index)
{
    Model model = ThreeFrameModel();
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = i == index;
    model.selframe = index;
    return model;
}

TEST(Nudge, TurnsAndScalesAboutTheRightCentre)
{
    // radians and scale are the expected effect, stated apart from the nudge's own argument: 15
    // degrees is M_PI / 12 = 0.2618.
    struct Case {
        std::string name;
        std::function<void(Model&)> nudge;
        double radians, scale;
    };
    const Case cases[] = {
        {"turn 15 degrees", [](Model& m) { NudgeTurn(m, 15.0); }, M_PI / 12, 1.0},
        {"turn -1 degree", [](Model& m) { NudgeTurn(m, -1.0); }, -M_PI / 180, 1.0},
        {"scale up 10 %", [](Model& m) { NudgeScale(m, 1.1); }, 0.0, 1.1},
        {"scale down 1 %", [](Model& m) { NudgeScale(m, 1.0 / 1.01); }, 0.0, 1.0 / 1.01},
    };
    for (const Case& c : cases) {
        for (int sel : {-1, 0, 2}) {
            SCOPED_TRACE(c.name + ", selection " + std::to_string(sel));
            const Model before = WithSelection(sel);
            Model model = before;
            c.nudge(model);
            ExpectDerived(model);
            if (sel < 0) {
                ExpectCornersAbout(before, model, {0.5, 0.5}, c.radians, c.scale);
                continue;
            }
            // Only the selected frame is compared here; the others stay put.
            Model beforeOne = before, afterOne = model;
            // Slot 0 of two copies takes the selected frame and nframes drops to 1, so the corner
            // check sees that pair alone.
            beforeOne.frames[0] = before.frames[sel];
            afterOne.frames[0] = model.frames[sel];
            beforeOne.nframes = afterOne.nframes = 1;
            // The middle of the unit square, carried through the frame's matrix, is the frame's
            // centre. It is taken before the nudge, as the point that has to stay fixed.
            const Vec2 centre = MatApply(before.frames[sel].trans.m, 0.5, 0.5);
            ExpectCornersAbout(beforeOne, afterOne, centre, c.radians, c.scale);
            for (int i = 0; i < model.nframes; ++i) {
                if (i != sel) {
                    // The tolerance of 0.0 asks for untouched matrices, not merely close ones.
                    EXPECT_TRUE(Near(model.frames[i].trans.m, before.frames[i].trans.m, 0.0)) << i;
                }
            }
        }
    }
}

TEST(Nudge, MovesTheSelectedFrameOrEveryFrame)
{
    Model one = WithSelection(1);
    const Model before = one;
    NudgeMove(one, kNudgePixel, -10 * kNudgePixel);
    EXPECT_DOUBLE_EQ(one.frames[1].trans.m[0][2], before.frames[1].trans.m[0][2] + 1.0 / 512);
    EXPECT_DOUBLE_EQ(one.frames[1].trans.m[1][2], before.frames[1].trans.m[1][2] - 10.0 / 512);
    EXPECT_TRUE(Near(one.frames[2].trans.m, before.frames[2].trans.m, 0.0));
    ExpectDerived(one);
    // One changed coordinate is enough: moving a single frame alters its map, so the attractor
    // point has to be computed anew.
    EXPECT_FALSE(one.fixpoint.x == before.fixpoint.x && one.fixpoint.y == before.fixpoint.y);

    Model all = WithSelection(-1);
    NudgeMove(all, 0.1, 0.0);
    // before was built with frame 1 selected, but selecting moves no frame, so it serves as the
    // start of this model too.
    for (int i = 0; i < all.nframes; ++i)
        EXPECT_DOUBLE_EQ(all.frames[i].trans.m[0][2], before.frames[i].trans.m[0][2] + 0.1) << i;
    ExpectDerived(all);
}

} // namespace
