/*
 * Fills a model with four fixed affine maps, each moved into the unit square.
 */
#include "BenchSets.h"

#include "model/Matrix.h"

void PlaceFern(Model& model)
{
    const double fern[4][6] = {{0.0, 0.0, 0.0, 0.0, 0.16, 0.0},
                               {0.85, 0.04, 0.0, -0.04, 0.85, 1.6},
                               {0.2, -0.26, 0.0, 0.23, 0.22, 1.6},
                               {-0.15, 0.28, 0.0, 0.26, 0.24, 0.44}};
    const Matrix place{{{0.095, 0.0, 0.5}, {0.0, 0.095, 0.02}, {0.0, 0.0, 1.0}}};
    const Matrix unplace = MatInverse(place);
    // Frame 0 holds no map here, so four maps need five frames.
    model.nframes = 5;
    for (int k = 0; k < 4; ++k) {
        const double* c = fern[k];
        const Matrix m{{{c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {0.0, 0.0, 1.0}}};
        // Rightmost acts first: back to the fern's coordinates, map, forward again.
        model.frames[k + 1].map = MatMul(place, MatMul(m, unplace));
    }
}
