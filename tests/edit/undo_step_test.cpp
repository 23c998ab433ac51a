// Undo steps: every kind of change goes back and forth bit for bit, merges
// join consecutive changes, a selection alone is no step, and a step's size
// follows the frames it touched, not the 1001 slots.
#include "edit/UndoStep.h"

#include "edit/FrameSetCommands.h"
#include "edit/Gesture.h"
#include "edit/ViewCommands.h"
#include "model/Generator.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The default set, as the program starts, with a frame selected.
Model StartModel()
{
    Model model;
    Generator gen;
    InitDefaultSet(model, gen);
    return model;
}

template <class T>
bool Bits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every recorded value of the two models is the same, bit for bit, and so
// is the window's part.
::testing::AssertionResult SameRecordedState(const Model& a, const WindowSettings& wa, const Model& b,
                                             const WindowSettings& wb)
{
    if (a.nframes != b.nframes)
        return ::testing::AssertionFailure() << "nframes " << a.nframes << " vs " << b.nframes;
    for (int i = 0; i < a.nframes; ++i) {
        const TFrame &x = a.frames[i], &y = b.frames[i];
        if (!Bits(x.col, y.col) || !Bits(x.col2, y.col2) || !Bits(x.w, y.w) || !Bits(x.trans.m, y.trans.m)
            || !Bits(x.trans.inv, y.trans.inv) || !Bits(x.map, y.map) || !Bits(x.vrot, y.vrot)
            || !Bits(x.area, y.area) || !Bits(x.prob, y.prob) || x.selected != y.selected)
            return ::testing::AssertionFailure() << "frame " << i << " differs";
    }
    if (a.nbase != b.nbase)
        return ::testing::AssertionFailure() << "nbase differs";
    for (int i = 1; i <= a.nbase; ++i) {
        if (!Bits(a.basestack[i], b.basestack[i]))
            return ::testing::AssertionFailure() << "basestack " << i << " differs";
    }
    if (!Bits(a.fixpoint.x, b.fixpoint.x) || !Bits(a.fixpoint.y, b.fixpoint.y) || !Bits(a.brightness, b.brightness)
        || a.eqweights != b.eqweights || a.showframes != b.showframes || !Bits(a.juliac, b.juliac)
        || a.meshsize != b.meshsize || a.warpmesh != b.warpmesh || !Bits(a.seedcol, b.seedcol)
        || a.selframe != b.selframe || a.selpoint != b.selpoint)
        return ::testing::AssertionFailure() << "a setting differs";
    if (wa.fractstyle != wb.fractstyle || wa.keepseed != wb.keepseed || wa.equiprob != wb.equiprob)
        return ::testing::AssertionFailure() << "a window setting differs";
    return ::testing::AssertionSuccess();
}

void Select(Model& model, int index)
{
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].selected = i == index;
    model.selframe = index;
}

// A whole press-move-release gesture of `moves` moves.
void Drag(Model& model, double x, double y, int moves, ShiftState buttons)
{
    MousePress(model, x, y);
    for (int k = 1; k <= moves; ++k)
        MouseMove(model, buttons, 0, x + 0.003 * k, y - 0.002 * k);
    MouseRelease(model);
}

struct Action {
    std::string name;
    std::function<void(Model&, WindowSettings&)> run;
};

TEST(UndoStep, EveryKindOfChangeGoesBackAndForthBitForBit)
{
    const Action actions[] = {
        {"add", [](Model& m, WindowSettings&) { Select(m, 2); AddFrame(m); }},
        {"delete the first map", [](Model& m, WindowSettings&) { Select(m, 1); DeleteFrame(m); }},
        {"change base", [](Model& m, WindowSettings&) { Select(m, 2); ChangeBase(m); }},
        {"zoom in", [](Model& m, WindowSettings&) { ZoomView(m, true); }},
        {"smaller frames", [](Model& m, WindowSettings&) { ResizeFrames(m, false); }},
        {"drag a frame", [](Model& m, WindowSettings&) {
             const Vec2 c = MatApply(m.frames[3].trans.m, 0.0, 0.5); // on its y side
             Drag(m, c.x, c.y, 50, ShiftState::Left);
         }},
        {"rotate the picture", [](Model& m, WindowSettings&) { Drag(m, 0.02, 0.97, 20, ShiftState::Right); }},
        {"settings", [](Model& m, WindowSettings& w) {
             m.brightness = -0.0; // a sign alone is a change
             m.eqweights = true;
             m.showframes = false;
             m.juliac = {-0.75, 0.125};
             m.meshsize = 7;
             m.warpmesh = false;
             m.seedcol[0] = {1.0, 0.5, 0.25};
             m.frames[1].col = {0.1, 0.2, 0.3};
             m.frames[2].vrot = -4.0;
             w = WindowSettings{2, true, true};
         }},
        {"replace the set", [](Model& m, WindowSettings&) {
             Model other = edittest::ThreeFrameModel();
             other.brightness = 3.5;
             const std::vector<TFrame> kept = m.frames;
             m = other;
             m.frames[5] = kept[1]; // an unused slot: whatever it holds is no part of the set
         }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        Model model = StartModel();
        Select(model, 1);
        ZoomView(model, false); // a set with some history: a base already changed once
        Select(model, 3);
        ChangeBase(model);
        WindowSettings window{0, false};
        const Model before = model;
        const WindowSettings windowBefore = window;

        const EditState s0 = CaptureState(model, window);
        action.run(model, window);
        const UndoStep step = MakeStep(s0, CaptureState(model, window));
        const Model after = model;
        const WindowSettings windowAfter = window;
        EXPECT_TRUE(ChangesContent(step));

        for (int round = 0; round < 2; ++round) {
            model.changed = false;
            ApplyStep(model, window, step, StepDirection::Undo);
            EXPECT_TRUE(model.changed);
            EXPECT_TRUE(SameRecordedState(model, window, before, windowBefore));
            ApplyStep(model, window, step, StepDirection::Redo);
            EXPECT_TRUE(SameRecordedState(model, window, after, windowAfter));
        }
    }
}

TEST(UndoStep, APressThatOnlySelectsIsNoStepAndUndoBringsBackTheOldSelection)
{
    Model model = StartModel();
    WindowSettings window;
    Select(model, 1);
    EditState s0 = CaptureState(model, window);
    const Vec2 onFrame2 = MatApply(model.frames[2].trans.m, 0.0, 0.5);
    MousePress(model, onFrame2.x, onFrame2.y);
    MouseRelease(model);
    ASSERT_EQ(model.selframe, 2);
    EXPECT_FALSE(ChangesContent(MakeStep(s0, CaptureState(model, window))));

    // The next real change starts from the new selection; undoing it after
    // yet another selection puts back exactly the selection it started from.
    s0 = CaptureState(model, window);
    model.frames[2].vrot = 9.0;
    const UndoStep step = MakeStep(s0, CaptureState(model, window));
    Select(model, 3);
    ApplyStep(model, window, step, StepDirection::Undo);
    EXPECT_EQ(model.selframe, 2);
    for (int i = 0; i < model.nframes; ++i)
        EXPECT_EQ(model.frames[i].selected, i == 2) << "frame " << i;
}

TEST(UndoStep, MergedStepsLeadFromTheFirstStateToTheLast)
{
    Model model = StartModel();
    WindowSettings window;
    const Model start = model;
    // Three consecutive changes of one kind, each recorded as its own step.
    std::vector<UndoStep> steps;
    for (int k = 0; k < 3; ++k) {
        const EditState s = CaptureState(model, window);
        model.brightness *= 0.999;
        model.frames[1 + k].vrot += 1.0; // each touches another frame, and frame 1 twice
        model.frames[1].col[0] += 0.25;
        steps.push_back(MakeStep(s, CaptureState(model, window)));
    }
    const Model end = model;
    UndoStep merged = steps[0];
    MergeSteps(merged, steps[1]);
    MergeSteps(merged, steps[2]);
    EXPECT_EQ(merged.frames.size(), 3u);

    ApplyStep(model, window, merged, StepDirection::Undo);
    EXPECT_TRUE(SameRecordedState(model, window, start, window));
    ApplyStep(model, window, merged, StepDirection::Redo);
    EXPECT_TRUE(SameRecordedState(model, window, end, window));

    // A change and its exact reverse merge into nothing.
    const EditState s = CaptureState(model, window);
    const double old = model.frames[2].vrot;
    model.frames[2].vrot = 42.0;
    UndoStep there = MakeStep(s, CaptureState(model, window));
    const EditState s2 = CaptureState(model, window);
    model.frames[2].vrot = old;
    MergeSteps(there, MakeStep(s2, CaptureState(model, window)));
    EXPECT_FALSE(ChangesContent(there));
}

TEST(UndoStep, ASingleFrameEditCostsLittleInAThousandFrameSetAndTheHistoryDropsTheOldest)
{
    Model model = StartModel();
    while (model.nframes < kMaxFrames) {
        Select(model, model.nframes - 1);
        ASSERT_TRUE(AddFrame(model).done);
    }
    WindowSettings window;
    const EditState s0 = CaptureState(model, window);
    model.frames[500].vrot = 1.25;
    const UndoStep one = MakeStep(s0, CaptureState(model, window));
    ASSERT_EQ(one.frames.size(), 1u);

    const Model fresh = edittest::ThreeFrameModel(); // no frame in common with the big set
    const UndoStep replace = MakeStep(CaptureState(model, window), CaptureState(fresh, window));
    EXPECT_EQ(replace.frames.size(), std::size_t(kMaxFrames));

    // One frame's step is small (the two selection lists are empty here);
    // replacing the set holds every frame twice.
    EXPECT_LT(StepBytes(one), 4 * sizeof(TFrame) + 1024);
    EXPECT_GE(StepBytes(replace), std::size_t(kMaxFrames) * 2 * sizeof(TFrame));

    // Of a history of whole-set steps only what fits the budget stays.
    const std::vector<std::size_t> sizes(300, StepBytes(replace));
    const std::size_t drop = StepsToDrop(sizes, kUndoBudgetBytes);
    EXPECT_LE((sizes.size() - drop) * StepBytes(replace), kUndoBudgetBytes);
    EXPECT_GT((sizes.size() - drop + 1) * StepBytes(replace), kUndoBudgetBytes);

    struct Case {
        std::vector<std::size_t> sizes;
        std::size_t budget, drop;
    };
    const Case cases[] = {
        {{}, 10, 0},
        {{4, 4, 4}, 12, 0},
        {{4, 4, 4}, 11, 1},
        {{5, 1, 1}, 2, 1},
        {{1, 1, 50}, 10, 2}, // the newest stays even when it alone is too big
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepsToDrop(c.sizes, c.budget), c.drop);
}

} // namespace

// The walk's look is a setting of the set-up: changing only it is a step, and
// undo and redo bring each option back exactly (a gamma one bit apart too).
TEST(UndoStep, TheWalkLookAloneIsAStep)
{
    WalkLook look;
    look.colour = WalkColour::Frames;
    look.tone = WalkTone::Logarithmic;
    look.gamma = std::nextafter(2.2, 3.0);
    look.supersample = 3;
    WalkLook gammaOnly;
    gammaOnly.gamma = std::nextafter(1.0, 2.0);
    for (const WalkLook& after : {look, gammaOnly}) {
        Model model = StartModel();
        WindowSettings window;
        const EditState before = CaptureState(model, window);
        model.walklook = after;
        const UndoStep step = MakeStep(before, CaptureState(model, window));
        EXPECT_TRUE(ChangesContent(step));
        EXPECT_TRUE(step.frames.empty()) << "no frame is kept for a setting";
        ApplyStep(model, window, step, StepDirection::Undo);
        EXPECT_EQ(model.walklook, WalkLook{});
        ApplyStep(model, window, step, StepDirection::Redo);
        EXPECT_EQ(model.walklook, after);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(model.walklook.gamma), std::bit_cast<std::uint64_t>(after.gamma));
    }
}
