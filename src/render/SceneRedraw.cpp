/*
 * Routes one redraw to the image renderer or to the random walk and reports what was drawn. The
 * image path needs how.renderer, the walk path a callable how.walk.
 */
#include "render/SceneRedraw.h"

#include "render/GL.h"
#include "render/WalkPicture.h"

SceneRedrawResult RedrawScene(Model& model, const RenderSettings& settings, const SceneRedraw& how)
{
    SceneRedrawResult result;
    if (how.method == RenderMethod::Image) {
        // Returns before any GL call, with drawn still false.
        if (!ImageBasedDraws(settings.style))
            return result;
        if (how.clip)
            how.renderer->StepClipped(model, settings, *how.clip);
        else
            how.renderer->Redraw(model, settings);
        result.drawn = true;
        return result;
    }
    if (how.clearFirst) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    RandomWalk* done = how.walk();
    if (!done)
        return result;
    // The counts are turned into a picture at the white level first; the next line draws the
    // pixels.
    result.largestCount = how.classicGrey ? done->ToGrey(how.white) : done->ToPicture(how.white);
    DrawWalkPicture(model, done->Pixels(), done->Resolution());
    result.drawn = true;
    result.walk = done;
    return result;
}
