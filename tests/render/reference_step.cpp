/*
 * Works out one step in floats on the CPU: ReferenceStep goes through the maps in index order and
 * adds to each covered pixel the colour that Sample blends from four Texel reads. It reads only
 * the previous picture and writes only its own result, which starts black, so no map sees what
 * another has added.
 */
#include "reference_step.h"

#include "model/WeightSplit.h"

#include <algorithm>
#include <cmath>

namespace {

float Texel(const Picture& p, int i, int j, int c)
{
    if (i < 0 || j < 0 || i >= p.size || j >= p.size)
        return 0.0f; // border colour
    return p.at(i, j)[c] / 255.0f;
}

float Sample(const Picture& p, double s, double t, int c)
{
    s = std::clamp(s, 0.0, 1.0);
    t = std::clamp(t, 0.0, 1.0);
    // Texel i has its centre at (i + 0.5) / size. At s = 0 this gives u = -0.5, so floor yields i
    // = -1 and a = 0.5: half the weight falls on the border. A bare cast would round towards 0 and
    // make a negative.
    const double u = s * p.size - 0.5;
    const double v = t * p.size - 0.5;
    const int i = static_cast<int>(std::floor(u));
    const int j = static_cast<int>(std::floor(v));
    const double a = u - i;
    const double b = v - j;
    return static_cast<float>((1 - a) * (1 - b) * Texel(p, i, j, c) + a * (1 - b) * Texel(p, i + 1, j, c) +
                              (1 - a) * b * Texel(p, i, j + 1, c) + a * b * Texel(p, i + 1, j + 1, c));
}

} // namespace

ReferencePicture ReferenceStep(const Picture& previous, const Model& model)
{
    const int n = previous.size;
    ReferencePicture out;
    out.size = n;
    out.rgb.assign(static_cast<std::size_t>(3) * n * n, 0.0f);
    out.ambiguous.assign(static_cast<std::size_t>(n) * n, false);
    // How close to a copy's edge (in texture units) a pixel centre may come
    // before float vertex positions could put it on either side.
    const double edge = 1e-3 / n;
    // Frame 0 is the base frame and adds no copy.
    for (int i = 1; i < model.nframes; ++i) {
        const TFrame& f = model.frames[i];
        const Matrix inv = MatInverse(f.map);
        const std::vector<RGB> draws = WeightSplit(f.w);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const Vec2 q = MatApply(inv, (x + 0.5) / n, (y + 0.5) / n);
                // Signed distance to the nearest side of the unit square: q = (0.3, 1.2) gives
                // -0.2, outside.
                const double inside = std::min(std::min(q.x, 1.0 - q.x), std::min(q.y, 1.0 - q.y));
                const std::size_t k = static_cast<std::size_t>(y) * n + x;
                // Tested before the skip below, so centres just outside are marked too.
                if (std::fabs(inside) < edge)
                    out.ambiguous[k] = true;
                if (inside < 0.0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const float texel = Sample(previous, q.x, q.y, c);
                    float& acc = out.rgb[3 * k + c];
                    for (const RGB& d : draws)
                        acc = std::min(1.0f, acc + std::clamp(static_cast<float>(d[c]), 0.0f, 1.0f) * texel);
                }
            }
        }
    }
    return out;
}
