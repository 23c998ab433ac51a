/*
 * Mixes two whole set-ups into one. BlendSetups copies the key on its side of the midpoint, which
 * settles the settings that switch, and then overwrites the frames and the continuous values with
 * blends. Frame geometry goes through FrameBlend's functions, and the result depends on the
 * arguments alone.
 */
#include "animation/SetupBlend.h"

#include "animation/FrameBlend.h"

namespace {

template <typename T>
const T& Switch(const T& a, const T& b, double s)
{
    return s < 0.5 ? a : b;
}

RGB LerpColour(const RGB& a, const RGB& b, double s)
{
    return {Lerp(a[0], b[0], s), Lerp(a[1], b[1], s), Lerp(a[2], b[2], s)};
}

Matrix LerpMatrix(const Matrix& a, const Matrix& b, double s)
{
    // The copy supplies any element outside the two rows and three columns written below.
    Matrix m = a;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = Lerp(a[r][c], b[r][c], s);
    return m;
}

SetupFrame BlendFrame(const SetupFrame& a, const SetupFrame& b, double s, bool base, const Vec2* centre)
{
    SetupFrame f;
    if (base) {
        f.m = LerpMatrix(a.m, b.m, s);
    } else {
        const Vec2 ca = PlacementCentre(a.m);
        const Vec2 cb = PlacementCentre(b.m);
        const Vec2 c = centre ? *centre : Vec2{Lerp(ca.x, cb.x, s), Lerp(ca.y, cb.y, s)};
        f.m = BlendPlacement(a.m, b.m, s, c);
    }
    f.vrot = Lerp(a.vrot, b.vrot, s);
    f.col = LerpColour(a.col, b.col, s);
    f.col2 = LerpColour(a.col2, b.col2, s);
    return f;
}

std::optional<SetupSeed> BlendSeed(const std::optional<SetupSeed>& a, const std::optional<SetupSeed>& b, double s)
{
    // A part missing at either key cannot be mixed, so the whole optional switches: at s = 0.4 the
    // result is a's, even when that is empty.
    if (!a || !b)
        return Switch(a, b, s);
    SetupSeed seed;
    seed.keepseed = Switch(a->keepseed, b->keepseed, s);
    for (int k = 0; k < 2; ++k)
        seed.seedcol[k] = LerpColour(a->seedcol[k], b->seedcol[k], s);
    return seed;
}

WalkLook BlendLook(const WalkLook& a, const WalkLook& b, double s)
{
    WalkLook look = Switch(a, b, s);
    look.gamma = Lerp(a.gamma, b.gamma, s);
    return look;
}

} // namespace

Setup BlendSetups(const Setup& a, const Setup& b, double s, std::span<const Vec2> centres)
{
    // The keys themselves, untouched by any arithmetic.
    if (s == 0.0)
        return a;
    if (s == 1.0)
        return b;
    Setup out = Switch(a, b, s); // every switching setting at once
    // Both keys must have the same number of frames, as b.frames is indexed by a's count
    // unchecked. Frame 0 ignores its centre, so centres[0] may hold anything.
    for (std::size_t k = 0; k < a.frames.size(); ++k)
        out.frames[k] = BlendFrame(a.frames[k], b.frames[k], s, k == 0, centres.empty() ? nullptr : &centres[k]);
    out.brightness = Lerp(a.brightness, b.brightness, s);
    out.juliac = {Lerp(a.juliac[0], b.juliac[0], s), Lerp(a.juliac[1], b.juliac[1], s)};
    out.seed = BlendSeed(a.seed, b.seed, s);
    out.walk = BlendLook(a.walk, b.walk, s);
    return out;
}
