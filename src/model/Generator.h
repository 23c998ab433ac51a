// The program's one pseudo-random generator.
//
// seed := seed · 134775813 + 1 (mod 2^32); a draw in 0 .. n − 1 is the high
// 32 bits of the 64-bit product n · seed, taken after the seed advanced. The
// seed starts at 0 and is never reseeded, so every run of the program draws
// the same sequence. One object is passed to whoever draws; there is no
// global instance.
#pragma once

#include <cstdint>

class Generator {
public:
    std::uint32_t seed = 0;

    // A draw in 0 .. n − 1 (0 when n is 0).
    std::uint32_t Random(std::uint32_t n)
    {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * seed) >> 32);
    }

    // Advances the seed as n draws would, in O(log n): the step s ↦ m·s + 1
    // is an affine map, and its n-th power is composed by repeated squaring.
    void Skip(std::uint64_t n)
    {
        std::uint32_t mul = 134775813u, add = 1u;     // the step to the power 2^i
        std::uint32_t totalMul = 1u, totalAdd = 0u;   // the steps taken so far
        for (; n != 0; n >>= 1) {
            if (n & 1u) {
                totalMul *= mul;
                totalAdd = totalAdd * mul + add;
            }
            add *= mul + 1u;
            mul *= mul;
        }
        seed = seed * totalMul + totalAdd;
    }
};
