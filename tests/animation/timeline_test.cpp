// The set-up between keys: how a frame moves (a table of drags), the centre
// path through three and more keys, the loops, the settings, and the
// rotation animation on top.
#include "animation/FrameBlend.h"
#include "animation/Timeline.h"

#include "animation_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kEps = 1e-12;

Vec2 Turned(Vec2 v, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

void ExpectPlacementNear(const Matrix& got, const Matrix& want)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[r][c], want[r][c], kEps) << "row " << r << " column " << c;
}

// One frame dragged from key a (time 0) to key b (time 1), looked at at `s`.
struct DragCase {
    const char* name;
    Matrix a, b;
    double s;
    Matrix expected;
};

const Vec2 kMiddle{0.5, 0.5};

const DragCase kDrags[] = {
    {"turned about its centre turns in place, sides unchanged",
     Parallelogram(kMiddle, {0.2, 0.0}, {0.0, 0.1}), Parallelogram(kMiddle, {0.0, 0.2}, {-0.1, 0.0}), 0.5,
     Parallelogram(kMiddle, Turned({0.2, 0.0}, 45.0), Turned({0.0, 0.1}, 45.0))},
    {"scaled by 4 is scaled by 2 halfway", Parallelogram(kMiddle, {0.1, 0.0}, {0.0, 0.1}),
     Parallelogram(kMiddle, {0.4, 0.0}, {0.0, 0.4}), 0.5, Parallelogram(kMiddle, {0.2, 0.0}, {0.0, 0.2})},
    {"moved keeps its shape, the centre on the straight line",
     Parallelogram({0.2, 0.3}, {0.1, 0.05}, {-0.02, 0.2}), Parallelogram({0.6, 0.9}, {0.1, 0.05}, {-0.02, 0.2}),
     0.25, Parallelogram({0.3, 0.45}, {0.1, 0.05}, {-0.02, 0.2})},
    {"turns the shorter way across the half turn",
     Parallelogram(kMiddle, Turned({0.2, 0.0}, 170.0), Turned({0.0, 0.2}, 170.0)),
     Parallelogram(kMiddle, Turned({0.2, 0.0}, -170.0), Turned({0.0, 0.2}, -170.0)), 0.5,
     Parallelogram(kMiddle, {-0.2, 0.0}, {0.0, -0.2})},
    {"turns the shorter way across the half turn, clockwise",
     Parallelogram(kMiddle, Turned({0.2, 0.0}, -170.0), Turned({0.0, 0.2}, -170.0)),
     Parallelogram(kMiddle, Turned({0.2, 0.0}, 170.0), Turned({0.0, 0.2}, 170.0)), 0.25,
     Parallelogram(kMiddle, Turned({0.2, 0.0}, -175.0), Turned({0.0, 0.2}, -175.0))},
    {"a zero-length side grows at the other key's angle", Parallelogram(kMiddle, {0.0, 0.0}, {0.0, 0.2}),
     Parallelogram(kMiddle, {0.0, -0.2}, {0.0, 0.2}), 0.5, Parallelogram(kMiddle, {0.0, -0.1}, {0.0, 0.2})},
    {"a side shrinking to zero keeps its angle", Parallelogram(kMiddle, {0.3, 0.3}, {0.0, 0.2}),
     Parallelogram(kMiddle, {0.0, 0.0}, {0.0, 0.2}), 0.75, Parallelogram(kMiddle, {0.075, 0.075}, {0.0, 0.2})},
    {"a mirror pair blends its sides linearly, flat halfway", Parallelogram(kMiddle, {0.2, 0.0}, {0.0, 0.2}),
     Parallelogram(kMiddle, {0.2, 0.0}, {0.0, -0.2}), 0.5, Parallelogram(kMiddle, {0.2, 0.0}, {0.0, 0.0})},
    {"a mirror pair moves its centre on the path", Parallelogram({0.2, 0.2}, {0.2, 0.1}, {0.0, 0.2}),
     Parallelogram({0.6, 0.4}, {0.2, -0.1}, {0.1, -0.3}), 0.25,
     Parallelogram({0.3, 0.25}, {0.2, 0.05}, {0.025, 0.075})},
};

TEST(FrameDrag, FollowsTheUsersDrag)
{
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        for (CentrePath path : {CentrePath::Linear, CentrePath::Smooth}) {
            // Two keys: the smooth path is the straight one too.
            const KeyedAnimation a = Keys({{0.0, OneMap(c.a)}, {1.0, OneMap(c.b)}}, LoopMode::Once, path);
            ExpectPlacementNear(SetupAt(a, c.s).frames[1].m, c.expected);
        }
    }
}

TEST(FrameDrag, MirrorPairsAreThoseOfOppositeOrientation)
{
    const Matrix plain = Parallelogram(kMiddle, {0.2, 0.0}, {0.0, 0.2});
    const Matrix mirrored = Parallelogram(kMiddle, {0.2, 0.0}, {0.0, -0.2});
    const Matrix turnedHalf = Parallelogram(kMiddle, {-0.2, 0.0}, {0.0, -0.2}); // a half turn, not a mirror
    EXPECT_TRUE(MirrorPair(plain, mirrored));
    EXPECT_TRUE(MirrorPair(mirrored, plain));
    EXPECT_FALSE(MirrorPair(plain, turnedHalf));
    EXPECT_FALSE(MirrorPair(mirrored, mirrored));
}

// A moving, turning, recoloured frame with every setting different.
struct TwoKeys : ::testing::Test {
    ::Setup a = OneMap(Parallelogram({0.2, 0.3}, {0.2, 0.0}, {0.0, 0.1}));
    ::Setup b = OneMap(Parallelogram({0.7, 0.6}, {0.0, 0.3}, {-0.4, 0.0}));

    void SetUp() override
    {
        b.frames[0].m = Parallelogram({0.4, 0.6}, {2.0, 0.0}, {0.0, 2.0});
        a.frames[1].col = {0.0, 0.2, 1.0};
        b.frames[1].col = {1.0, 0.6, 0.0};
        a.frames[1].vrot = -2.0;
        b.frames[1].vrot = 6.0;
        a.brightness = 1.0;
        b.brightness = 3.0;
        b.fractstyle = 2;
        b.annotate = false;
        b.equiprob = true;
        b.walk.gamma = 3.0;
        b.walk.tone = WalkTone::Logarithmic;
        b.seed = SetupSeed{true, {RGB{1.0, 1.0, 1.0}, RGB{0.0, 0.0, 0.0}}};
        a.seed = SetupSeed{};
    }
};

TEST_F(TwoKeys, AtAKeysTimeTheSetupIsTheKeys)
{
    for (LoopMode loop : {LoopMode::Once, LoopMode::Cycle, LoopMode::ThereAndBack})
        for (CentrePath path : {CentrePath::Linear, CentrePath::Smooth}) {
            const KeyedAnimation anim = Keys({{0.5, a}, {2.0, b}}, loop, path);
            EXPECT_TRUE(SameSetup(SetupAt(anim, 0.5), a));
            EXPECT_TRUE(SameSetup(SetupAt(anim, 2.0), b));
        }
}

TEST_F(TwoKeys, SettingsBlendLinearlyOrSwitchAtTheMidpoint)
{
    const KeyedAnimation anim = Keys({{0.0, a}, {1.0, b}});
    const ::Setup quarter = SetupAt(anim, 0.25);
    EXPECT_DOUBLE_EQ(quarter.brightness, 1.5);
    EXPECT_DOUBLE_EQ(quarter.frames[1].vrot, 0.0);
    EXPECT_DOUBLE_EQ(quarter.frames[1].col[0], 0.25);
    EXPECT_DOUBLE_EQ(quarter.frames[1].col[1], 0.3);
    EXPECT_DOUBLE_EQ(quarter.walk.gamma, 1.5);
    ASSERT_TRUE(quarter.seed);
    EXPECT_DOUBLE_EQ(quarter.seed->seedcol[0][2], 0.25);
    // The base frame: coefficient by coefficient.
    EXPECT_DOUBLE_EQ(quarter.frames[0].m[0][0], 1.25);
    EXPECT_DOUBLE_EQ(quarter.frames[0].m[0][2], 0.75 * 0.0 + 0.25 * -0.6);

    const ::Setup before = SetupAt(anim, 0.499);
    const ::Setup after = SetupAt(anim, 0.5);
    EXPECT_EQ(before.fractstyle, 0);
    EXPECT_TRUE(before.annotate);
    EXPECT_FALSE(before.equiprob.has_value());
    EXPECT_FALSE(before.seed->keepseed);
    EXPECT_EQ(before.walk.tone, WalkTone::Linear);
    EXPECT_EQ(after.fractstyle, 2);
    EXPECT_FALSE(after.annotate);
    EXPECT_EQ(after.equiprob, std::optional<bool>(true));
    EXPECT_TRUE(after.seed->keepseed);
    EXPECT_EQ(after.walk.tone, WalkTone::Logarithmic);
}

TEST_F(TwoKeys, IdenticalKeysGiveTheKeyAllTheWay)
{
    const KeyedAnimation anim = Keys({{0.0, a}, {1.0, a}, {2.0, a}}, LoopMode::Cycle, CentrePath::Smooth);
    for (double t : {0.1, 0.5, 1.7, 2.5, 2.9}) {
        SCOPED_TRACE(t);
        const ::Setup at = SetupAt(anim, t);
        ExpectPlacementNear(at.frames[1].m, a.frames[1].m);
        EXPECT_DOUBLE_EQ(at.brightness, a.brightness);
    }
}

// The centre of map 1 in a set-up.
Vec2 Centre(const ::Setup& s)
{
    return PlacementCentre(s.frames[1].m);
}

::Setup CentredAt(Vec2 centre)
{
    return OneMap(Parallelogram(centre, {0.1, 0.0}, {0.0, 0.1}));
}

TEST(SmoothPath, PassesThroughEveryKeyWithoutAKink)
{
    const Vec2 p[] = {{0.2, 0.2}, {0.5, 0.8}, {0.8, 0.3}};
    const double times[] = {0.0, 1.0, 3.0};
    for (LoopMode loop : {LoopMode::Once, LoopMode::Cycle}) {
        SCOPED_TRACE(int(loop));
        const KeyedAnimation anim = Keys(
            {{times[0], CentredAt(p[0])}, {times[1], CentredAt(p[1])}, {times[2], CentredAt(p[2])}}, loop,
            CentrePath::Smooth);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(SameSetup(SetupAt(anim, times[k]), CentredAt(p[k])));
            // Just before and just after: the same point, the same direction.
            const double h = 1e-6;
            const Vec2 before = Centre(SetupAt(anim, times[k] - h));
            const Vec2 after = Centre(SetupAt(anim, times[k] + h));
            if (k > 0 || loop == LoopMode::Cycle) {
                EXPECT_NEAR(before.x, p[k].x, 1e-5);
                EXPECT_NEAR(before.y, p[k].y, 1e-5);
            }
            if (k > 0 && (k < 2 || loop == LoopMode::Cycle)) {
                EXPECT_NEAR((p[k].x - before.x) / h, (after.x - p[k].x) / h, 1e-3);
                EXPECT_NEAR((p[k].y - before.y) / h, (after.y - p[k].y) / h, 1e-3);
            }
            // The middle key's velocity: the chord between its neighbours
            // over the time between them, however unevenly they are spaced.
            if (k == 1) {
                EXPECT_NEAR((after.x - p[1].x) / h, (p[2].x - p[0].x) / (times[2] - times[0]), 1e-3);
                EXPECT_NEAR((after.y - p[1].y) / h, (p[2].y - p[0].y) / (times[2] - times[0]), 1e-3);
            }
        }
        // Curved: off the straight line between the keys.
        const Vec2 half = Centre(SetupAt(anim, 0.5));
        EXPECT_GT(std::hypot(half.x - 0.35, half.y - 0.5), 0.01);
    }
}

// Evenly spaced keys: the textbook uniform Catmull-Rom spline.
TEST(SmoothPath, IsCatmullRomForEvenlySpacedKeys)
{
    const Vec2 p[] = {{0.1, 0.1}, {0.3, 0.7}, {0.6, 0.2}, {0.9, 0.8}};
    const KeyedAnimation anim = Keys({{0.0, CentredAt(p[0])},
                                      {1.0, CentredAt(p[1])},
                                      {2.0, CentredAt(p[2])},
                                      {3.0, CentredAt(p[3])}},
                                     LoopMode::Once, CentrePath::Smooth);
    for (double s : {0.1, 0.5, 0.8}) {
        SCOPED_TRACE(s);
        const auto textbook = [s](double p0, double p1, double p2, double p3) {
            return 0.5 * (2.0 * p1 + (-p0 + p2) * s + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * s * s +
                          (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * s * s * s);
        };
        const Vec2 got = Centre(SetupAt(anim, 1.0 + s));
        EXPECT_NEAR(got.x, textbook(p[0].x, p[1].x, p[2].x, p[3].x), kEps);
        EXPECT_NEAR(got.y, textbook(p[0].y, p[1].y, p[2].y, p[3].y), kEps);
    }
}

TEST(Loops, CycleOfNPicturesEndsWherePictureZeroIs)
{
    const Vec2 p[] = {{0.2, 0.2}, {0.7, 0.4}, {0.4, 0.8}};
    for (CentrePath path : {CentrePath::Linear, CentrePath::Smooth}) {
        const KeyedAnimation anim =
            Keys({{0.0, CentredAt(p[0])}, {0.7, CentredAt(p[1])}, {1.5, CentredAt(p[2])}}, LoopMode::Cycle, path);
        constexpr int kPictures = 7;
        const ::Setup first = SetupAt(anim, PictureTime(anim, 0, kPictures));
        EXPECT_TRUE(SameSetup(SetupAt(anim, PictureTime(anim, kPictures, kPictures)), first));
        EXPECT_FALSE(SameSetup(SetupAt(anim, PictureTime(anim, kPictures - 1, kPictures)), first));
        // The way back from the last key (1.5 s) to the first (at the
        // length, 2.25 s) is interpolated too: linearly, halfway back.
        if (path == CentrePath::Linear) {
            const Vec2 back = Centre(SetupAt(anim, 1.875));
            EXPECT_NEAR(back.x, 0.3, kEps);
            EXPECT_NEAR(back.y, 0.5, kEps);
        }
    }
}

TEST(Loops, PlaybackTimeToTheMomentShown)
{
    KeyedAnimation anim = Keys({{0.0, CentredAt({0.2, 0.2})}, {2.0, CentredAt({0.6, 0.2})}});
    struct Case {
        LoopMode loop;
        double t, moment;
    } cases[] = {
        {LoopMode::Once, 1.0, 1.0},         {LoopMode::Once, 5.0, 2.0},
        {LoopMode::Cycle, 5.0, 1.0},        {LoopMode::Cycle, 4.0, 0.0}, // length 4: 2 s there, 2 s back
        {LoopMode::ThereAndBack, 3.0, 1.0}, {LoopMode::ThereAndBack, 4.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        anim.loop = c.loop;
        EXPECT_DOUBLE_EQ(TimelineMoment(anim, c.t), c.moment);
        EXPECT_NEAR(Centre(SetupAt(anim, c.t)).x, Centre(KeyedSetupAt(anim, c.moment)).x, kEps);
    }
    anim.loop = LoopMode::ThereAndBack;
    EXPECT_NEAR(Centre(SetupAt(anim, 3.0)).x, 0.4, kEps); // on the way back, halfway
}

TEST(Loops, PicturesSpreadAcrossThePeriod)
{
    KeyedAnimation anim = Keys({{0.0, CentredAt({0.2, 0.2})}, {2.0, CentredAt({0.6, 0.2})}});
    // Once: both ends drawn.
    EXPECT_DOUBLE_EQ(PictureTime(anim, 0, 5), 0.0);
    EXPECT_DOUBLE_EQ(PictureTime(anim, 4, 5), 2.0);
    EXPECT_DOUBLE_EQ(PictureTime(anim, 0, 1), 0.0);
    // Cycle: the period's end is picture 0 again, not drawn twice.
    anim.loop = LoopMode::Cycle;
    EXPECT_DOUBLE_EQ(PictureTime(anim, 3, 4), 3.0);
    anim.loop = LoopMode::ThereAndBack;
    EXPECT_DOUBLE_EQ(PictureTime(anim, 2, 4), 2.0);
}

TEST(RotationOnTop, TurnsEachFrameAtItsSpeedWhereRotationIsOn)
{
    ::Setup spinning = CentredAt({0.5, 0.5});
    spinning.rotate = true;
    spinning.frames[1].vrot = 10.0; // 1 degree a frame
    ::Setup still = spinning;
    still.rotate = false;

    // 30 frames a second: 0.1 s is 3 steps of 1 degree, about the origin corner.
    KeyedAnimation anim = Keys({{0.0, spinning}}, LoopMode::Cycle);
    const Matrix& m0 = spinning.frames[1].m;
    const ::Setup at = SetupAt(anim, 0.1);
    const Vec2 x = Turned({m0[0][0], m0[1][0]}, 3.0);
    EXPECT_NEAR(at.frames[1].m[0][0], x.x, kEps);
    EXPECT_NEAR(at.frames[1].m[1][0], x.y, kEps);
    EXPECT_DOUBLE_EQ(at.frames[1].m[0][2], m0[0][2]);
    EXPECT_TRUE(SameSetup(SetupAt(anim, 0.0), spinning));
    EXPECT_TRUE(SameSetup(SetupAt(Keys({{0.0, still}}, LoopMode::Cycle), 0.1), still));

    // Rotation on for the first half of the way only, the speed rising from
    // 10 to 30: ∫ over 0 .. 0.5 s of (10 + 20 t) dt = 7.5, times 3 degrees.
    ::Setup faster = still;
    faster.frames[1].vrot = 30.0;
    anim = Keys({{0.0, spinning}, {1.0, faster}});
    EXPECT_NEAR(RotationAngles(anim, 1.0)[1], 3.0 * 7.5, 1e-9);
    EXPECT_NEAR(RotationAngles(anim, 0.25)[1], 3.0 * (2.5 + 10.0 * 0.0625), 1e-9);
    EXPECT_DOUBLE_EQ(RotationAngles(anim, 1.0)[0], 0.0); // the base frame has speed 0
}

TEST(RotationOnTop, LoopsAddWholePeriods)
{
    ::Setup spinning = CentredAt({0.5, 0.5});
    spinning.rotate = true;
    spinning.frames[1].vrot = 10.0;
    ::Setup faster = spinning;
    faster.frames[1].vrot = 20.0;
    KeyedAnimation anim = Keys({{0.0, spinning}, {1.0, faster}}, LoopMode::Cycle); // length 2
    const double period = RotationAngles(anim, 2.0)[1];
    EXPECT_NEAR(period, 3.0 * 30.0, 1e-9); // 15 there, 15 back, in vrot-seconds
    EXPECT_NEAR(RotationAngles(anim, 5.5)[1], 2.0 * period + RotationAngles(anim, 1.5)[1], 1e-9);
    // On the way back from 1 s to 0.5 s the speed falls from 20 to 15.
    anim.loop = LoopMode::ThereAndBack;
    EXPECT_NEAR(RotationAngles(anim, 1.5)[1], RotationAngles(anim, 1.0)[1] + 3.0 * (20.0 + 15.0) / 2.0 * 0.5, 1e-9);
}

} // namespace

namespace {

// Every number of the set-up a picture shows, finite.
bool AllFinite(const ::Setup& s)
{
    for (const SetupFrame& f : s.frames)
        for (const auto& row : f.m)
            for (double v : row)
                if (!std::isfinite(v))
                    return false;
    return true;
}

} // namespace

// The extremes a timeline may take: keys and lengths at the longest time
// allowed, loops at the shortest, the playback times of a series across
// the period and moments far beyond it. Every picture's time and set-up is
// finite, in every loop and path, with the rotation animation on top (and
// under the sanitizers no read outside the keys).
TEST(Extremes, EveryTimeAndSetupAtTheBoundsIsFinite)
{
    ::Setup spinning = CentredAt({0.5, 0.5});
    spinning.rotate = true;
    spinning.frames[1].vrot = 10.0;
    ::Setup other = CentredAt({0.2, 0.7});
    other.rotate = true;
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        std::optional<double> length;
    } cases[] = {
        {"keys at 0 and the longest time", {{0.0, spinning}, {kMaxAnimationSeconds, other}}, std::nullopt},
        {"one key and the longest length", {{0.0, spinning}}, kMaxAnimationSeconds},
        {"keys a microsecond apart", {{0.0, spinning}, {kMinLoopSeconds / 2, other}}, kMinLoopSeconds},
        {"a key at the end of the longest time", {{0.0, spinning}, {1.0, other}, {kMaxAnimationSeconds, spinning}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        for (const LoopMode loop : {LoopMode::Once, LoopMode::Cycle, LoopMode::ThereAndBack}) {
            for (const CentrePath path : {CentrePath::Linear, CentrePath::Smooth}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::string(LoopWord(loop)) + ", " +
                             std::string(PathWord(path)));
                KeyedAnimation a;
                a.keys = c.keys;
                a.loop = loop;
                a.path = path;
                a.length = c.length;
                if (loop == LoopMode::Cycle && c.length && *c.length <= c.keys.back().time)
                    continue; // a cycle needs its way back
                ASSERT_EQ(TimelineProblem(a), std::nullopt);
                for (const int count : {1, 2, 7})
                    for (int i = 0; i < count; ++i) {
                        const double t = PictureTime(a, i, count);
                        ASSERT_TRUE(std::isfinite(t)) << i << " of " << count;
                        EXPECT_TRUE(AllFinite(SetupAt(a, t))) << i << " of " << count;
                    }
                for (const double t : {0.0, kMinLoopSeconds / 3, 0.5 * kMaxAnimationSeconds, kMaxAnimationSeconds})
                    EXPECT_TRUE(AllFinite(SetupAt(a, t))) << "at " << t;
            }
        }
    }
}

// Beyond the bounds the keys or the timeline are refused, with the reason:
// the period (twice the length there and back) would overflow, or a loop
// would make more rounds than a count can hold.
TEST(Extremes, TimesBeyondTheBoundsAreRefused)
{
    const ::Setup key = CentredAt({0.5, 0.5});
    EXPECT_EQ(KeysProblem({{0.0, key}, {1e308, key}}, {"key 1", "key 2"}),
              std::optional<std::string>("The time of key 2 must be at most 1000000000 s (about 32 years), not "
                                         "1e+308 s"));
    EXPECT_EQ(KeysProblem({{0.0, key}, {kMaxAnimationSeconds, key}}, {"key 1", "key 2"}), std::nullopt);
    KeyedAnimation a = Keys({{0.0, key}, {1.0, key}}, LoopMode::ThereAndBack);
    a.length = 1e308;
    EXPECT_EQ(TimelineProblem(a), std::optional<std::string>("The length 1e+308 s is above the longest timeline, "
                                                             "1000000000 s (about 32 years)"));
    a.length = kMaxAnimationSeconds;
    EXPECT_EQ(TimelineProblem(a), std::nullopt);
    a = Keys({{0.0, key}, {1e-300, key}}, LoopMode::Cycle);
    EXPECT_EQ(TimelineProblem(a), std::optional<std::string>(
                                      "A timeline that loops must last at least a microsecond, not 2e-300 s"));
    a.loop = LoopMode::Once;
    EXPECT_EQ(TimelineProblem(a), std::nullopt) << "once, nothing is counted in rounds";
}
