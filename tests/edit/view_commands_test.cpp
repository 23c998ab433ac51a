// View commands: zoom about the centre and the frame size about each origin
// corner, each undone by its twin.
#include "edit/ViewCommands.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

namespace {

using edittest::ExpectCornersAbout;
using edittest::ExpectDerived;
using edittest::Near;
using edittest::ThreeFrameModel;

TEST(ZoomView, ScalesEveryFrameAboutTheCentreAndBackAgain)
{
    // The flag is cleared inside the initialiser so that before can stay const and a true value
    // later on must come from ZoomView.
    const Model before = [] {
        Model m = ThreeFrameModel();
        m.changed = false;
        return m;
    }();
    Model model = before;

    ZoomView(model, true);

    // Zooming in uses the reciprocal of zooming out: x = 0.3 goes to 0.5 - 0.2 / 0.9 = 0.2778, and
    // a factor of 0.9 brings it back to 0.3.
    ExpectCornersAbout(before, model, {0.5, 0.5}, 0.0, 1.0 / 0.9);
    ExpectDerived(model);
    EXPECT_TRUE(model.changed);
    EXPECT_EQ(model.fixpoint.x, before.fixpoint.x) << "the attractor point is not recomputed";
    // The attractor scales with the frames.
    Model recomputed = model;
    // Working on a copy leaves the old point in model. The fresh one must equal that old point
    // scaled about the centre.
    ComputeAttractorPoint(recomputed);
    EXPECT_TRUE(Near(recomputed.fixpoint, edittest::About(before.fixpoint, {0.5, 0.5}, 0.0, 1.0 / 0.9), 1e-9));

    ZoomView(model, false);

    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(model.frames[i].trans.m, before.frames[i].trans.m));
        // Zooming alters the maps as well, so they are compared after the way back. Frame 0 is
        // left out, as the first map belongs to frame 1.
        if (i > 0) {
            EXPECT_TRUE(Near(model.frames[i].map, before.frames[i].map));
        }
    }
}

TEST(ZoomView, OutShrinksByNineTenths)
{
    const Model before = ThreeFrameModel();
    Model model = before;
    ZoomView(model, false);
    ExpectCornersAbout(before, model, {0.5, 0.5}, 0.0, 0.9);
}

TEST(ResizeFrames, ChangesTheDrawnFramesButNoMap)
{
    const Model before = [] {
        Model m = ThreeFrameModel();
        m.changed = false;
        return m;
    }();
    Model model = before;

    ResizeFrames(model, true);

    EXPECT_TRUE(model.changed);
    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        const Matrix& old = before.frames[i].trans.m;
        const Matrix& now = model.frames[i].trans.m;
        EXPECT_EQ(now[0][2], old[0][2]) << "the origin corner stays";
        EXPECT_EQ(now[1][2], old[1][2]);
        // The size sits in the matrix's linear part, the position in column 2: a side of 0.2
        // becomes 0.2222. The tolerance leaves room for rounding in the division.
        EXPECT_NEAR(now[0][0], old[0][0] / 0.9, 1e-15);
        EXPECT_NEAR(now[1][1], old[1][1] / 0.9, 1e-15);
        if (i > 0) {
            // Checked while the frames are still enlarged: frame 0 has grown by the same factor as
            // the others, so the maps stay as they were.
            EXPECT_TRUE(Near(model.frames[i].map, before.frames[i].map));
        }
    }
    ExpectDerived(model);

    ResizeFrames(model, false);

    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(model.frames[i].trans.m, before.frames[i].trans.m));
        if (i > 0) {
            EXPECT_TRUE(Near(model.frames[i].map, before.frames[i].map));
        }
    }
}

} // namespace
