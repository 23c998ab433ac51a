// Shared by the animation tests: set-ups built from parallelograms given by
// centre and sides, keys, and a comparison to the last bit.
#pragma once

#include "animation/KeyedAnimation.h"
#include "io/Setup.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

// The placement whose x side is `x`, y side `y` and centre `centre`.
inline Matrix Parallelogram(Vec2 centre, Vec2 x, Vec2 y)
{
    Matrix m = MatIdentity();
    m[0][0] = x.x;
    m[1][0] = x.y;
    m[0][1] = y.x;
    m[1][1] = y.y;
    m[0][2] = centre.x - 0.5 * (x.x + y.x);
    m[1][2] = centre.y - 0.5 * (x.y + y.y);
    return m;
}

// A set-up of the unit base frame and one map with placement `map`.
inline Setup OneMap(const Matrix& map)
{
    Setup s;
    s.frames.resize(2);
    s.frames[0].m = Parallelogram({0.5, 0.5}, {1.0, 0.0}, {0.0, 1.0});
    s.frames[1].m = map;
    s.frames[1].col = {1.0, 1.0, 1.0};
    return s;
}

inline KeyedAnimation Keys(std::initializer_list<Keyframe> keys, LoopMode loop = LoopMode::Once,
                           CentrePath path = CentrePath::Linear)
{
    KeyedAnimation a;
    a.keys = keys;
    a.loop = loop;
    a.path = path;
    return a;
}

inline bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Every stored value of the two set-ups, to the last bit.
inline ::testing::AssertionResult SameSetup(const Setup& a, const Setup& b)
{
    if (a.frames.size() != b.frames.size())
        return ::testing::AssertionFailure() << "frame counts " << a.frames.size() << " and " << b.frames.size();
    for (std::size_t k = 0; k < a.frames.size(); ++k) {
        const SetupFrame& f = a.frames[k];
        const SetupFrame& g = b.frames[k];
        bool same = SameBits(f.vrot, g.vrot);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                same = same && SameBits(f.m[r][c], g.m[r][c]);
        for (int c = 0; c < 3; ++c)
            same = same && SameBits(f.col[c], g.col[c]) && SameBits(f.col2[c], g.col2[c]);
        if (!same)
            return ::testing::AssertionFailure() << "frame " << k << " differs";
    }
    bool same = SameBits(a.brightness, b.brightness) && SameBits(a.juliac[0], b.juliac[0]) &&
                SameBits(a.juliac[1], b.juliac[1]) && a.meshsize == b.meshsize && a.warpmesh == b.warpmesh &&
                a.fractstyle == b.fractstyle && a.animate == b.animate && a.annotate == b.annotate &&
                a.rotate == b.rotate && a.equiprob == b.equiprob && a.seed.has_value() == b.seed.has_value() &&
                a.walk.colour == b.walk.colour && a.walk.tone == b.walk.tone &&
                SameBits(a.walk.gamma, b.walk.gamma) && a.walk.supersample == b.walk.supersample;
    if (same && a.seed) {
        same = a.seed->keepseed == b.seed->keepseed;
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c)
                same = same && SameBits(a.seed->seedcol[k][c], b.seed->seedcol[k][c]);
    }
    if (!same)
        return ::testing::AssertionFailure() << "the settings differ";
    return ::testing::AssertionSuccess();
}
