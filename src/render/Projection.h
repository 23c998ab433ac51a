// The two projections the display styles draw through. Each sets the
// projection matrix and leaves GL_PROJECTION the current matrix mode; the
// model-view matrix stays the identity for the whole program, so these two
// alone decide where model coordinates land on the panel.
//
//   UnitSquareProjection: [0, 1] x [0, 1] fills the viewport, origin at the
//     lower-left corner (the start-up projection; styles "Linear IFS" and
//     "Random spectrum").
//   JuliaProjection: [-2, 2] x [-2, 2] fills the viewport, origin at the
//     centre; the unit square covers the quarter from the centre to the
//     upper-right corner (style "Julia set").
//
// The projection is global GL state: it stays until the next call, and the
// image-based renderer and the refill commands draw through whichever is set.
//
// REQUIRES: a current context.
#pragma once

void UnitSquareProjection();
void JuliaProjection();

// The projection display style `style` draws through: JuliaProjection for
// "Julia set" (1), UnitSquareProjection for "Linear IFS" (0) and "Random
// spectrum" (2); any other value (no style selected) leaves it as it is.
void StyleProjection(int style);
