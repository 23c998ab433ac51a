#include "render/ImageRenderer.h"

#include "model/WeightSplit.h"
#include "render/GL.h"
#include "render/Overlays.h"
#include "render/PictureTexture.h"
#include "render/SourceImage.h"

namespace {

bool SomeMapNeedsSeveralDraws(const Model& model)
{
    for (int i = 1; i < model.nframes; ++i)
        if (GatherCopies(model.frames[i].w).draws > 1)
            return true;
    return false;
}

} // namespace

// One pass: with the clear, the result is the condensation set (if shown)
// plus, for every map, its weight times the previous picture carried through
// the map. The blend (ONE, DST_ALPHA) adds because the buffer has no alpha.
// The shader is bound only where a map needs it, so a set whose weights are at
// most 1 is drawn with the fixed-function draws alone.
void ImageRenderer::RecordPass(Model& model, const RenderSettings& settings)
{
    if (RenderSettings::clearPerPass)
        glClear(GL_COLOR_BUFFER_BIT);
    if (settings.showCondensation) {
        glDisable(GL_TEXTURE_2D);
        DrawCondensationSet(model.seedcol[1], model.seedcol[0], 0.5, 0.5, 0.45);
        glEnable(GL_TEXTURE_2D);
    }
    ComputeWeights(model);
    const bool onePass = !drawCopiesOneByOne && SomeMapNeedsSeveralDraws(model) && onePass_.program() != 0;
    if (onePass) {
        glUseProgram(onePass_.program());
        for (int i = 1; i < model.nframes; ++i)
            DrawCopyInOnePass(model.frames[i].map, model.frames[i].w);
        glUseProgram(0);
    } else {
        for (int i = 1; i < model.nframes; ++i)
            DrawWeightedCopy(model.frames[i].map, model.frames[i].w);
    }
    // With no maps nothing was drawn from the texture: keep it.
    if (model.nframes >= 2)
        CopyPictureToTexture(settings.size);
}

namespace {

// The source picture upside down in every frame (its first row is its top
// row), the base frame included; list 34 also scales the texture matrix to
// the picture within its padded texture: grey 0.5 for the base, 1.0 for a selected
// map, 0.7 for the others.
void RecordCollage(const Model& model)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(kSourceList);
    for (int i = 0; i < model.nframes; ++i) {
        const TFrame& f = model.frames[i];
        const float g = i == 0 ? 0.5f : (f.selected ? 1.0f : 0.7f);
        glColor3f(g, g, g);
        DrawTexFrame(f.trans.m, 0.0, 1.0, 1.0, 0.0);
    }
}

} // namespace

void DrawWeightedCopy(const Matrix& map, const RGB& w)
{
    for (const RGB& d : WeightSplit(w)) {
        glColor3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
        DrawTexFrame(map, 0.0, 1.0, 0.0, 1.0);
    }
}

void ImageRenderer::Redraw(Model& model, const RenderSettings& settings)
{
    if (settings.collage && ensureSourcePicture)
        ensureSourcePicture();
    if (model.rotanim)
        RotateStep(model);
    if (model.changed) {
        BuildScene(model, settings);
        model.changed = false;
    }
    glCallList(kSceneList);
}

void ImageRenderer::BuildScene(Model& model, const RenderSettings& settings)
{
    // The shader is compiled outside the list (compiling is not recorded).
    if (!settings.collage && !drawCopiesOneByOne) {
        ComputeWeights(model);
        if (SomeMapNeedsSeveralDraws(model))
            onePass_.Prepare();
    }
    glNewList(kSceneList, GL_COMPILE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (RenderSettings::seedPerRedraw) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
        DrawSeedCircle(model.fixpoint.x, model.fixpoint.y, settings.seedSize / 200.0, settings.PixelScale());
        CopyPictureToTexture(settings.size);
    }
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    if (!settings.collage) {
        for (int pass = 0; pass < RenderSettings::passesPerRedraw; ++pass)
            RecordPass(model, settings);
    } else {
        RecordCollage(model);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (model.showframes)
        DrawFrameOutlines(model, settings.PixelScale());
    glEndList();
}

void ImageRenderer::Release()
{
    glDeleteLists(kSceneList, 1);
    onePass_.Release();
}
