/*
 * Draws rasters from known Sierpinski map sets, gives them to FitFrames, and judges the returned
 * maps by drawing them again instead of relying on the fitter's own score alone. Budget builds the
 * options that the tests then adjust, Drawn makes the targets, and Overlap compares a redrawn
 * result with its target. A refused fit is told by a non-empty error, so the tests of successful
 * fits assert on that before they look at maps. The last test skips the fitter: it fills a
 * FitResult by hand and follows it through ApplyFitToModel and back out with MapsOfModel.
 */
#include "fit/FrameFit.h"

#include "fit_test_sets.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Budgets are in scored candidates, never in seconds: the same fit then
// reaches the same point on a slow sanitizer build as on a plain one.
FitOptions Budget(long long evaluations, int size)
{
    FitOptions o;
    // Zero leaves the evaluation count as the only limit. With both at zero the fit is refused,
    // which the "no budget" case relies on.
    o.seconds = 0.0;
    o.evaluations = evaluations;
    o.size = size;
    // Fixed, so a repeated fit takes the same path; the refining test also needs this value to
    // rebuild the fitter's objective.
    o.seed = 5;
    return o;
}

// The fitted attractor against the target, drawn densely, within a pixel.
double Overlap(const std::vector<Matrix>& maps, const FitRaster& target)
{
    // Drawn at the target's own size, because the loop below indexes both rasters with one i.
    const FitRaster drawn = Drawn(maps, target.size);
    std::vector<std::uint8_t> a(drawn.value.size()), b(drawn.value.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Both rasters are cut at half brightness, with 0.5 itself counted as lit, so faint
        // differences in density do not matter.
        a[i] = drawn.value[i] >= 0.5f;
        b[i] = target.value[i] >= 0.5f;
    }
    return TolerantOverlap(a, b, target.size, 1.0);
}

// The start mode is left at its default and only the number of maps is given.
TEST(FitFrames, FindsAThreeMapTargetFromScratch)
{
    const FitRaster target = Drawn(Sierpinski(), 128);
    FitOptions o = Budget(12000, 128);
    o.maps = 3;
    const FitResult r = FitFrames(target, o);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.maps.size(), 3u);
    EXPECT_EQ(r.resolution, 128);
    EXPECT_GT(r.iou, 0.7);
    EXPECT_GT(Overlap(r.maps, target), 0.85);
    EXPECT_FALSE(r.cancelled);
}

TEST(FitFrames, TheSameSeedGivesTheSameMapsOnAnyNumberOfThreads)
{
    const FitRaster target = Drawn(Sierpinski(0.1, 0.1, 0.7), 64);
    FitOptions o = Budget(1500, 64);
    o.maps = 3;
    o.threads = 1;
    const FitResult one = FitFrames(target, o);
    o.threads = 3;
    const FitResult three = FitFrames(target, o);
    // Without this, two refused fits with equally empty maps would pass as equal.
    ASSERT_EQ(one.error, "");
    // Compared exactly, with no tolerance: a sum taken in another order on three threads could
    // differ in the last bit and would fail here.
    EXPECT_EQ(one.maps, three.maps);
    EXPECT_EQ(one.score, three.score);
    EXPECT_EQ(one.evaluations, three.evaluations);
}

TEST(FitFrames, RefiningAnExactSetNeverMakesItWorse)
{
    const std::vector<Matrix> exact = Sierpinski();
    const FitRaster target = Drawn(exact, 128);
    FitOptions o = Budget(1500, 128);
    o.start = FitStart::Refine;
    o.startMaps = exact;
    const FitResult r = FitFrames(target, o);
    ASSERT_EQ(r.error, "");
    // Built with the fit's final resolution and seed, so that both scores below are measured
    // alike. Lower is better, hence the LE.
    const FitObjective objective(target, r.resolution, o.seed);
    EXPECT_LE(r.score, objective.Score(exact).total);
    EXPECT_GT(Overlap(r.maps, target), 0.95);
}

TEST(FitFrames, ChoosesTheNumberOfMapsWhenNotGiven)
{
    const FitRaster target = Drawn(Sierpinski(), 64);
    // Budget leaves maps unset, which is what asks the fitter to choose the count itself.
    const FitResult r = FitFrames(target, Budget(6000, 64));
    ASSERT_EQ(r.error, "");
    EXPECT_GE(int(r.maps.size()), kFitMinMaps);
    EXPECT_LE(int(r.maps.size()), kFitAutoMaxMaps);
    EXPECT_GT(Overlap(r.maps, target), 0.6);
}

TEST(FitFrames, AProgressThatSaysStopEndsTheFitWithTheBestSoFar)
{
    const FitRaster target = Drawn(Sierpinski(), 64);
    // Far more than the test could need, so that a stop that is ignored shows up as a large
    // evaluation count.
    FitOptions o = Budget(1'000'000, 64);
    o.maps = 3;
    int calls = 0;
    double reported = 0.0;
    const FitResult r = FitFrames(target, o, [&](const FitProgress& p) {
        ++calls;
        reported = p.bestScore;
        EXPECT_EQ(p.bestMaps.size(), 3u);
        EXPECT_GE(p.done, 0.0);
        EXPECT_LE(p.done, 1.0);
        // False asks for the stop. The checks after the fit expect no second call, fewer than 1000
        // of the million evaluations, and still a full set of three maps.
        return false;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.maps.size(), 3u);
    EXPECT_LT(r.evaluations, 1000);
    EXPECT_TRUE(std::isfinite(reported));
}

TEST(FitFrames, RefusesWhatItCannotFit)
{
    const FitRaster target = Drawn(Sierpinski(), 64);
    struct Case {
        const char* name;
        FitRaster target;
        FitOptions options;
        const char* says;
    };
    // Each set of options starts out valid and is spoilt in one respect, so the message can only
    // come from that respect.
    FitOptions one = Budget(100, 64), many = Budget(100, 64), refineNone = Budget(100, 64), tiny = Budget(100, 8),
               noBudget = Budget(0, 64), badStart = Budget(100, 64), negative = Budget(100, 64);
    one.maps = 1;
    many.maps = kFitMaxMaps + 1;
    refineNone.start = FitStart::Refine;
    badStart.start = FitStart::Refine;
    badStart.startMaps = Sierpinski();
    // The x translation of the second map: the other entries stay finite, so a check of the first
    // map alone would miss it.
    badStart.startMaps[1][0][2] = NAN;
    negative.threads = -1;
    const Case cases[] = {
        {"a black picture", BlankRaster(64), Budget(100, 64), "no lit pixel"},
        {"an empty raster", FitRaster{}, Budget(100, 64), "empty"},
        {"one map", target, one, "number of maps"},
        {"1001 maps", target, many, "number of maps"},
        {"refining nothing", target, refineNone, "to start from"},
        {"refining a broken set", target, badStart, "finite"},
        {"a working size of 8", target, tiny, "working size"},
        {"no budget", target, noBudget, "budget"},
        {"negative threads", target, negative, "threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FitResult r = FitFrames(c.target, c.options);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_TRUE(r.maps.empty());
        EXPECT_TRUE(r.frames.empty());
    }
}

TEST(ApplyFitToModel, TheModelDrawsTheFittedMaps)
{
    FitResult r;
    r.maps = Sierpinski();
    r.frames = FitFramesOf(r.maps);
    auto model = std::make_unique<Model>();
    // Set to a real frame first, so the reset to -1 below can be seen.
    model->selframe = 2;
    ApplyFitToModel(r, *model);
    // Three maps and the base frame, which is frame 0.
    EXPECT_EQ(model->nframes, 4);
    EXPECT_EQ(model->selframe, -1);
    EXPECT_TRUE(model->changed);
    const std::vector<Matrix> maps = MapsOfModel(*model);
    ASSERT_EQ(maps.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(maps[k][i][j], r.maps[k][i][j], 1e-12);
    // The base frame sits inside the picture, so it can be grabbed.
    EXPECT_GT(model->frames[0].trans.m[0][2], 0.0);
    // Entries [0][2] and [0][0] + [0][2] are the x of the frame's origin and of its unit x end: an
    // offset of 0.25 with a scale of 0.5 would give 0.25 and 0.75, both inside.
    EXPECT_LT(model->frames[0].trans.m[0][0] + model->frames[0].trans.m[0][2], 1.0);
}

} // namespace
