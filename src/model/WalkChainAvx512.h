// The walk's hot loop (WalkChain.h) for 16 lanes in AVX-512 registers.
//
// The same steps as WalkLanes, point for point and bit for bit: the draws,
// the integer map choice, the products and sums in the same order (the build
// never contracts them into fused multiply-adds) and the same rounding of
// pixel indices. Maps are taken from registers by lane permutes, so the loop
// serves sets of at most 8 maps; larger sets walk on the scalar lanes.
//
// The build targets plain x86-64; this file's functions carry their own
// target attributes and run only when VectorWalkAvailable() says the CPU has
// the instructions (checked once, at run time). A new hit sink needs an
// explicit instantiation at the end of WalkChainAvx512.cpp.
#pragma once

#include "WalkChain.h"

// Whether this CPU runs the vector loop and the set fits it (1 .. 8 maps).
bool VectorWalkAvailable(const WalkSetup& s);

// WalkLanes<16, Count, Undo> on the vector unit. REQUIRES:
// VectorWalkAvailable(s); steps < 2^31.
template <bool Count, bool Undo, class Sink>
void WalkLanes16Avx512(const WalkSetup& s, ChainState* lanes, long long steps, const long long* skip,
                       Sink& sink);
