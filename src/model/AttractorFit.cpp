#include "AttractorFit.h"

#include "Generator.h"
#include "Model.h"
#include "RandomWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The first guess: a plain chaos game with equal odds. It starts 64 steps
// late, so the way in from the origin is forgotten; what is left lies on or
// next to the attractor and gives its place and rough size. Beyond
// kRunaway a set is taken to have no bounded attractor.
constexpr int kGuessSkip = 64;
constexpr int kGuessPoints = 20000;
constexpr double kRunaway = 1e100;

// The probe: the program's walk over a 1024-pixel picture in which the guess
// fills kProbeFill. Pixels hit at least kProbeHits times count, so the
// walk's first few stray points (the program's walk also starts at the
// origin) do not stretch the box.
constexpr int kProbeResolution = 1024;
constexpr long long kProbePoints = 1LL << 20;
constexpr std::uint32_t kProbeHits = 2;
constexpr double kProbeFill = 0.5;
constexpr double kProbeSmall = 0.25; // a box smaller than this is probed again, enlarged
constexpr int kProbeRounds = 10;

struct Square {
    double cx = 0.0, cy = 0.0; // centre
    double side = 1.0;
};

Matrix Placement(const Square& sq, double fill)
{
    const double s = fill / sq.side;
    return Matrix{{{s, 0.0, 0.5 - s * sq.cx}, {0.0, s, 0.5 - s * sq.cy}, {0.0, 0.0, 1.0}}};
}

// A box of no extent (a point) gets side 1 so the placement stays finite.
Square Around(const AttractorBox& b)
{
    Square sq{(b.left + b.right) / 2.0, (b.bottom + b.top) / 2.0,
              std::max(b.right - b.left, b.top - b.bottom)};
    const double scale = std::max({1.0, std::fabs(sq.cx), std::fabs(sq.cy)});
    if (!(sq.side > 1e-12 * scale))
        sq.side = 1.0;
    return sq;
}

std::optional<AttractorBox> Guess(const std::vector<Matrix>& maps)
{
    Generator gen;
    const auto n = static_cast<std::uint32_t>(maps.size());
    double x = 0.0, y = 0.0;
    AttractorBox b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < kGuessSkip + kGuessPoints; ++i) {
        const Vec2 p = MatApply(maps[gen.Random(n)], x, y);
        x = p.x;
        y = p.y;
        if (!(std::fabs(x) < kRunaway && std::fabs(y) < kRunaway))
            return std::nullopt;
        if (i >= kGuessSkip) {
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.bottom = std::min(b.bottom, y);
            b.top = std::max(b.top, y);
        }
    }
    return b;
}

void Place(Model& model, const std::vector<Matrix>& maps, const Matrix& placement)
{
    const std::vector<Matrix> m = FramePlacements(maps, placement);
    model.nframes = static_cast<int>(m.size());
    for (int i = 0; i < model.nframes; ++i)
        model.frames[i].trans.m = m[i];
    DeriveMaps(model);
}

// The box of the pixels the walk hit, in model coordinates, or nothing when
// it reaches the picture's edge (the attractor may go on beyond it) or no
// pixel was hit often enough.
std::optional<AttractorBox> HitBox(const RandomWalk& walk)
{
    const int r = walk.Resolution();
    int rowMin = r, rowMax = -1, colMin = r, colMax = -1;
    for (int row = 0; row < r; ++row)
        for (int col = 0; col < r; ++col)
            if (walk.Hit(row, col) >= kProbeHits) {
                rowMin = std::min(rowMin, row);
                rowMax = std::max(rowMax, row);
                colMin = std::min(colMin, col);
                colMax = std::max(colMax, col);
            }
    if (rowMax < 0 || rowMin == 0 || colMin == 0 || rowMax == r - 1 || colMax == r - 1)
        return std::nullopt;
    // Pixel j holds the points that round to j: x in [j − ½, j + ½] / r.
    const double px = 1.0 / r;
    return AttractorBox{(colMin - 0.5) * px, (rowMin - 0.5) * px, (colMax + 0.5) * px, (rowMax + 0.5) * px};
}

AttractorBox Unplace(const AttractorBox& b, const Matrix& placement)
{
    const double s = placement[0][0];
    return AttractorBox{(b.left - placement[0][2]) / s, (b.bottom - placement[1][2]) / s,
                        (b.right - placement[0][2]) / s, (b.top - placement[1][2]) / s};
}

} // namespace

std::vector<Matrix> FramePlacements(const std::vector<Matrix>& maps, const Matrix& placement)
{
    std::vector<Matrix> m;
    m.reserve(maps.size() + 1);
    m.push_back(placement);
    for (const Matrix& f : maps)
        m.push_back(MatMul(placement, f));
    return m;
}

std::optional<AttractorFit> FitAttractor(const std::vector<Matrix>& maps, std::string& why)
{
    const std::optional<AttractorBox> guess = Guess(maps);
    if (!guess) {
        why = "the maps do not contract: the points run off to infinity, so there is no attractor to show";
        return std::nullopt;
    }
    Square sq = Around(*guess);
    if (guess->left == guess->right && guess->bottom == guess->top) {
        // Every map sends the point to the same place: a one-point attractor,
        // which no probe could measure more closely.
        AttractorFit fit;
        fit.box = *guess;
        fit.placement = Placement(sq, kFitFill);
        return fit;
    }

    auto model = std::make_unique<Model>();
    RandomWalk walk(kProbeResolution);
    for (int round = 0; round < kProbeRounds; ++round) {
        const Matrix probe = Placement(sq, kProbeFill);
        Place(*model, maps, probe);
        Generator gen;
        walk.Run(*model, gen, kProbePoints);
        const std::optional<AttractorBox> hit = HitBox(walk);
        if (!hit) {
            sq.side *= 4.0;
            continue;
        }
        const AttractorBox box = Unplace(*hit, probe);
        const Square found = Around(box);
        // The probe's picture spans sq.side / kProbeFill of the maps' units.
        if (found.side < kProbeSmall * sq.side / kProbeFill) {
            sq = found; // small in the probe: look again, closer
            continue;
        }
        AttractorFit fit;
        fit.box = box;
        fit.placement = Placement(Around(box), kFitFill);
        return fit;
    }
    why = "the maps do not settle on a bounded attractor (the walk's points keep drifting away)";
    return std::nullopt;
}

RGB MapColour(int index, int count)
{
    // HSV with saturation 0.6 and value 1: every channel between 0.4 and 1.
    const double h = 6.0 * static_cast<double>(index) / std::max(count, 1);
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double lo = 0.4;
    const double up = lo + 0.6 * f;         // rising channel
    const double down = 1.0 - 0.6 * f;      // falling channel
    switch (sector) {
    case 0: return {1.0, up, lo};
    case 1: return {down, 1.0, lo};
    case 2: return {lo, 1.0, up};
    case 3: return {lo, down, 1.0};
    case 4: return {up, lo, 1.0};
    default: return {1.0, lo, down};
    }
}
