// The GL state the whole program draws with, set once right after the
// context is made, before the default set is built:
//   viewport over the picture; projection of the unit square (origin lower
//   left, y up), left as the current matrix mode; the one 2D texture clamped
//   with linear filtering, modulated by the current colour; flat shading;
//   blend factors (ONE, DST_ALPHA) so copies add on a buffer without alpha.
// It also draws a small quad in a colour indistinguishable from black at a
// place taken from two draws of the generator, which the first picture
// clears: those two draws are part of the program's fixed random sequence
// (the default set's rotation speeds come after them).
#pragma once

#include "model/Generator.h"

// REQUIRES: a current context with the picture buffer bound.
void GLInitState(Generator& gen, int pictureSize);
