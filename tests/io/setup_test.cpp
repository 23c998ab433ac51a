// Between the model and a Setup: taking the current set-up, and putting a
// loaded frame set into the model.
#include "io/Setup.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

namespace {

// Moves set-ups out of and into a Model without going through a file. MakeSetup gathers the
// frames, drawing settings and seed colours from the model and the remaining options from
// SetupControls. ApplySetupFrames goes the other way for the frames: it replaces the whole set,
// then derives the inverses, the maps relative to the base frame and the fixpoint. The last test
// chains both calls and expects the default set back.
TEST(Setup, MakeSetupTakesTheFramesAndEverySetting)
{
    Model model = DefaultModel();
    model.brightness = 0.75;
    model.juliac = {-0.1, 0.3};
    model.meshsize = 20;
    model.warpmesh = false;
    model.seedcol = {RGB{0.5, 0.25, 0}, RGB{0, 0, 1}};
    SetupControls controls;
    controls.fractstyle = 1;
    controls.animate = false;
    controls.annotate = false;
    controls.rotate = true;
    controls.equiprob = true;
    controls.keepseed = true;

    const ::Setup s = MakeSetup(model, controls);
    ASSERT_EQ(s.frames.size(), 4u);
    // Frames are compared field by field because the two sides have different types: the matrix
    // sits directly in a set-up frame, but inside trans in a model frame.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.frames[i].m, model.frames[i].trans.m);
        EXPECT_EQ(s.frames[i].vrot, model.frames[i].vrot);
        EXPECT_EQ(s.frames[i].col, model.frames[i].col);
        EXPECT_EQ(s.frames[i].col2, model.frames[i].col2);
    }
    EXPECT_EQ(s.brightness, 0.75);
    EXPECT_EQ(s.juliac, model.juliac);
    EXPECT_EQ(s.meshsize, 20);
    EXPECT_FALSE(s.warpmesh);
    EXPECT_EQ(s.fractstyle, 1);
    EXPECT_FALSE(s.animate);
    EXPECT_FALSE(s.annotate);
    EXPECT_TRUE(s.rotate);
    // equiprob is optional, so this fails both when it is absent and when it is off.
    EXPECT_EQ(s.equiprob, true);
    ASSERT_TRUE(s.seed);
    EXPECT_TRUE(s.seed->keepseed);
    EXPECT_EQ(s.seed->seedcol, model.seedcol);
}

class ApplySetupFramesTest : public ::testing::Test {
protected:
    // Two frames: the base square [0.2, 0.7]² and one map that halves it
    // towards its origin corner.
    static ::Setup TwoFrames()
    {
        ::Setup s;
        SetupFrame base;
        // Scale 0.5 and offset 0.2 take 0 to 0.2 and 1 to 0.7, the corners of the square.
        base.m = {{{0.5, 0, 0.2}, {0, 0.5, 0.2}, {0, 0, 1}}};
        base.vrot = 2;
        base.col = {1, 0, 0};
        base.col2 = {0, 1, 0};
        SetupFrame map;
        // Relative to the base this halves: undoing the base gives (x - 0.2)/0.5, and 0.25 times
        // that plus 0.2 is (x - 0.2)/2 + 0.2.
        map.m = {{{0.25, 0, 0.2}, {0, 0.25, 0.2}, {0, 0, 1}}};
        map.vrot = -3;
        map.col = {0.5, 0.5, 0.5};
        s.frames = {base, map};
        return s;
    }

    Model model_ = DefaultModel();
};

TEST_F(ApplySetupFramesTest, ReplacesTheSetAndDerivesMapsAndAttractor)
{
    // Slot 2 lies beyond the new count of two, so this mark must be wiped and not merely left out
    // of use.
    model_.frames[2].selected = true;
    // Cleared first, so that the true found below must come from ApplySetupFrames.
    model_.changed = false;
    ApplySetupFrames(TwoFrames(), model_);

    EXPECT_EQ(model_.nframes, 2);
    const TFrame& base = model_.frames[0];
    EXPECT_EQ(base.trans.m, TwoFrames().frames[0].m);
    EXPECT_EQ(base.trans.inv, MatInverse(base.trans.m));
    EXPECT_EQ(base.vrot, 2);
    EXPECT_EQ(base.col, (RGB{1, 0, 0}));
    EXPECT_EQ(base.col2, (RGB{0, 1, 0}));
    const TFrame& map = model_.frames[1];
    // The base inverse is applied first, then the frame's own matrix. The comparison is exact, so
    // the product has to be formed in this order.
    EXPECT_EQ(map.map, MatMul(map.trans.m, base.trans.inv));
    EXPECT_EQ(map.vrot, -3);
    // The map x -> (x - 0.2)/2 + 0.2 fixes 0.2.
    EXPECT_NEAR(model_.fixpoint.x, 0.2, 1e-12);
    EXPECT_NEAR(model_.fixpoint.y, 0.2, 1e-12);
    EXPECT_TRUE(model_.changed);
    // The old frames are gone, not just hidden above nframes.
    EXPECT_FALSE(model_.frames[2].selected);
    EXPECT_EQ(model_.frames[2].trans.m, Matrix{});
    EXPECT_EQ(model_.frames[3].col, (RGB{0, 0, 0}));
}

// Selection, weights, probability and area are not part of what TwoFrames supplies, so values left
// from the old set must go back to their empty state even in the slots that are used again.
TEST_F(ApplySetupFramesTest, NewFramesCarryNothingOver)
{
    for (int i = 0; i < model_.nframes; ++i) {
        model_.frames[i].selected = true;
        model_.frames[i].w = {9, 9, 9};
        model_.frames[i].prob = 0.5;
        model_.frames[i].area = 3;
    }
    ApplySetupFrames(TwoFrames(), model_);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(model_.frames[i].selected);
        EXPECT_EQ(model_.frames[i].w, (RGB{0, 0, 0}));
        EXPECT_EQ(model_.frames[i].prob, 0.0);
        EXPECT_EQ(model_.frames[i].area, 0.0);
    }
}

TEST_F(ApplySetupFramesTest, ASelectionOutsideTheNewSetIsCleared)
{
    const struct {
        // -1 means no frame is selected. With two new frames the valid indices are 0 and 1, so 2
        // and 3 become -1 while the others stay.
        int before;
        int after;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, -1}, {3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // A new model for each case, since the call before has already cut the set down to two
        // frames.
        Model model = DefaultModel();
        model.selframe = c.before;
        ApplySetupFrames(TwoFrames(), model);
        EXPECT_EQ(model.selframe, c.after);
    }
}

TEST_F(ApplySetupFramesTest, TheDefaultSetComesBackFromItsSetup)
{
    const Model original = DefaultModel();
    Model model;
    ApplySetupFrames(MakeSetup(original, SetupControls{}), model);
    ASSERT_EQ(model.nframes, original.nframes);
    for (int i = 0; i < model.nframes; ++i) {
        // Exact equality holds here because the numbers are not turned into 15-digit text on the
        // way.
        EXPECT_EQ(model.frames[i].trans.m, original.frames[i].trans.m);
        EXPECT_EQ(model.frames[i].vrot, original.frames[i].vrot);
    }
    // Starts at 1, because maps are taken relative to the base frame in slot 0.
    for (int i = 1; i < model.nframes; ++i)
        EXPECT_EQ(model.frames[i].map, original.frames[i].map);
    EXPECT_EQ(model.fixpoint.x, original.fixpoint.x);
    EXPECT_EQ(model.fixpoint.y, original.fixpoint.y);
}

} // namespace
