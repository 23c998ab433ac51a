/*
 * Paints a fresh starting picture and copies it into the texture last, so both hold the same
 * image.
 */
#include "render/Refill.h"

#include "render/GL.h"
#include "render/Overlays.h"
#include "render/PictureTexture.h"

void RefillPicture(RefillKind kind, const Model& model, const RenderSettings& settings)
{
    const float v = kind == RefillKind::Refill ? 1.0f : 0.0f;
    glClearColor(v, v, v, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (kind == RefillKind::SeedCircle) {
        glColor3f(1.0f, 1.0f, 1.0f);
        // Seed size 5 gives radius 0.025 in style 0 and 0.1 otherwise; under JuliaProjection's
        // 4-wide square that is the same fortieth of the side.
        if (settings.style == 0)
            DrawSeedCircle(model.fixpoint.x, model.fixpoint.y, settings.seedSize / 200.0, settings.PixelScale());
        else
            DrawSeedCircle(0.0, 0.0, settings.seedSize / 50.0, settings.PixelScale());
    }
    CopyPictureToTexture(settings.size);
}
