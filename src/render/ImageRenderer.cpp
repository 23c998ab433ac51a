#include "render/ImageRenderer.h"

#include "model/WeightSplit.h"
#include "render/GL.h"
#include "render/Overlays.h"
#include "render/PictureTexture.h"
#include "render/SourceImage.h"

namespace {

// Maps drawn between two looks at a stop: few enough that at 16384 x 16384
// the stop is seen within a second, many enough that small pictures hardly
// pay for the glFinish.
constexpr int kMapsBetweenStopLooks = 16;

bool SomeMapNeedsSeveralDraws(const Model& model)
{
    for (int i = 1; i < model.nframes; ++i)
        if (GatherCopies(model.frames[i].w).draws > 1)
            return true;
    return false;
}

void DrawCopy(const TFrame& f, bool onePass)
{
    if (onePass)
        DrawCopyInOnePass(f.map, f.w);
    else
        DrawWeightedCopy(f.map, f.w);
}

bool IsWhole(const std::vector<PixelBox>& boxes, int size)
{
    return boxes.size() == 1 && boxes[0].x == 0 && boxes[0].y == 0 && boxes[0].width == size &&
           boxes[0].height == size;
}

std::vector<Matrix> Maps(const Model& model)
{
    std::vector<Matrix> maps;
    for (int i = 1; i < model.nframes; ++i)
        maps.push_back(model.frames[i].map);
    return maps;
}

} // namespace

// One pass: with the clear, the result is the condensation set (if shown)
// plus, for every map, its weight times the previous picture carried through
// the map. The blend (ONE, DST_ALPHA) adds because the buffer has no alpha.
// The shader is bound only where a map needs it, so a set whose weights are at
// most 1 is drawn with the fixed-function draws alone. With boxes each copy is
// drawn once inside each of its scissor boxes (they do not overlap, so every
// pixel still gets each copy at most once, in the same order).
void ImageRenderer::RecordPass(Model& model, const RenderSettings& settings, const CopyBoxes* boxes, bool immediate)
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
    if (onePass)
        glUseProgram(onePass_.program());
    if (boxes) {
        glPushAttrib(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    const bool looks = immediate && stopRequested;
    for (int i = 1; i < model.nframes; ++i) {
        if (looks && i % kMapsBetweenStopLooks == 0) {
            glFinish(); // the maps drawn so far, not merely queued
            if (stopRequested()) {
                stepStopped_ = true;
                break;
            }
        }
        const TFrame& f = model.frames[i];
        if (!boxes) {
            DrawCopy(f, onePass);
            continue;
        }
        for (const PixelBox& box : (*boxes)[i - 1]) {
            glScissor(box.x, box.y, box.width, box.height);
            DrawCopy(f, onePass);
        }
    }
    if (boxes)
        glPopAttrib();
    if (onePass)
        glUseProgram(0);
    // With no maps nothing was drawn from the texture: keep it. A stopped
    // step's picture is of no use, and copying a large one takes a while.
    if (model.nframes >= 2 && !stepStopped_)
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
    PrepareShader(model, settings);
    glNewList(kSceneList, GL_COMPILE);
    DrawScene(model, settings, nullptr);
    glEndList();
}

void ImageRenderer::StepClipped(Model& model, const RenderSettings& settings, LitRegion& lit)
{
    if (settings.collage && ensureSourcePicture)
        ensureSourcePicture();
    if (model.rotanim)
        RotateStep(model);
    if (lit.size() != settings.size)
        lit = LitRegion(settings.size);
    // Only the copies of the previous picture are clipped; anything else
    // drawn into the picture may light any pixel.
    const bool clip = !settings.collage && !settings.showCondensation && !RenderSettings::seedPerRedraw &&
                      RenderSettings::passesPerRedraw == 1;
    CopyBoxes boxes;
    bool someClipped = false;
    for (int i = 1; clip && i < model.nframes; ++i) {
        boxes.push_back(lit.CopyBoxes(model.frames[i].map));
        someClipped = someClipped || !IsWhole(boxes.back(), settings.size);
    }
    if (someClipped || stopRequested) {
        PrepareShader(model, settings);
        DrawScene(model, settings, someClipped ? &boxes : nullptr, true);
    } else {
        // Nothing to leave out: the cached scene draws it fastest.
        if (model.changed) {
            BuildScene(model, settings);
            model.changed = false;
        }
        glCallList(kSceneList);
    }
    if (clip)
        lit.Step(Maps(model));
    else
        lit.LightAll();
}

// The shader is compiled outside the list (compiling is not recorded).
void ImageRenderer::PrepareShader(Model& model, const RenderSettings& settings)
{
    if (!settings.collage && !drawCopiesOneByOne) {
        ComputeWeights(model);
        if (SomeMapNeedsSeveralDraws(model))
            onePass_.Prepare();
    }
}

void ImageRenderer::DrawScene(Model& model, const RenderSettings& settings, const CopyBoxes* boxes, bool immediate)
{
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
            RecordPass(model, settings, boxes, immediate);
    } else {
        RecordCollage(model);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (model.showframes)
        DrawFrameOutlines(model, settings.PixelScale());
}

void ImageRenderer::Release()
{
    glDeleteLists(kSceneList, 1);
    onePass_.Release();
}
