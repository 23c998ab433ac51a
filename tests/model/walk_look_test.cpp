// The walk's looks: frame colours summed exactly in the chunked walk, the
// tone curves, the gamma, supersampling, the memory bound, and the classic
// look's grey picture byte for byte.
#include "model/ColorValue.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "model/TiledCounts.h"
#include "model/WalkLook.h"
#include "model/WalkShading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Affine {
    double a, b, c, d, e, f;
};

struct ColouredMap {
    Affine map;
    RGB col;
};

std::unique_ptr<Model> SetOf(const std::vector<ColouredMap>& maps, bool eqweights = false)
{
    auto model = std::make_unique<Model>();
    model->nframes = static_cast<int>(maps.size()) + 1;
    model->eqweights = eqweights;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const Affine& m = maps[k].map;
        model->frames[k + 1].map = Matrix{{{m.a, m.b, m.c}, {m.d, m.e, m.f}, {0.0, 0.0, 1.0}}};
        model->frames[k + 1].col = maps[k].col;
    }
    return model;
}

std::unique_ptr<Model> ColouredDefaultSet()
{
    auto model = std::make_unique<Model>();
    Generator gen;
    InitDefaultSet(*model, gen);
    model->frames[1].col = {1.0, 0.0, 0.0};
    model->frames[2].col = {0.0, 0.6, 0.2};
    model->frames[3].col = {0.3, 0.3, 1.0};
    return model;
}

// n maps, each a contraction by `scale` (or, above 1, an expansion that the
// first map, a constant, pulls back) towards a point of a ring, each in a
// colour of its own.
std::unique_ptr<Model> Ring(int n, double scale = 0.4)
{
    std::vector<ColouredMap> maps;
    for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        const double cx = 0.5 + 0.4 * std::cos(a), cy = 0.5 + 0.4 * std::sin(a);
        const double s = k == 0 ? 0.0 : scale;
        maps.push_back({{s, 0, (1 - s) * cx, 0, s, (1 - s) * cy},
                        {k / (n - 1.0), 1.0 - k / (n - 1.0), (k % 3) / 2.0}});
    }
    return SetOf(maps);
}

WalkLook Look(WalkColour colour, WalkTone tone = WalkTone::Linear, double gamma = 1.0, int supersample = 1)
{
    WalkLook look;
    look.colour = colour;
    look.tone = tone;
    look.gamma = gamma;
    look.supersample = supersample;
    return look;
}

// The colour walk as written down: the scan over the probabilities, both
// coordinates from the old point, each counted point adding 1 and its map's
// colour bytes to its pixel.
std::vector<std::uint64_t> ReferenceColourSums(const Model& model, std::uint32_t seed, long long n, int res)
{
    const int nmaps = model.nframes - 1;
    std::vector<double> prob(static_cast<std::size_t>(model.nframes));
    double sum = 0.0;
    for (int k = 1; k <= nmaps; ++k) {
        const Matrix& m = model.frames[k].map;
        const double p = model.eqweights ? 1.0 / nmaps + 0.0001 : std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]);
        prob[k] = p < 0.01 ? 0.01 : p;
        sum += prob[k];
    }
    for (int k = 1; k <= nmaps; ++k)
        prob[k] /= sum;
    Generator gen;
    gen.seed = seed;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(res) * res * 4);
    double x = 0.0, y = 0.0;
    for (long long i = 1; i <= n; ++i) {
        double u = gen.Random(1073741824u) / 1073741824.0;
        int k = 1;
        while (k < nmaps && u > prob[k]) {
            u -= prob[k];
            ++k;
        }
        const Matrix& m = model.frames[k].map;
        const double nx = m[0][0] * x + m[0][1] * y + m[0][2];
        const double ny = m[1][0] * x + m[1][1] * y + m[1][2];
        x = nx;
        y = ny;
        const double px = std::nearbyint(res * x);
        const double py = std::nearbyint(res * y);
        if (px >= 0 && px < res && py >= 0 && py < res && i > 20) {
            std::uint64_t* p = &sums[(static_cast<std::size_t>(py) * res + static_cast<std::size_t>(px)) * 4];
            const ColorValue c = RGBToColor(model.frames[k].col);
            p[0] += 1;
            p[1] += c & 255u;
            p[2] += (c >> 8) & 255u;
            p[3] += (c >> 16) & 255u;
        }
    }
    return sums;
}

} // namespace

TEST(WalkLook, TheClassicLookIsTheGreyPictureByteForByte)
{
    // Also after the object has walked in other looks: nothing of them stays.
    auto model = ColouredDefaultSet();
    RandomWalk plain, used;
    used.SetLook(Look(WalkColour::Frames, WalkTone::Logarithmic, 2.2, 3));
    Generator g0;
    used.Run(*model, g0, 50000);
    used.SetLook(Look(WalkColour::Grey, WalkTone::Linear, 1.0, 2));
    used.Run(*model, g0, 50000);
    used.SetLook(WalkLook{});

    for (const int white : {1, 7, 100}) {
        Generator a, b;
        a.seed = b.seed = 4242;
        plain.Run(*model, a, 300000);
        used.Run(*model, b, 300000);
        EXPECT_EQ(a.seed, b.seed);
        const std::uint32_t mx = plain.ToGrey(white);
        const std::vector<std::uint8_t> grey(plain.Pixels().begin(), plain.Pixels().end());
        EXPECT_EQ(used.ToPicture(white), mx);
        EXPECT_TRUE(std::equal(grey.begin(), grey.end(), used.Pixels().begin(), used.Pixels().end())) << white;
    }
}

TEST(WalkLook, FrameColoursAreSummedExactlyInEveryLayout)
{
    // The expanding set makes most guessed chunks wrong, so their sums are
    // taken back point by point; the counts must match the grey walk's too.
    // Sets of up to 16 maps count per map, larger ones sum colours: both.
    struct Case {
        const char* name;
        std::unique_ptr<Model> model;
        long long points;
    };
    Case cases[] = {
        {"default set, coloured", ColouredDefaultSet(), 200003},
        {"expanding with a pull-back",
         SetOf({{{3, 0, 0, 0, 3, 0}, {0.9, 0.1, 0.5}}, {{0, 0, 0.5, 0, 0, 0.5}, {0.2, 1.0, 0.7}}}), 50000},
        {"sixteen maps", Ring(16), 200003},
        {"twenty maps", Ring(20), 200003},
        {"twenty maps, expanding", Ring(20, 3.0), 50000},
    };
    WalkOptions scalar;
    scalar.threads = 1;
    scalar.chunkPoints = 4099;
    scalar.warmup = 300;
    scalar.vector = false;
    WalkOptions vector;
    vector.threads = 2;
    vector.chunkPoints = 997;
    vector.warmup = 2000;
    WalkOptions segments = vector;
    segments.segmentPoints = 5000;
    // Larger sets: full-width sums in place, and narrow ones spilled into
    // the total at every point or every third.
    WalkOptions fullWidth = vector;
    fullWidth.counting = WalkOptions::Counting::Direct;
    WalkOptions spillEach = segments;
    spillEach.colourSpill = 1;
    WalkOptions spillThird = scalar;
    spillThird.threads = 2;
    spillThird.colourSpill = 3;
    // Up to 16 maps: the planes a byte a count a thread (and, for larger
    // sets, whatever the automatic choice is).
    WalkOptions narrow = segments;
    narrow.counting = WalkOptions::Counting::Narrow;
    for (Case& c : cases) {
        const std::vector<std::uint64_t> ref = ReferenceColourSums(*c.model, 99, c.points, 512);
        RandomWalk grey;
        Generator gg;
        gg.seed = 99;
        grey.Run(*c.model, gg, c.points);
        for (const WalkOptions& options :
             {scalar, vector, segments, WalkOptions{}, fullWidth, spillEach, spillThird, narrow}) {
            SCOPED_TRACE(testing::Message() << c.name << ", threads " << options.threads << ", chunk "
                                            << options.chunkPoints << ", segment " << options.segmentPoints
                                            << ", spill " << options.colourSpill << ", counting "
                                            << static_cast<int>(options.counting));
            RandomWalk walk;
            walk.SetOptions(options);
            walk.SetLook(Look(WalkColour::Frames));
            Generator g;
            g.seed = 99;
            EXPECT_EQ(walk.Run(*c.model, g, c.points), c.points);
            EXPECT_EQ(g.seed, gg.seed);
            long long sumsDiffer = 0, countsDiffer = 0;
            for (std::size_t i = 0; i < grey.Hits().size(); ++i) {
                const ColourSum s = walk.ColourSums(i);
                sumsDiffer += !std::equal(s.begin(), s.end(), ref.begin() + static_cast<std::ptrdiff_t>(4 * i));
                countsDiffer += s[0] != grey.Hits()[i];
            }
            EXPECT_EQ(sumsDiffer, 0);
            EXPECT_EQ(countsDiffer, 0);
        }
    }
}

TEST(WalkLook, OneMapGivesItsFrameColourExactly)
{
    // Every point lands on pixel (row 100, column 200); components outside
    // 0 .. 1 are held to it, as the swatches show them.
    const RGB colours[] = {{1.0, 1.0, 1.0}, {0.2, 0.6, 1.0}, {0.5, 0.25, 0.0}, {1.5, -0.2, 0.7}, {0.0, 0.0, 0.0}};
    for (const RGB& col : colours) {
        auto model = SetOf({{{0, 0, 200.0 / 512, 0, 0, 100.0 / 512}, col}});
        RandomWalk walk;
        walk.SetLook(Look(WalkColour::Frames));
        Generator g;
        walk.Run(*model, g, 1000);
        EXPECT_EQ(walk.ToPicture(100), 980u);
        const ColorValue c = RGBToColor(col);
        const std::uint8_t* p = walk.Pixels().data() + (100 * 512 + 200) * 3;
        EXPECT_EQ(p[0], c & 255u);
        EXPECT_EQ(p[1], (c >> 8) & 255u);
        EXPECT_EQ(p[2], (c >> 16) & 255u);
        std::size_t lit = 0;
        for (const std::uint8_t v : walk.Pixels())
            lit += v != 0;
        EXPECT_LE(lit, 3u) << "only the one pixel is lit";
    }
}

TEST(WalkLook, TwoEqualMapsOverThePixelGiveTheMeanColour)
{
    // Both maps send every point to the same pixel; with equal weights each
    // places about half the points, and the pixel shows red and blue in
    // the proportion of their counts.
    auto model = SetOf({{{0, 0, 0.5, 0, 0, 0.5}, {1.0, 0.0, 0.0}}, {{0, 0, 0.5, 0, 0, 0.5}, {0.0, 0.0, 1.0}}}, true);
    RandomWalk walk;
    walk.SetLook(Look(WalkColour::Frames));
    Generator g;
    walk.Run(*model, g, 100020);
    ASSERT_EQ(walk.ToPicture(10), 100000u);
    const ColourSum s = walk.ColourSums(256 * 512 + 256);
    EXPECT_EQ(s[1] + s[3], 255u * 100000u);
    EXPECT_NEAR(static_cast<double>(s[1]) / (255.0 * 100000), 0.5, 0.01);
    const std::uint8_t* p = walk.Pixels().data() + (256 * 512 + 256) * 3;
    EXPECT_EQ(p[0], std::nearbyint(static_cast<double>(s[1]) / 100000.0));
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], std::nearbyint(static_cast<double>(s[3]) / 100000.0));
    EXPECT_NEAR(p[0], 127.5, 3.0);
    EXPECT_EQ(p[0] + p[2], 255);
}

TEST(WalkLook, ToneCurvesAtZeroOneWhiteAndTenTimesWhite)
{
    const int white = 100;
    const double log1 = 255.0 * std::log(2.0) / std::log(101.0);
    struct Case {
        WalkTone tone;
        double gamma;
        double at0, at1, atWhite, atTenWhite;
    };
    const Case cases[] = {
        {WalkTone::Linear, 1.0, 0.0, 2.55, 255.0, 255.0},
        {WalkTone::Logarithmic, 1.0, 0.0, log1, 255.0, 255.0},
        {WalkTone::Linear, 2.0, 0.0, 255.0 * std::sqrt(0.01), 255.0, 255.0},
        {WalkTone::Logarithmic, 4.0, 0.0, 255.0 * std::pow(log1 / 255.0, 0.25), 255.0, 255.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "log " << (c.tone == WalkTone::Logarithmic) << ", gamma " << c.gamma);
        const ToneCurve curve(Look(WalkColour::Grey, c.tone, c.gamma), white);
        EXPECT_EQ(curve.Level(0), c.at0);
        EXPECT_NEAR(curve.Level(1), c.at1, 1e-9);
        EXPECT_EQ(curve.Level(white), 255.0);
        EXPECT_EQ(curve.Level(10 * white), 255.0);
        EXPECT_LT(curve.Level(white - 1), 255.0);
        EXPECT_LT(curve.Level(1), curve.Level(2)); // rising between 0 and White
    }
    // Through the picture: one pixel of count 1 in the logarithmic tone.
    std::vector<std::uint32_t> counts(4, 0);
    counts[3] = 1;
    std::vector<std::uint8_t> pix(12);
    ShadeCounts(counts, 2, Look(WalkColour::Grey, WalkTone::Logarithmic), white, pix);
    EXPECT_EQ(pix[9], static_cast<std::uint8_t>(std::nearbyint(log1)));
    EXPECT_EQ(pix[9], 38);
}

TEST(WalkLook, SupersamplingAveragesEachPixelsSubPixels)
{
    // A 2 x 2 picture counted at 4 x 4: one sub-pixel at full white lies in
    // picture pixel (row 1, column 1) and gives it a quarter of white.
    for (const WalkColour colour : {WalkColour::Grey, WalkColour::Frames}) {
        std::vector<std::uint32_t> counts(16, 0);
        std::vector<std::uint64_t> sums(16 * 4 + 4, 0);
        counts[3 * 4 + 2] = 50;
        sums[(3 * 4 + 2) * 4] = 50;
        sums[(3 * 4 + 2) * 4 + 1] = 50 * 255;
        sums[(3 * 4 + 2) * 4 + 2] = 50 * 255;
        sums[(3 * 4 + 2) * 4 + 3] = 50 * 255;
        std::vector<std::uint8_t> pix(12, 99);
        const WalkLook look = Look(colour, WalkTone::Linear, 1.0, 2);
        const std::uint64_t mx = colour == WalkColour::Grey ? ShadeCounts(counts, 2, look, 50, pix)
                                                            : ShadeColourSums(sums, 2, look, 50, pix);
        EXPECT_EQ(mx, 50u);
        const std::vector<std::uint8_t> want{0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 64, 64}; // round(63.75)
        EXPECT_EQ(pix, want);
    }
    // Through a walk: a point at sub-pixel (5, 2) of a 4 x 4 picture at S = 2.
    auto model = SetOf({{{0, 0, 2.0 / 8, 0, 0, 5.0 / 8}, {1.0, 1.0, 1.0}}});
    RandomWalk walk(4);
    walk.SetLook(Look(WalkColour::Grey, WalkTone::Linear, 1.0, 2));
    ASSERT_EQ(walk.WalkResolution(), 8);
    Generator g;
    walk.Run(*model, g, 120);
    EXPECT_EQ(walk.Hit(5, 2), 100u);
    walk.ToPicture(100);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(walk.Pixels()[p * 3], p == 2 * 4 + 1 ? 64 : 0) << p;
}

TEST(WalkLook, MemoryBound)
{
    const WalkLook colour4 = Look(WalkColour::Frames, WalkTone::Linear, 1.0, 4);
    // Frame colours at 4096 · 4 = 16384 a side: 3 maps keep 3 GiB of counts,
    // tiled, and a thread's buckets take about a byte a count beside
    // them; 20 maps 8 GiB (colour sums, 32 bytes a sub-pixel and no total
    // where a total and a thread's narrow sums do not fit).
    const std::uint64_t counts = 3 * (16384ull * 16384 + 1);
    EXPECT_EQ(WalkLeastBytes(4096, colour4, 3), 4 * counts + (counts + 65535) / 65536 * kBucketStride * 2);
    EXPECT_TRUE(WalkFits(4096, colour4, 3));
    EXPECT_FALSE(WalkFits(4096, colour4, 20));
    // The largest that fit: 32 bytes a sub-pixel once (2896 · 4 = 11584),
    // tiled counts about 5 bytes a count: 4 maps 20 bytes a sub-pixel
    // (3652 · 4 = 14608), 8 maps 40 (2582 · 4 = 10328), 16 maps 80
    // (1826 · 4 = 7304), grey 5 (29217).
    struct Largest {
        WalkLook look;
        int nmaps;
        int resolution;
    } largest[] = {
        {colour4, 20, 2896}, {colour4, 4, 3652}, {colour4, 8, 2582}, {colour4, 16, 1826}, {WalkLook{}, 3, 29217},
    };
    for (const Largest& l : largest) {
        SCOPED_TRACE(testing::Message() << l.nmaps << " maps at " << l.resolution);
        EXPECT_TRUE(WalkFits(l.resolution, l.look, l.nmaps));
        EXPECT_FALSE(WalkFits(l.resolution + 1, l.look, l.nmaps));
    }
    // Counts the caches hold stay in place: 4 bytes a count a thread; up
    // to 5792 x 5792 a byte a count; tiled beyond. Planes go narrow sooner.
    const struct {
        int resolution;
        WalkLook look;
        int nmaps;
        WalkCountsForm form;
        std::uint64_t threadBytes;
    } forms[] = {
        {1024, WalkLook{}, 3, WalkCountsForm::Direct, 4 * (1024ull * 1024 + 1)},
        {2048, WalkLook{}, 3, WalkCountsForm::Direct, 4 * (2048ull * 2048 + 1)},
        {2896, WalkLook{}, 3, WalkCountsForm::Direct, 4 * (2896ull * 2896 + 1)},
        {2897, WalkLook{}, 3, WalkCountsForm::Narrow, 2897ull * 2897 + 1},
        {4096, WalkLook{}, 3, WalkCountsForm::Narrow, 4096ull * 4096 + 1},
        {5792, WalkLook{}, 3, WalkCountsForm::Narrow, 5792ull * 5792 + 1},
        {5793, WalkLook{}, 3, WalkCountsForm::Tiled, (5793ull * 5793 + 65536) / 65536 * kBucketStride * 2},
        // Frame colours: a plane a map. 7 maps at 512 stay in place, 8 do
        // not; 4 maps are tiled beyond 2896.
        {512, Look(WalkColour::Frames), 7, WalkCountsForm::Direct, 4 * 7 * (512ull * 512 + 1)},
        {512, Look(WalkColour::Frames), 8, WalkCountsForm::Narrow, 8 * (512ull * 512 + 1)},
        {512, Look(WalkColour::Frames), 12, WalkCountsForm::Narrow, 12 * (512ull * 512 + 1)},
        {2896, Look(WalkColour::Frames), 4, WalkCountsForm::Narrow, 4 * (2896ull * 2896 + 1)},
        {2897, Look(WalkColour::Frames), 4, WalkCountsForm::Tiled, (4 * (2897ull * 2897 + 1) + 65535) / 65536 * kBucketStride * 2},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(testing::Message() << f.nmaps << " maps at " << f.resolution);
        EXPECT_EQ(WalkCountsFormFor(f.resolution, f.look, f.nmaps), f.form);
        EXPECT_EQ(WalkThreadBytes(f.resolution, f.look, f.nmaps), f.threadBytes);
    }
    EXPECT_TRUE(WalkFits(4096, Look(WalkColour::Grey, WalkTone::Linear, 1.0, 4), 1000));
    // Threads are fewer where their sums would not fit, never none.
    EXPECT_EQ(WalkThreadsThatFit(512, WalkLook{}, 3, 8), 8);
    // 20 maps at 8192: a total of 2 GiB, 512 MiB a thread.
    EXPECT_EQ(WalkThreadsThatFit(8192, Look(WalkColour::Frames), 20, 8), 3);
    // 20 maps at 4096: a total of 512 MiB and 128 MiB a thread.
    EXPECT_EQ(WalkThreadsThatFit(4096, Look(WalkColour::Frames), 20, 64), 27);
    // Narrow colour sums while the total and one thread's 8 bytes a
    // sub-pixel fit (10360^2 · 40 bytes), full-width ones beyond (10400^2).
    EXPECT_TRUE(WalkColourSumsNarrow(2590, colour4, 20));
    EXPECT_FALSE(WalkColourSumsNarrow(2600, colour4, 20));
    EXPECT_EQ(WalkLeastBytes(2600, colour4, 20), 32 * (10400ull * 10400 + 1));
    EXPECT_FALSE(WalkColourSumsNarrow(512, WalkLook{}, 20));
    EXPECT_FALSE(WalkColourSumsNarrow(512, Look(WalkColour::Frames), 16));
    EXPECT_EQ(WalkThreadsThatFit(4096, Look(WalkColour::Frames), 4, 8), 8);
    // 16384 in grey: 1 GiB of counts, a quarter of that a thread's buckets.
    EXPECT_EQ(WalkThreadsThatFit(16384, WalkLook{}, 3, 8), 8);
    EXPECT_EQ(WalkThreadsThatFit(16384, WalkLook{}, 3, 64), 11);
    for (const WalkLook& look : {colour4, WalkLook{}})
        for (const int nmaps : {1, 8, 16, 17})
            for (int res : {512, 2047, 2896, 4096})
                if (WalkFits(res, look, nmaps)) {
                    EXPECT_LE(WalkTotalBytes(res, look, nmaps) +
                                  WalkThreadBytes(res, look, nmaps) *
                                      static_cast<std::uint64_t>(WalkThreadsThatFit(res, look, nmaps, 64)),
                              kWalkMemoryBound);
                }
}

TEST(WalkLook, RangesOfTheOptions)
{
    EXPECT_TRUE(WalkLookValid(WalkLook{}));
    EXPECT_TRUE(WalkLook{}.Classic());
    EXPECT_TRUE(WalkLookValid(Look(WalkColour::Frames, WalkTone::Logarithmic, 4.0, 4)));
    EXPECT_FALSE(WalkLookValid(Look(WalkColour::Grey, WalkTone::Linear, 0.99, 1)));
    EXPECT_FALSE(WalkLookValid(Look(WalkColour::Grey, WalkTone::Linear, 4.01, 1)));
    EXPECT_FALSE(WalkLookValid(Look(WalkColour::Grey, WalkTone::Linear, std::nan(""), 1)));
    EXPECT_FALSE(WalkLookValid(Look(WalkColour::Grey, WalkTone::Linear, 1.0, 0)));
    EXPECT_FALSE(WalkLookValid(Look(WalkColour::Grey, WalkTone::Linear, 1.0, 5)));
    EXPECT_FALSE(Look(WalkColour::Grey, WalkTone::Linear, 1.0, 2).Classic());
}
