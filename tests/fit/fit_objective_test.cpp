/*
 * Checks how FitObjective scores a list of affine maps against a target picture, where a lower
 * total is better and a higher iou means more overlap. The targets are drawn from known maps, so
 * the right answer is at hand, and altered maps must score worse than it by a margin. Further
 * tests cover the cost of stretching maps and of points off the picture, and that a score repeats
 * exactly for the same seed. LargestStretch is checked apart, against values worked out by hand.
 */
#include "fit/FitObjective.h"

#include "fit_test_sets.h"

#include <gtest/gtest.h>

namespace {

// One pixel is 1/128 = 0.0078 of the picture, so the nudge of 0.02 below is about 2.6 pixels.
constexpr int kSize = 128;

TEST(FitObjective, AKnownAttractorScoresBestAtItsOwnMaps)
{
    const std::vector<Matrix> exact = Sierpinski();
    const FitObjective objective(Drawn(exact, kSize), kSize, 7u);
    const FitScore best = objective.Score(exact);
    EXPECT_GT(best.iou, 0.9);
    EXPECT_LT(best.total, 0.1);

    struct Case {
        const char* name;
        std::vector<Matrix> maps;
    };
    std::vector<Matrix> shrunk = exact, turned = exact, nudged = exact;
    for (int i = 0; i < 2; ++i) {
        shrunk[std::size_t(i)][0][0] = shrunk[std::size_t(i)][1][1] = 0.45;
    }
    // Multiplying from the left turns the copy where it already lies, so it swings about the
    // picture's centre: (x, y) goes to (1 - y, x).
    turned[2] = MatMul(Affine(0.0, -1.0, 1.0, 1.0, 0.0, 0.0), turned[2]); // a quarter turn about (0.5, 0.5)
    nudged[1][0][2] += 0.02;
    const Case cases[] = {
        {"the whole set moved", Moved(exact, 1.0, 0.04, 0.0)},
        {"the whole set scaled", Moved(exact, 0.9, 0.05, 0.05)},
        {"two copies shrunk", shrunk},
        {"one copy turned", turned},
        {"one copy nudged by 2 %", nudged},
        {"two maps of three", {exact[0], exact[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(objective.Score(c.maps).total, best.total + 0.02);
    }
}

TEST(FitObjective, MovingOrScalingTheTargetMovesTheBestMaps)
{
    const std::vector<Matrix> base = Sierpinski(0.1, 0.1, 0.6);
    struct Case {
        const char* name;
        double s, tx, ty;
    };
    const Case cases[] = {{"moved right", 1.0, 0.2, 0.0}, {"moved up", 1.0, 0.0, 0.25}, {"scaled up", 1.4, -0.1, -0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Matrix> moved = Moved(base, c.s, c.tx, c.ty);
        const FitObjective objective(Drawn(moved, kSize), kSize, 3u);
        const FitScore atMoved = objective.Score(moved);
        EXPECT_GT(atMoved.iou, 0.9);
        EXPECT_LT(atMoved.total + 0.3, objective.Score(base).total);
    }
}

TEST(FitObjective, PaysForStretchingMapsAndForPointsOffThePicture)
{
    const std::vector<Matrix> exact = Sierpinski();
    const FitObjective objective(Drawn(exact, kSize), kSize, 7u);

    // A map that nearly keeps everything has a perfect collage and draws a
    // useless attractor; beyond a stretch of 0.95 it pays on top of that.
    std::vector<Matrix> lazy = exact;
    lazy.push_back(Affine(0.99, 0.0, 0.005, 0.0, 0.99, 0.005));
    const FitScore lazyScore = objective.Score(lazy);
    // Just the excess over the limit is reported: 0.99 - 0.95 = 0.04.
    EXPECT_NEAR(lazyScore.stretch, 0.04, 1e-9);
    EXPECT_GT(lazyScore.total, objective.Score(exact).total + 0.1);

    // The same set moved half off the picture.
    const FitScore off = objective.Score(Moved(exact, 1.0, 0.5, 0.0));
    EXPECT_GT(off.outside, 0.2);
    EXPECT_EQ(objective.Score(exact).outside, 0.0);

    // An expanding map: its points run away; the score stays finite.
    const FitScore runaway = objective.Score({Affine(1.5, 0.0, 0.0, 0.0, 1.5, 0.0), exact[1]});
    // Needed beside the next check, which an infinite total would pass.
    EXPECT_TRUE(std::isfinite(runaway.total));
    EXPECT_GT(runaway.total, 1.0);
}

TEST(FitObjective, AScoreDependsOnlyOnTheMapsAndTheSeed)
{
    const std::vector<Matrix> exact = Sierpinski();
    const FitRaster target = Drawn(exact, kSize);
    const FitObjective a(target, kSize, 7u), b(target, kSize, 7u);
    const std::vector<Matrix> other = Moved(exact, 0.95, 0.02, 0.01);
    EXPECT_EQ(a.Score(other).total, b.Score(other).total);
    // A second call on the same object must match bit for bit, so Score may not carry random state
    // over from one call to the next.
    EXPECT_EQ(a.Score(other).total, a.Score(other).total);
    EXPECT_EQ(a.Attractor(other), b.Attractor(other));
}

TEST(LargestStretch, IsTheLargerSingularValue)
{
    struct Case {
        const char* name;
        Matrix m;
        double expected;
    };
    // The shear shows why column lengths are not enough: its longer column measures 1.4142, but
    // the larger eigenvalue of its transpose times itself is (3 + sqrt(5)) / 2, whose root is
    // 1.6180. Shifts do not count, so the last row gives 0.
    const Case cases[] = {
        {"scale", Affine(0.5, 0.0, 0.3, 0.0, 0.2, 0.1), 0.5},
        {"rotation", Affine(0.6, -0.8, 0.0, 0.8, 0.6, 0.0), 1.0},
        {"shear", Affine(1.0, 1.0, 0.0, 0.0, 1.0, 0.0), (1.0 + std::sqrt(5.0)) / 2.0},
        {"a line", Affine(0.0, 0.0, 0.0, 0.0, 0.16, 0.0), 0.16},
        {"zero", Affine(0.0, 0.0, 0.5, 0.0, 0.0, 0.5), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LargestStretch(c.m), c.expected, 1e-12);
    }
}

} // namespace
