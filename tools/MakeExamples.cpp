// ifs-examples: writes the gallery's set-up files (examples/*.txt but the
// default set, which `ifs-render --save-setup` writes) with the program's
// writer. Usage: ifs-examples DIRECTORY
//
// Each classic IFS is given in its own coordinates as maps f_i. The tool
// finds the attractor's bounding box R with a chaos game, takes the base
// frame to be R placed in the unit square (uniform scale, centred, a margin
// around it), and each map's frame to be f_i(R) placed the same way: the
// frames are the copies of the attractor's box, so the maps the program
// derives (frame · base inverse) are the f_i carried into the unit square.
//
// Each map's frame gets a colour of its own (ExampleColour), so the walk in
// frame colours tells the maps apart.
//
// Brightness: in the "density" weight mode a copy's weight uses the map's
// area raised to a floor of 0.1, so a set with small maps loses light at
// every image-based step and fades. The brightness is raised by exactly the
// light the floor takes, so the steps keep the light they had, and for an
// attractor with no area by a further factor of the example's own.
#include "io/Setup.h"
#include "io/SetupWriter.h"
#include "model/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kMargin = 0.05;
constexpr double kAreaFloor = 0.1; // the weights' floor in "density" mode

// x' = a x + b y + c, y' = d x + e y + f
struct Affine {
    double a, b, c, d, e, f;
};

struct Example {
    const char* name;
    std::vector<Affine> maps;
    // More light for an attractor with no area: its lines are thinner than
    // a pixel, the step's texture lookups catch only part of their light,
    // and without it they turn grey.
    double extraBrightness = 1.0;
};

Matrix ToMatrix(const Affine& m)
{
    return Matrix{{{m.a, m.b, m.c}, {m.d, m.e, m.f}, {0.0, 0.0, 1.0}}};
}

// A similarity: scale s, turn by `degrees`, then move by (tx, ty).
Affine Similar(double s, double degrees, double tx, double ty)
{
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = s * std::cos(r);
    const double n = s * std::sin(r);
    return {c, -n, tx, n, c, ty};
}

std::vector<Example> Examples()
{
    const double h = std::sqrt(3.0) / 6.0;
    return {
        // Barnsley's fern; the stem's classic map has no width ({0, 0, 0, 0,
        // 0.16, 0}), which draws nothing in the image-based method.
        {"fern",
         {{0.02, 0.0, 0.0, 0.0, 0.16, 0.0},
          {0.85, 0.04, 0.0, -0.04, 0.85, 1.6},
          {0.2, -0.26, 0.0, 0.23, 0.22, 1.6},
          {-0.15, 0.28, 0.0, 0.26, 0.24, 0.44}}},
        {"sierpinski", {Similar(0.5, 0, 0, 0), Similar(0.5, 0, 0.5, 0), Similar(0.5, 0, 0.25, 0.5)}},
        // Heighway's dragon: z -> (1 + i) z / 2 and z -> 1 - (1 - i) z / 2.
        {"dragon", {Similar(std::sqrt(0.5), 45, 0, 0), Similar(std::sqrt(0.5), 135, 1, 0)}},
        // Koch's curve as two maps of ratio 1/sqrt(3) with a reflection,
        // z -> p conj(z) and z -> p + (1 - p) conj(z), p = 1/2 + i sqrt(3)/6:
        // the classic four maps of ratio 1/3 leave lines thinner than the
        // image-based step's texel spacing, which then draws the curve as
        // dots, while copies of ratio 0.58 keep it whole.
        {"koch", {{0.5, h, 0.0, h, -0.5, 0.0}, {0.5, -h, 0.5, -h, -0.5, h}}, 1.5},
        {"maple",
         {{0.14, 0.01, -0.08, 0.0, 0.51, -1.31},
          {0.43, 0.52, 1.49, -0.45, 0.5, -0.75},
          {0.45, -0.49, -1.62, 0.47, 0.47, -0.74},
          {0.49, 0.0, 0.02, 0.0, 0.51, 1.62}}},
        {"spiral",
         {{0.787879, -0.424242, 1.758647, 0.242424, 0.859848, 1.408065},
          {-0.121212, 0.257576, -6.721654, 0.151515, 0.05303, 1.377236},
          {0.181818, -0.136364, 6.086107, 0.090909, 0.181818, 1.568035}}},
    };
}

double Area(const Affine& m)
{
    return std::fabs(m.a * m.e - m.b * m.d);
}

// The attractor's bounding box [x0, x1] x [y0, y1] from a chaos game with
// maps chosen by area, as the program's walk chooses them.
std::array<double, 4> BoundingBox(const std::vector<Affine>& maps)
{
    std::vector<double> weights;
    for (const Affine& m : maps)
        weights.push_back(std::max(Area(m), 0.01));
    std::mt19937 random(1);
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    double x = 0.0, y = 0.0;
    std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
    for (int i = 0; i < 2000000; ++i) {
        const Affine& m = maps[choose(random)];
        const double nx = m.a * x + m.b * y + m.c;
        y = m.d * x + m.e * y + m.f;
        x = nx;
        if (i < 100)
            continue;
        box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y), std::max(box[3], y)};
    }
    return box;
}

// Colours that tell the maps apart in the walk's frame colours: red full for
// every map, green and blue round a circle (each 0.4 .. 1). The image-based
// step weighs each channel by the maps' shares of it, so a channel that
// differs from map to map shows a differently weighted picture of the
// attractor; the red channel, alike for all maps, stays the white set's
// picture, so the whole attractor shows in it, and green and blue tint it.
RGB ExampleColour(int index, int count)
{
    const double turn = 2.0 * std::numbers::pi * static_cast<double>(index) / std::max(count, 1);
    return {1.0, 0.7 + 0.3 * std::cos(turn), 0.7 - 0.3 * std::sin(turn)};
}

SetupFrame Frame(const Matrix& m, const RGB& col, const RGB& col2)
{
    SetupFrame f;
    f.m = m;
    f.col = col;
    f.col2 = col2;
    return f;
}

Setup MakeExample(const Example& ex)
{
    const auto [x0, x1, y0, y1] = BoundingBox(ex.maps);
    // Q carries the unit square onto the box, P the box's coordinates into
    // the model's unit square.
    const Matrix q{{{x1 - x0, 0.0, x0}, {0.0, y1 - y0, y0}, {0.0, 0.0, 1.0}}};
    const double s = (1.0 - 2.0 * kMargin) / std::max(x1 - x0, y1 - y0);
    const Matrix p{{{s, 0.0, 0.5 - s * (x0 + x1) / 2.0}, {0.0, s, 0.5 - s * (y0 + y1) / 2.0}, {0.0, 0.0, 1.0}}};

    Setup setup;
    setup.frames.push_back(Frame(MatMul(p, q), {1.0, 1.0, 0.0}, {1.0, 1.0, 0.0}));
    double area = 0.0;
    double floored = 0.0;
    const int n = static_cast<int>(ex.maps.size());
    for (int i = 0; i < n; ++i) {
        const Affine& f = ex.maps[static_cast<std::size_t>(i)];
        setup.frames.push_back(Frame(MatMul(p, MatMul(ToMatrix(f), q)), ExampleColour(i, n), {0.0, 1.0, 1.0}));
        area += Area(f);
        floored += std::max(Area(f), kAreaFloor);
    }
    // Rounded up to three decimals: a little more light saturates, less fades.
    setup.brightness = std::ceil(std::max(1.0, floored / area) * ex.extraBrightness * 1000.0) / 1000.0;
    setup.equiprob = false;
    setup.seed = SetupSeed{};
    return setup;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ifs-examples DIRECTORY\n");
        return 2;
    }
    for (const Example& ex : Examples()) {
        const std::string path = std::string(argv[1]) + "/" + ex.name + ".txt";
        const Setup setup = MakeExample(ex);
        if (auto invalid = ValidateSetup(setup)) {
            std::fprintf(stderr, "ifs-examples: %s: %s\n", path.c_str(), invalid->Message().c_str());
            return 1;
        }
        std::ofstream out(path, std::ios::binary);
        out << WriteSetup(setup);
        if (!out) {
            std::fprintf(stderr, "ifs-examples: %s: cannot write the file\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
