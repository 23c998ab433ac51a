// Importing .ifs entries into frame sets and exporting them back: the
// imported fern, walked by the program, covers the pixels of a direct chaos
// game of the published coefficients under the fitting placement; boxes of
// known attractors; refusals of maps without an attractor; export gives the
// imported coefficients back.
#include "io/IfsFormat.h"
#include "io/IfsImport.h"
#include "model/AttractorFit.h"
#include "model/Generator.h"
#include "model/RandomWalk.h"
#include "model/WalkProbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <map>
#include <set>
#include <utility>

namespace {

// The fern as published (Barnsley): stem, main leaf, left and right leaflets.
const char* const kFern = "fern {\n"
                          "  0     0     0     0.16 0 0    0.01\n"
                          "  0.85  0.04 -0.04  0.85 0 1.6  0.85\n"
                          "  0.2  -0.26  0.23  0.22 0 1.6  0.07\n"
                          " -0.15  0.28  0.26  0.24 0 0.44 0.07\n"
                          "}\n";

using PixelSet = std::set<std::pair<int, int>>;
using PixelCounts = std::map<std::pair<int, int>, int>;

IfsEntry ReadOne(const std::string& text)
{
    IfsReadResult r = ReadIfs(text);
    EXPECT_TRUE(r) << r.error->Message();
    EXPECT_EQ(r.entries.size(), 1u);
    return r.entries.at(0);
}

std::unique_ptr<Model> Imported(const IfsEntry& entry)
{
    std::string why;
    const std::optional<Setup> setup = SetupFromIfs(entry, why);
    EXPECT_TRUE(setup) << why;
    auto model = std::make_unique<Model>();
    ApplySetupFrames(*setup, *model);
    return model;
}

// The chaos game written out here from the coefficients alone, with its own
// random numbers and the published weights, its points carried into the
// picture by `placement` and counted at 512 x 512.
PixelCounts DirectChaosGame(const IfsEntry& e, const Matrix& placement, long long points)
{
    std::mt19937_64 rng(12345);
    std::vector<double> weights;
    for (const IfsMap& m : e.maps)
        weights.push_back(m.p);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    double x = 0.0, y = 0.0;
    PixelCounts hit;
    for (long long i = 0; i < points; ++i) {
        const IfsMap& m = e.maps[pick(rng)];
        const double nx = m.a * x + m.b * y + m.e;
        const double ny = m.c * x + m.d * y + m.f;
        x = nx;
        y = ny;
        if (i < 100)
            continue;
        const double px = placement[0][0] * x + placement[0][1] * y + placement[0][2];
        const double py = placement[1][0] * x + placement[1][1] * y + placement[1][2];
        ++hit[{static_cast<int>(std::lround(512 * py)), static_cast<int>(std::lround(512 * px))}];
    }
    return hit;
}

// Pixels hit at least `least` times.
PixelSet AtLeast(const PixelCounts& counts, int least)
{
    PixelSet s;
    for (const auto& [p, n] : counts)
        if (n >= least)
            s.insert(p);
    return s;
}

std::size_t Missing(const PixelSet& from, const PixelSet& in)
{
    std::size_t n = 0;
    for (const auto& p : from)
        n += in.count(p) == 0;
    return n;
}

TEST(IfsImport, ImportedFernWalksOntoTheDirectChaosGamesPixels)
{
    const IfsEntry fern = ReadOne(kFern);
    std::unique_ptr<Model> model = Imported(fern);
    ASSERT_EQ(model->nframes, 5);

    // The base frame is the fitting placement: a scale and a shift.
    const Matrix& placement = model->frames[0].trans.m;
    std::string why;
    std::vector<Matrix> maps;
    for (const IfsMap& m : fern.maps)
        maps.push_back(IfsMapMatrix(m));
    const std::optional<AttractorFit> fit = FitAttractor(maps, why);
    ASSERT_TRUE(fit) << why;
    EXPECT_EQ(placement, fit->placement);
    EXPECT_EQ(placement[0][1], 0.0);
    EXPECT_EQ(placement[1][0], 0.0);
    EXPECT_EQ(placement[0][0], placement[1][1]);

    Generator gen;
    RandomWalk walk(512);
    walk.Run(*model, gen, 3000000);
    PixelCounts programCounts;
    int rowMin = 512, rowMax = -1, colMin = 512, colMax = -1;
    for (int r = 0; r < 512; ++r)
        for (int c = 0; c < 512; ++c)
            if (walk.Hit(r, c) > 0) {
                programCounts[{r, c}] = static_cast<int>(walk.Hit(r, c));
                if (walk.Hit(r, c) >= 2) {
                    rowMin = std::min(rowMin, r);
                    rowMax = std::max(rowMax, r);
                    colMin = std::min(colMin, c);
                    colMax = std::max(colMax, c);
                }
            }
    const PixelCounts directCounts = DirectChaosGame(fern, placement, 3000000);

    // The fern is about 10 units high and 5.5 wide: its height spans 90 % of
    // the picture and it sits in the middle.
    EXPECT_NEAR((rowMax - rowMin + 1) / 512.0, kFitFill, 3.0 / 512);
    EXPECT_NEAR((rowMin + rowMax) / 2.0, 255.5, 2.0);
    EXPECT_NEAR((colMin + colMax) / 2.0, 255.5, 2.0);

    // Same pixels, up to the sparse edges of two different random samples:
    // nearly every pixel one of them hits twice the other hits at all (0.2 %
    // and 0.6 % are not, at the fern's thinnest tips). A reader
    // that swapped b and c or took e, f for the second row draws another
    // shape and misses a third of them.
    const PixelSet program = AtLeast(programCounts, 2);
    const PixelSet direct = AtLeast(directCounts, 2);
    ASSERT_GT(program.size(), 10000u);
    const std::size_t notDirect = Missing(program, AtLeast(directCounts, 1));
    const std::size_t notProgram = Missing(direct, AtLeast(programCounts, 1));
    EXPECT_LT(notDirect, program.size() / 50) << notDirect << " of " << program.size();
    EXPECT_LT(notProgram, direct.size() / 50) << notProgram << " of " << direct.size();
}

TEST(IfsImport, FitsKnownAttractorsIntoTheMiddle)
{
    struct Case {
        const char* what;
        const char* text;
        AttractorBox box; // the true bounding box in the entry's coordinates
    };
    const Case cases[] = {
        {"Sierpinski triangle", "s { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }", {0, 0, 1, 1}},
        {"far away and wide", "w { .5 0 0 .5 1000 -50 1  .5 0 0 .5 1004 -50 1 }", {2000, -100, 2008, -100}},
        {"one point", "p { .5 0 0 .5 1 2 1 }", {2, 4, 2, 4}},
        {"a segment", "l { .5 0 0 0 0 0 1  .5 0 0 0 .5 0 1 }", {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IfsEntry e = ReadOne(c.text);
        std::vector<Matrix> maps;
        for (const IfsMap& m : e.maps)
            maps.push_back(IfsMapMatrix(m));
        std::string why;
        const std::optional<AttractorFit> fit = FitAttractor(maps, why);
        ASSERT_TRUE(fit) << why;
        const double side = std::max(c.box.right - c.box.left, c.box.top - c.box.bottom);
        const double tol = std::max(side, 1e-9) * 0.01;
        EXPECT_NEAR(fit->box.left, c.box.left, tol);
        EXPECT_NEAR(fit->box.right, c.box.right, tol);
        EXPECT_NEAR(fit->box.bottom, c.box.bottom, tol);
        EXPECT_NEAR(fit->box.top, c.box.top, tol);
        // The box's centre goes to the picture's centre.
        const Vec2 centre = MatApply(fit->placement, (c.box.left + c.box.right) / 2, (c.box.bottom + c.box.top) / 2);
        EXPECT_NEAR(centre.x, 0.5, 0.01);
        EXPECT_NEAR(centre.y, 0.5, 0.01);
        if (side > 0) {
            EXPECT_NEAR(fit->placement[0][0] * side, kFitFill, 0.01);
        }
    }
}

TEST(IfsImport, RefusesMapsWithoutAnAttractor)
{
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        // The walk starts at the origin, which this map fixes: it used to
        // show one point.
        {"doubling about the origin", "x { 2 0 0 2 0 0 1 }",
         "entry \"x\": the maps do not contract on average, weighted by p, so there is no attractor to show "
         "(map 1 stretches lengths by up to 2)"},
        {"expanding", "x { 3 0 0 3 1 0 1  .5 0 0 .5 0 0 1 }",
         "entry \"x\": the maps do not contract on average, weighted by p, so there is no attractor to show "
         "(map 1 stretches lengths by up to 3)"},
        {"one direction doubles while areas shrink", "x { .5 0 0 .5 0 0 1  2 0 0 .1 0 0 9 }",
         "entry \"x\": the maps do not contract on average, weighted by p, so there is no attractor to show "
         "(map 2 stretches lengths by up to 2)"},
        {"drifting", "d { 1 0 0 1 0.001 0 1 }",
         "entry \"d\": the maps do not contract on average, weighted by p, so there is no attractor to show "
         "(map 1 keeps lengths)"},
        {"rotations, and a shrinking map drawn too rarely", "r { 0 -1 1 0 0 0 1  .5 0 0 .5 0 0 0  0 1 -1 0 1 0 1 }",
         "entry \"r\": the maps do not contract on average, weighted by p, so there is no attractor to show "
         "(map 1 keeps lengths; map 3 keeps lengths)"},
        {"3-D", "c (3D) { 1 }", "entry \"c\": 3-D maps; the program draws plane maps only (line 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IfsEntry e = ReadOne(c.text);
        std::string why;
        EXPECT_FALSE(SetupFromIfs(e, why));
        EXPECT_EQ(why, c.message);
    }
}

TEST(IfsImport, NamesAtMostFiveMapsThatDoNotShrink)
{
    std::string text = "many {\n";
    for (int k = 0; k < 8; ++k)
        text += "1.5 0 0 1.5 0 0 1\n";
    const IfsEntry e = ReadOne(text + "}\n");
    std::string why;
    EXPECT_FALSE(SetupFromIfs(e, why));
    EXPECT_EQ(why, "entry \"many\": the maps do not contract on average, weighted by p, so there is no attractor "
                   "to show (map 1 stretches lengths by up to 1.5; map 2 stretches lengths by up to 1.5; map 3 "
                   "stretches lengths by up to 1.5; map 4 stretches lengths by up to 1.5; map 5 stretches lengths "
                   "by up to 1.5; and 3 more)");
}

// A stretching map is part of many a published IFS: as long as the others
// outweigh it, or its products shrink, the set imports.
TEST(IfsImport, TakesSetsThatContractOnlyOnAverage)
{
    const struct {
        const char* what;
        const char* text;
        std::size_t maps;
    } cases[] = {
        {"one map stretches x, drawn less often", "s { 1.2 0 0 .5 0 0 1  .5 0 0 .5 .5 0 2  .5 0 0 .5 0 .5 2 }", 3},
        {"shears that stretch each step", "h { .5 1 0 .5 0 0 1  .5 1 0 .5 .5 .5 1 }", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::optional<::Setup> setup = SetupFromIfs(ReadOne(c.text), why);
        ASSERT_TRUE(setup) << why;
        EXPECT_EQ(setup->frames.size(), c.maps + 1);
    }
}

// The fit has refusals of its own, for maps that reach it without the
// contraction test (or pass it with weights the walk does not use).
TEST(IfsImport, TheFitRefusesWalksThatRunOffOrDrift)
{
    const struct {
        const char* what;
        std::vector<Matrix> maps;
        const char* message;
    } cases[] = {
        {"expanding", {IfsMapMatrix({3, 0, 0, 3, 1, 0, 1}), IfsMapMatrix({.5, 0, 0, .5, 0, 0, 1})},
         "the maps do not contract: the points run off to infinity, so there is no attractor to show"},
        {"drifting", {IfsMapMatrix({1, 0, 0, 1, 0.001, 0, 1})},
         "the maps do not settle on a bounded attractor (the walk's points keep drifting away)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(FitAttractor(c.maps, why));
        EXPECT_EQ(why, c.message);
    }
}

TEST(IfsImport, ExportGivesTheImportedCoefficientsBack)
{
    const IfsEntry fern = ReadOne(kFern);
    std::unique_ptr<Model> model = Imported(fern);
    model->eqweights = false;
    const std::vector<IfsMap> out = IfsMapsFromModel(*model);
    ASSERT_EQ(out.size(), fern.maps.size());

    // Written and read again, to include the text on the way.
    const IfsEntry again = ReadOne(WriteIfsEntry("fern", out));
    ComputeWalkProbs(*model);
    double sum = 0.0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        SCOPED_TRACE(k);
        const IfsMap& a = fern.maps[k];
        const IfsMap& b = again.maps[k];
        for (auto [x, y] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}, {a.e, b.e}, {a.f, b.f}})
            EXPECT_NEAR(x, y, 1e-12);
        // p is the program's walk share: by area here, the stem at the floor.
        if (k + 1 < out.size()) {
            EXPECT_NEAR(b.p, model->frames[k + 1].prob, 1e-12);
        }
        sum += b.p;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_LT(again.maps[0].p, 0.02);
    EXPECT_NE(model->frames[1].col, model->frames[2].col);
}

} // namespace
