// The frame set: the default set, weights, the attractor point and the
// rotation step.
#include "model/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The default set as the program builds it: two draws of the generator happen
// in the GL set-up before the set takes its three rotation speeds.
class DefaultSet : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no test sees another's changes. The three
    // speeds depend on how many draws came before; leaving out one of these two would shift them
    // along the sequence.
    void SetUp() override
    {
        gen.Random(10000);
        gen.Random(10000);
        InitDefaultSet(model, gen);
    }
    Generator gen;
    Model model;
};

TEST_F(DefaultSet, HasTheDocumentedFramesAndSettings)
{
    EXPECT_EQ(model.nframes, 4);
    EXPECT_EQ(model.selframe, -1);
    EXPECT_TRUE(model.editframes);
    EXPECT_TRUE(model.showframes);
    EXPECT_FALSE(model.rotanim);
    EXPECT_EQ(model.vrotdt, 1.0);
    EXPECT_EQ(model.brightness, 1.0);
    EXPECT_EQ(model.meshsize, 51);
    EXPECT_TRUE(model.warpmesh);
    EXPECT_TRUE(model.changed);

    const TFrame& base = model.frames[0];
    EXPECT_EQ(base.vrot, -1.0);
    EXPECT_NEAR(base.trans.m[0][0], 0.34, 1e-15);
    EXPECT_NEAR(base.trans.m[0][2], 0.5, 1e-15);
    EXPECT_NEAR(base.trans.m[1][2], 0.5, 1e-15);

    // These are the draws 154, 36 and 49 pinned in helpers_test.cpp, each less 90 and divided by
    // 10.
    const double vrot[] = {6.4, -5.4, -4.1};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const TFrame& f = model.frames[i];
        EXPECT_NEAR(f.vrot, vrot[i - 1], 1e-12);
        EXPECT_FALSE(f.selected);
        // The origin corner lies 0.15 from (0.5, 0.5) at 80°·i.
        const double a = 80.0 * i * 3.14159265358979323846 / 180.0;
        // For i = 2 the angle is 160°, which puts the corner at about (0.359, 0.551).
        EXPECT_NEAR(f.trans.m[0][2], 0.5 + 0.15 * std::cos(a), 1e-12);
        EXPECT_NEAR(f.trans.m[1][2], 0.5 + 0.15 * std::sin(a), 1e-12);
        // map carries the base square onto the frame.
        const Vec2 p = MatApply(f.map, 0.84, 0.84);
        // The base square runs from 0.5 to 0.5 + 0.34 = 0.84, so (0.84, 0.84) is its image of (1,
        // 1), and the map must take it to the frame's own image of (1, 1).
        const Vec2 q = MatApply(f.trans.m, 1.0, 1.0);
        EXPECT_NEAR(p.x, q.x, 1e-12);
        EXPECT_NEAR(p.y, q.y, 1e-12);
    }
    // The expected point is written to four decimals, hence a tolerance of half a unit in the last
    // one.
    EXPECT_NEAR(model.fixpoint.x, 0.4192, 5e-5);
    EXPECT_NEAR(model.fixpoint.y, 0.5789, 5e-5);
}

TEST_F(DefaultSet, WeightsAreEqualInBothModes)
{
    for (bool eq : {false, true}) {
        SCOPED_TRACE(eq ? "weights / frame" : "density");
        model.eqweights = eq;
        // Weights are stored in the frames, so they have to be computed again after the mode
        // changes. With three equal areas both modes agree: 1 / (3 · 0.5407) = 0.6165.
        ComputeWeights(model);
        for (int i = 1; i < model.nframes; ++i) {
            EXPECT_NEAR(model.frames[i].area, 0.5407, 5e-5);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(model.frames[i].w[c], 0.6165, 5e-5);
        }
    }
}

TEST_F(DefaultSet, RotateStepKeepsEveryOriginCornerAndReDerivesMaps)
{
    Vec2 corners[4];
    // The translation column is the image of (0, 0), the corner about which a frame turns.
    for (int i = 0; i < 4; ++i)
        corners[i] = {model.frames[i].trans.m[0][2], model.frames[i].trans.m[1][2]};
    const Vec2 fix = model.fixpoint;
    // Cleared first, so that the flag can only be true afterwards because RotateStep set it.
    model.changed = false;
    model.vrotdt = 2.5;
    RotateStep(model);
    EXPECT_TRUE(model.changed);
    // The step turns the maps but leaves the attractor point as it was; a new point takes a
    // separate call to ComputeAttractorPoint.
    EXPECT_EQ(model.fixpoint.x, fix.x);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Compared exactly: the step must not touch the translation, since even small rounding
        // errors would add up to a drift over many steps.
        EXPECT_EQ(model.frames[i].trans.m[0][2], corners[i].x);
        EXPECT_EQ(model.frames[i].trans.m[1][2], corners[i].y);
    }
    // The base turned by −1 · 2.5 / 10 degrees, and the maps use its new inverse.
    const double a = -0.25 * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(model.frames[0].trans.m[1][0], 0.34 * std::sin(a), 1e-15);
    // Frame 2 turns by its own speed and the base by another, so the map is right only if it is
    // derived after both have turned.
    const Matrix expect = MatMul(model.frames[2].trans.m, MatInverse(model.frames[0].trans.m));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(model.frames[2].map[r][c], expect[r][c]);
}

TEST_F(DefaultSet, RotateStepWithZeroSpeedChangesNothingButMarks)
{
    const Model before = model;
    model.changed = false;
    model.vrotdt = 0.0;
    RotateStep(model);
    // The flag is raised even though no placement moved, so it doesn't prove that the picture
    // differs.
    EXPECT_TRUE(model.changed);
    for (int i = 0; i < model.nframes; ++i)
        EXPECT_EQ(model.frames[i].trans.m, before.frames[i].trans.m);
}

// A model with a base frame on the unit square (so map = placement) and the
// given maps, each given by its placement.
std::unique_ptr<Model> SetWithMaps(std::initializer_list<Matrix> maps)
{
    auto model = std::make_unique<Model>();
    // The count includes the base in slot 0, so the first given map goes to frames[1].
    model->nframes = 1;
    // An identity base has an identity inverse, which makes each derived map equal to the
    // placement given.
    TransIdentity(model->frames[0].trans);
    for (const Matrix& m : maps) {
        TFrame& f = model->frames[model->nframes++];
        f.trans.m = m;
        f.col = {1.0, 1.0, 1.0};
    }
    // Has to follow the loop, as the maps are computed from the placements stored there.
    DeriveMaps(*model);
    return model;
}

TEST(ComputeWeights, DegenerateMapsGetTheAreaFloor)
{
    // The determinant is 0.5 · 0.5 − 1.0 · 0.25 = 0, so without a floor the area would be zero and
    // a weight divided by it not finite.
    const Matrix singular{{{0.5, 1.0, 0.1}, {0.25, 0.5, 0.2}, {0, 0, 1}}};
    const Matrix half{{{0.5, 0.0, 0.0}, {0.0, 0.5, 0.0}, {0, 0, 1}}};
    for (bool eq : {false, true}) {
        SCOPED_TRACE(eq);
        auto model = SetWithMaps({singular, half});
        model->eqweights = eq;
        ComputeWeights(*model);
        // The floor depends on the mode: 0.1 for density, 0.01 for weights per frame. The second
        // map's 0.25 lies above both and stays.
        EXPECT_EQ(model->frames[1].area, eq ? 0.01 : 0.1);
        EXPECT_EQ(model->frames[2].area, 0.25);
        for (int i = 1; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(model->frames[i].w[0]));
        // Density: Σ w·area = brightness. Weights / frame: w·area equal shares.
        if (!eq)
            EXPECT_NEAR(model->frames[1].w[0] * 0.1 + model->frames[2].w[0] * 0.25, 1.0, 1e-15);
        else
            EXPECT_NEAR(model->frames[1].w[0] * 0.01, model->frames[2].w[0] * 0.25, 1e-15);
    }
}

TEST(ComputeWeights, AChannelWithNoColourHasNoWeight)
{
    auto model = SetWithMaps({MatIdentity(), MatIdentity()});
    // Both areas are 1, so red sums to 1 and gives 2 · 1 / 1 = 2, while green sums to 0.5 + 0.5
    // and gives 2 · 0.5 / 1 = 1. Blue sums to 0, and its weight must be 0 rather than the NaN of 0
    // / 0.
    model->frames[1].col = {1.0, 0.5, 0.0};
    model->frames[2].col = {0.0, 0.5, 0.0};
    model->brightness = 2.0;
    ComputeWeights(*model);
    EXPECT_EQ(model->frames[1].w[2], 0.0);
    EXPECT_EQ(model->frames[2].w[2], 0.0);
    EXPECT_EQ(model->frames[2].w[0], 0.0);
    EXPECT_DOUBLE_EQ(model->frames[1].w[0], 2.0);
    EXPECT_DOUBLE_EQ(model->frames[1].w[1], 1.0);
}

TEST(ComputeAttractorPoint, SolvesTheFixedPointOfTheComposition)
{
    const Matrix a{{{0.5, 0.0, 0.5}, {0.0, 0.5, 0.0}, {0, 0, 1}}};  // fixed point (1, 0)
    const Matrix b{{{0.0, -0.5, 0.0}, {0.5, 0.0, 0.25}, {0, 0, 1}}}; // a turn
    {
        SCOPED_TRACE("one map: its own fixed point");
        auto model = SetWithMaps({a});
        ComputeAttractorPoint(*model);
        EXPECT_NEAR(model->fixpoint.x, 1.0, 1e-15);
        EXPECT_NEAR(model->fixpoint.y, 0.0, 1e-15);
    }
    {
        SCOPED_TRACE("two maps: fixed point of a∘b");
        auto model = SetWithMaps({a, b});
        ComputeAttractorPoint(*model);
        const Vec2 p = model->fixpoint;
        // The later map acts first. Here b and then a give x = 0.5 − 0.25y and y = 0.25x + 0.125,
        // solved by about (0.4412, 0.2353).
        const Vec2 bp = MatApply(b, p.x, p.y);
        const Vec2 abp = MatApply(a, bp.x, bp.y);
        EXPECT_NEAR(abp.x, p.x, 1e-12);
        EXPECT_NEAR(abp.y, p.y, 1e-12);
    }
    {
        SCOPED_TRACE("pure translation: det 0 becomes 0.0001");
        auto model = SetWithMaps({Matrix{{{1, 0, 0.3}, {0, 1, 0.2}, {0, 0, 1}}}});
        // Starts away from the expected result to show that the point is overwritten. For a
        // translation the linear part of the equations is all zeros, so the numerators vanish too
        // and the replaced determinant yields (0, 0).
        model->fixpoint = {0.7, 0.7};
        ComputeAttractorPoint(*model);
        EXPECT_EQ(model->fixpoint.x, 0.0);
        EXPECT_EQ(model->fixpoint.y, 0.0);
    }
    {
        SCOPED_TRACE("no maps: the point stays");
        // Only the base frame is left, so there is nothing to compose and the earlier point has to
        // survive.
        auto model = SetWithMaps({});
        model->fixpoint = {0.7, 0.6};
        ComputeAttractorPoint(*model);
        EXPECT_EQ(model->fixpoint.x, 0.7);
        EXPECT_EQ(model->fixpoint.y, 0.6);
    }
}

} // namespace
