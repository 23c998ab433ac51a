// Frame-set commands: Add and Delete with their order and selection, the
// full set, TransformAll, Change base and back with the stack limit.
#include "edit/FrameSetCommands.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

namespace {

using edittest::ExpectDerived;
using edittest::Near;
using edittest::Square;
using edittest::ThreeFrameModel;

// The placement m moved by (0.05, 0.05).
Matrix Shifted(Matrix m)
{
    // The last column of a placement holds its origin corner and the first two its axes, so adding
    // here moves the frame and leaves its size and direction alone.
    m[0][2] += 0.05;
    m[1][2] += 0.05;
    return m;
}

// A selection is recorded twice, as a flag in each frame and as an index in selframe, and this
// keeps the two in step. Setting only one is not enough for every command: ChangeBase is shown
// below to act on flags while selframe is still -1.
void Select(Model& model, int index)
{
    // The loop stops at nframes, so flags in unused slots keep their values, and a test that
    // raises nframes must do so before it calls this.
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = i == index;
    model.selframe = index;
}

TEST(AddFrame, CopiesTheSelectedFrameBesideItAndSelectsTheCopy)
{
    // Built in a lambda so that the reference model can be const. The colours differ from the ones
    // a new map gets, otherwise the colour checks could not tell a copied colour from a reset one.
    const Model before = [] {
        Model m = ThreeFrameModel();
        Select(m, 1);
        m.frames[1].col = {0.2, 0.3, 0.4};
        m.frames[1].col2 = {0.9, 0.8, 0.7};
        m.changed = false;
        return m;
    }();
    Model model = before;

    const CommandResult result = AddFrame(model);

    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.refusal, "");
    ASSERT_EQ(model.nframes, 4);
    const TFrame& copy = model.frames[3];
    EXPECT_TRUE(Near(copy.trans.m, Shifted(before.frames[1].trans.m)));
    EXPECT_EQ(copy.col, (RGB{1, 1, 1})) << "a new map's colours, not the source's";
    EXPECT_EQ(copy.col2, (RGB{0, 1, 1}));
    EXPECT_EQ(copy.vrot, before.frames[1].vrot);
    EXPECT_TRUE(copy.selected);
    EXPECT_FALSE(model.frames[1].selected);
    EXPECT_EQ(model.selframe, 3);
    EXPECT_TRUE(model.changed);
    // The comparison is exact: the stored attractor point has to stay as it was although the set
    // gained a map, unlike MouseMove, which refreshes it.
    EXPECT_EQ(model.fixpoint.x, before.fixpoint.x);
    EXPECT_EQ(model.fixpoint.y, before.fixpoint.y);
    ExpectDerived(model);
}

// With selframe at -1 the source is frame nframes - 1, here frame 2. It differs from the base, so
// a fallback to frame 0 would fail the placement check.
TEST(AddFrame, WithoutSelectionCopiesTheLastFrame)
{
    Model model = ThreeFrameModel();
    AddFrame(model);
    ASSERT_EQ(model.nframes, 4);
    EXPECT_TRUE(Near(model.frames[3].trans.m, Shifted(model.frames[2].trans.m)));
    EXPECT_EQ(model.frames[3].vrot, model.frames[2].vrot);
    EXPECT_EQ(model.selframe, 3);
}

TEST(AddFrame, FromTheBaseAloneMakesAMapThatShiftsTheBase)
{
    Model model = ThreeFrameModel();
    // Lowering the count is enough to leave the base alone. The slots behind it still hold old
    // maps, so AddFrame has to fill slot 1 afresh.
    model.nframes = 1;
    AddFrame(model);
    // A map is its frame's placement times the inverse of the base's. The copy's placement is the
    // shift times the base's, so the base cancels and the map is the bare shift. Three corners not
    // on one line pin down an affine map completely.
    ASSERT_EQ(model.nframes, 2);
    // The map carries the base square onto the base square moved by (0.05, 0.05).
    for (const Vec2 corner : {Vec2{0.5, 0.5}, Vec2{0.84, 0.5}, Vec2{0.5, 0.84}}) {
        EXPECT_TRUE(Near(MatApply(model.frames[1].map, corner.x, corner.y),
                         {corner.x + 0.05, corner.y + 0.05}));
    }
}

TEST(AddFrame, TwiceStepsFromTheFirstCopy)
{
    Model model = ThreeFrameModel();
    Select(model, 2);
    AddFrame(model);
    AddFrame(model);
    ASSERT_EQ(model.nframes, 5);
    // The second call copies the copy because the first one selected it: origin (0.3, 0.2) becomes
    // (0.35, 0.25) and then (0.4, 0.3). Copying frame 2 twice would have left both copies at
    // (0.35, 0.25).
    EXPECT_TRUE(Near(model.frames[4].trans.m, Square(0.2, 0.4, 0.3)));
    EXPECT_FALSE(model.frames[3].selected);
    EXPECT_TRUE(model.frames[4].selected);
    EXPECT_EQ(model.selframe, 4);
}

TEST(AddFrame, RefusesWhenTheSetIsFull)
{
    Model model = ThreeFrameModel();
    // The unused slots get valid placements, so the set is full of real frames and the last slot
    // can be compared for being overwritten.
    for (int i = 3; i < kMaxFrames; ++i)
        model.frames[i] = model.frames[2];
    model.nframes = kMaxFrames;
    Select(model, 2);
    model.changed = false;
    const Model before = model;

    const CommandResult result = AddFrame(model);

    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.refusal,
              "Cannot add a frame: the set already holds 1001 frames (the most it can hold).");
    EXPECT_EQ(model.nframes, kMaxFrames);
    EXPECT_EQ(model.selframe, 2);
    EXPECT_TRUE(model.frames[2].selected);
    EXPECT_FALSE(model.changed);
    EXPECT_EQ(model.frames[kMaxFrames - 1].trans.m, before.frames[kMaxFrames - 1].trans.m);
}

TEST(AddFrame, FillsTheLastSlot)
{
    Model model = ThreeFrameModel();
    // One below the limit is the last count that still accepts a frame. The new frame takes index
    // kMaxFrames - 1, the end of the array, which guards the limit check against being off by one.
    model.nframes = kMaxFrames - 1;
    EXPECT_TRUE(AddFrame(model).done);
    EXPECT_EQ(model.nframes, kMaxFrames);
    EXPECT_EQ(model.selframe, kMaxFrames - 1);
}

TEST(DeleteFrame, RemovesTheSelectedMapKeepingTheOrder)
{
    Model model = ThreeFrameModel();
    AddFrame(model); // frame 3, a copy of frame 2
    // The three values serve as name tags. Frames 2 and 3 differ only slightly in placement, but
    // the tags show which frame ended up in which slot after the later ones moved down.
    model.frames[1].vrot = 10;
    model.frames[2].vrot = 20;
    model.frames[3].vrot = 30;
    Select(model, 2);
    model.changed = false;

    EXPECT_TRUE(DeleteFrame(model));

    ASSERT_EQ(model.nframes, 3);
    EXPECT_EQ(model.frames[1].vrot, 10);
    EXPECT_EQ(model.frames[2].vrot, 30);
    EXPECT_EQ(model.selframe, -1);
    EXPECT_FALSE(model.frames[1].selected || model.frames[2].selected);
    EXPECT_EQ(model.frames[3].vrot, 0) << "the freed slot is cleared";
    EXPECT_TRUE(model.changed);
    ExpectDerived(model);
}

TEST(DeleteFrame, WithoutAMapSelectedDoesNothing)
{
    // The values cover no selection, the base, which cannot be deleted, the first index past the
    // three frames, and one well beyond it. An invalid index must be refused without being reset.
    for (const int sel : {-1, 0, 3, 7}) {
        SCOPED_TRACE(sel);
        Model model = ThreeFrameModel();
        model.selframe = sel;
        model.changed = false;
        EXPECT_FALSE(DeleteFrame(model));
        EXPECT_EQ(model.nframes, 3);
        EXPECT_EQ(model.selframe, sel);
        EXPECT_FALSE(model.changed);
    }
}

TEST(TransformAll, ConjugatesEveryMap)
{
    const Model before = ThreeFrameModel();
    Model model = before;
    // The matrix turns, shears and scales unevenly, so a wrong multiplication order shows up. Its
    // determinant is 2, so the inverse used below exists.
    const Matrix m{{{0.0, -2.0, 0.3}, {1.0, 0.5, -0.1}, {0, 0, 1}}};
    TransformAll(model, m);
    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(model.frames[i].trans.m, MatMul(m, before.frames[i].trans.m)));
        if (i > 0) {
            // Every placement T becomes m T, the base's included. A map T B^-1 therefore becomes m
            // T B^-1 m^-1, its conjugate by m.
            const Matrix conjugated = MatMul(MatMul(m, before.frames[i].map), MatInverse(m));
            EXPECT_TRUE(Near(model.frames[i].map, conjugated));
        }
    }
    ExpectDerived(model);
}

TEST(ChangeBase, PutsTheBaseWhereTheSelectedMapWasAndChangeBackRestores)
{
    const Model before = [] {
        Model m = ThreeFrameModel();
        Select(m, 2);
        m.changed = false;
        return m;
    }();
    Model model = before;

    const CommandResult result = ChangeBase(model);

    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.refusal, "");
    EXPECT_TRUE(Near(model.frames[0].trans.m, before.frames[2].trans.m));
    EXPECT_EQ(model.nbase, 1);
    // Level k of the stack sits at index k, so the first change uses entry 1. The entry is the
    // inverse of the map applied to all frames, which is what ChangeBack has to apply to undo it.
    EXPECT_TRUE(Near(model.basestack[1], MatInverse(before.frames[2].map)));
    EXPECT_TRUE(model.changed);
    EXPECT_TRUE(model.frames[2].selected) << "the selection stays";
    EXPECT_EQ(model.fixpoint.x, before.fixpoint.x);
    ExpectDerived(model);

    EXPECT_TRUE(ChangeBack(model));

    EXPECT_EQ(model.nbase, 0);
    for (int i = 0; i < model.nframes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(model.frames[i].trans.m, before.frames[i].trans.m));
        if (i > 0) {
            EXPECT_TRUE(Near(model.frames[i].map, before.frames[i].map));
        }
    }
}

TEST(ChangeBase, ConsidersMapsOnlyInIndexOrder)
{
    // Every flag is set, the base's too, while selframe stays at -1. The base is passed over and
    // the lowest selected map, frame 1, wins.
    Model model = ThreeFrameModel();
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = true;
    const Model before = model;
    ASSERT_TRUE(ChangeBase(model).done);
    EXPECT_TRUE(Near(model.frames[0].trans.m, before.frames[1].trans.m));

    Model baseOnly = ThreeFrameModel();
    Select(baseOnly, 0);
    baseOnly.changed = false;
    const CommandResult result = ChangeBase(baseOnly);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.refusal, "") << "nothing to do is not a refusal";
    EXPECT_EQ(baseOnly.nbase, 0);
    EXPECT_FALSE(baseOnly.changed);
}

TEST(ChangeBase, RefusesAnEleventhLevelAndTenChangesBackRestore)
{
    const Model before = [] {
        Model m = ThreeFrameModel();
        Select(m, 2);
        return m;
    }();
    Model model = before;
    // Conjugating a map by itself gives the same map, so each level applies the same one again.
    // With sides 0.2 and 0.34 it shrinks by about 0.59, and ten levels leave the frames about 200
    // times smaller.
    for (int k = 1; k <= kMaxBaseStack; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(ChangeBase(model).done);
        EXPECT_EQ(model.nbase, k);
    }
    model.changed = false;
    const Model full = model;

    const CommandResult result = ChangeBase(model);

    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.refusal, "Cannot change the base: it has already been changed 10 times (the most "
                              "that can be undone). Use \"Change back\" first.");
    EXPECT_EQ(model.nbase, kMaxBaseStack);
    EXPECT_FALSE(model.changed);
    for (int i = 0; i < model.nframes; ++i)
        EXPECT_EQ(model.frames[i].trans.m, full.frames[i].trans.m) << "frame " << i;

    for (int k = 0; k < kMaxBaseStack; ++k)
        ASSERT_TRUE(ChangeBack(model));
    // Undoing ten levels enlarges the frames about 200 times and the rounding errors with them,
    // hence the wider tolerance.
    for (int i = 0; i < model.nframes; ++i)
        EXPECT_TRUE(Near(model.frames[i].trans.m, before.frames[i].trans.m, 1e-9)) << "frame " << i;
}

TEST(ChangeBase, RefusesAFlatMap)
{
    Model model = ThreeFrameModel();
    // The axes are the columns (0.2, 0.1) and (0.4, 0.2), the second twice the first. The
    // determinant is zero, so the map has no inverse that could be stacked for ChangeBack.
    model.frames[2].trans.m = {{{0.2, 0.4, 0.3}, {0.1, 0.2, 0.2}, {0, 0, 1}}}; // axes parallel
    // The placement was written directly, so the maps are stale until this call, and ChangeBase
    // works with the selected frame's map.
    DeriveMaps(model);
    Select(model, 2);
    model.changed = false;
    const Model before = model;

    const CommandResult result = ChangeBase(model);

    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.refusal,
              "Cannot change the base: the selected frame is flat, and every frame would collapse with it.");
    EXPECT_EQ(model.nbase, 0);
    EXPECT_FALSE(model.changed);
    EXPECT_EQ(model.frames[0].trans.m, before.frames[0].trans.m);
}

TEST(ChangeBack, WithNothingStackedDoesNothing)
{
    Model model = ThreeFrameModel();
    const Model before = model;
    EXPECT_FALSE(ChangeBack(model));
    EXPECT_EQ(model.nbase, 0);
    EXPECT_FALSE(model.changed);
    EXPECT_EQ(model.frames[0].trans.m, before.frames[0].trans.m);
}

TEST(ChangeBack, CarriesFramesAddedSinceWithTheRest)
{
    Model model = ThreeFrameModel();
    Select(model, 1);
    const Matrix m = model.frames[1].map;
    ChangeBase(model);
    // Taken before AddFrame, which copies frame 1 because ChangeBase left it selected. The new
    // frame is thus placed in the changed picture and has no counterpart from before the change.
    const Matrix added = Shifted(model.frames[1].trans.m);
    AddFrame(model);
    ChangeBack(model);
    ASSERT_EQ(model.nframes, 4);
    // ChangeBack applies the stacked inverse to all frames present now, not only to those that
    // existed at the change. Otherwise the added frame would stay where it was while the base
    // moved away from it.
    EXPECT_TRUE(Near(model.frames[3].trans.m, MatMul(MatInverse(m), added)));
    ExpectDerived(model);
}

} // namespace
