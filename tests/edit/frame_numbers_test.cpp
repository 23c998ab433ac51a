// A frame as numbers: corners and coefficients read back exactly what was
// set, the placement and the maps follow, the derived figures are right, and
// the number text round-trips and refuses what is no finite number.
#include "edit/FrameNumbers.h"
#include "edit/NumberText.h"

#include "edit_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using edittest::ExpectDerived;
using edittest::Near;
using edittest::ThreeFrameModel;

TEST(NumberText, ShortestTextReadsBackToTheSameDouble)
{
    const double values[] = {0.0, -0.0, 0.1, 0.3, 1.0 / 3.0, 0.1 + 0.2, -12345.678, 1e-300, 5e-324,
                             std::numeric_limits<double>::max(), 0.5 + std::numeric_limits<double>::epsilon()};
    for (double v : values) {
        const std::string text = ShortestText(v);
        const auto back = ReadFinite(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << text;
    }
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(ShortestText(0.1 + 0.2), "0.30000000000000004");
}

TEST(NumberText, ReadsOnlyAWholeFiniteNumber)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0.25", 0.25}, {" -3e2 ", -300.0}, {"+1.5", 1.5}, {"\t7\t", 7.0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.5x", std::nullopt},
        {"1,5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"1e400", std::nullopt}, {"+-1", std::nullopt}, {"++1", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadFinite(c.text), c.value) << '"' << c.text << '"';
}

TEST(FrameNumbers, TypedCornersAreTheCornersShownAndTheMapsFollow)
{
    // A corner is stored as origin + side. Where that sum can hit the typed
    // value it does, also when the plain difference misses it by an ulp;
    // where no side can (a tiny end far from a large origin) the corner lands
    // on the nearest value the origin's precision allows.
    struct Case {
        FrameCorners corners;
        bool exact;
    };
    const Case cases[] = {
        {{{0.1, 0.2}, {0.3, 0.2}, {0.1, 0.7}}, true},
        {{{0.1, 0.7}, {0.30000000000000004, 1.0 / 3.0}, {-0.0, 0.9999999999999999}}, true},
        {{{0.7, 0.1}, {0.1, 0.3}, {1e-17, 0.30000000000000004}}, false},
        {{{-2.5, 3.25}, {1234.5678, -0.0001}, {0.333, 0.667}}, false},
    };
    for (int index : {0, 2}) {
        for (const Case& c : cases) {
            Model model = ThreeFrameModel();
            const Matrix otherMap = model.frames[1].map;
            model.changed = false;
            SetCorners(model, index, c.corners);
            const FrameCorners shown = CornersOf(model, index);
            const std::pair<Vec2, Vec2> pairs[] = {
                {shown.origin, c.corners.origin}, {shown.xend, c.corners.xend}, {shown.yend, c.corners.yend}};
            const double tol = c.exact ? 0.0 : 4 * std::numeric_limits<double>::epsilon() * 1234.5678;
            for (const auto& [got, want] : pairs) {
                EXPECT_LE(std::fabs(got.x - want.x), tol) << got.x << " for " << want.x;
                EXPECT_LE(std::fabs(got.y - want.y), tol) << got.y << " for " << want.y;
            }
            EXPECT_EQ(shown.origin.x, c.corners.origin.x); // the origin is stored as typed
            EXPECT_EQ(shown.origin.y, c.corners.origin.y);
            EXPECT_TRUE(model.changed);
            ExpectDerived(model);
            if (index == 2) { // another map keeps its map exactly
                EXPECT_EQ(std::memcmp(&model.frames[1].map, &otherMap, sizeof(Matrix)), 0);
            }
        }
    }
}

TEST(FrameNumbers, TypedCoefficientsAreTheMapAndPlaceTheFrame)
{
    Model model = ThreeFrameModel();
    const Vec2 oldFix = model.fixpoint;
    const MapCoefficients k{0.1, -0.3, 0.30000000000000004, 0.7, 1.0 / 3.0, -0.2};
    SetCoefficients(model, 1, k);
    EXPECT_EQ(CoefficientsOf(model, 1), k);
    // The placement carries the base frame onto the frame the map describes.
    EXPECT_TRUE(Near(MatMul(model.frames[1].trans.m, model.frames[0].trans.inv), model.frames[1].map, 1e-14));
    EXPECT_FALSE(oldFix.x == model.fixpoint.x && oldFix.y == model.fixpoint.y);
}

TEST(FrameNumbers, FiguresOfKnownMaps)
{
    Model model = ThreeFrameModel();
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // 30° turn, x side 0.5, y side 0.25, no shear.
    SetCoefficients(model, 1, {0.5 * c, -0.25 * s, 0.1, 0.5 * s, 0.25 * c, 0.2});
    // A pure shear: y side leans 45° towards the x side.
    SetCoefficients(model, 2, {1.0, 1.0, 0.0, 0.0, 1.0, 0.0});
    const FrameFigures f1 = FiguresOf(model, 1), f2 = FiguresOf(model, 2);
    EXPECT_NEAR(f1.angle, 30.0, 1e-12);
    EXPECT_NEAR(f1.xside, 0.5, 1e-15);
    EXPECT_NEAR(f1.yside, 0.25, 1e-15);
    EXPECT_NEAR(f1.shear, 0.0, 1e-12);
    EXPECT_NEAR(f1.det, 0.125, 1e-15);
    EXPECT_NEAR(f2.shear, 45.0, 1e-12);
    EXPECT_NEAR(f2.yside, std::sqrt(2.0), 1e-15);
    // The walk's probabilities of the maps, the last one's included, add up to 1.
    EXPECT_NEAR(f1.prob + f2.prob, 1.0, 1e-15);
    EXPECT_GT(f1.prob, 0.0);
    EXPECT_TRUE(std::isnan(FiguresOf(model, 0).prob));
    EXPECT_NEAR(FiguresOf(model, 0).xside, 0.34, 1e-15);
}

} // namespace
