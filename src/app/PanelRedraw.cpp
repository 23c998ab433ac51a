#include "app/PanelRedraw.h"

#include "GLPanel/GLPanel.h"
#include "document/SetupDocument.h"
#include "model/Model.h"
#include "render/GrabPicture.h"
#include "render/Overlays.h"
#include "render/PictureTexture.h"
#include "render/Projection.h"
#include "render/SceneRedraw.h"
#include "render/WalkPicture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <string_view>
#include <utility>

namespace {

// Redraws that finish a still picture of the image-based method from white:
// each halves the distance to the attractor at the least, so this many
// leave no step a pixel wide at the program's sizes.
constexpr int kStillRedraws = 24;

} // namespace

PanelRedraw::PanelRedraw(SetupDocument& document, Widgets widgets, Window window)
    : document_(document), widgets_(widgets), window_(std::move(window)),
      inputWakes_(std::make_unique<InputWakes>(nullptr, [this] { still_.Wake(); }))
{
    clock_.start();
    RestartFrameRate();
}

void PanelRedraw::Redraw()
{
    if (widgets_.imageBased->isChecked()) {
        // Only the linear style has an image-based picture; the others leave the panel undrawn.
        if (ImageBasedDraws(document_.controls().fractstyle))
            DrawImageBased();
    } else if (widgets_.randomWalk->isChecked()) {
        DrawWalk();
    }
}

void PanelRedraw::DrawImageBased()
{
    CountFrame();
    Model& model = document_.model();
    model.eqweights = document_.controls().equiprob;
    SceneRedraw step;
    step.renderer = &renderer_;
    RedrawScene(model, Settings(), step);
}

void PanelRedraw::DrawWalk()
{
    CountFrame();
    window_.drawWalk();
}

void PanelRedraw::Sequence(bool markChanged)
{
    still_.Wake();
    Draw(markChanged);
}

void PanelRedraw::Draw(bool markChanged)
{
    if (markChanged)
        MarkChanged(document_.model());
    widgets_.panel->Redraw(); // MakeCurrent, OnRedraw (Redraw), Swap
    window_.afterRedraw();
}

void PanelRedraw::TimerSequence()
{
    if (still_.Still(TimerInputs())) {
        if (window_.pictureStands)
            window_.pictureStands();
        return;
    }
    const std::uint32_t randomBefore = window_.randomState();
    Draw(false);
    // A redraw that drew random numbers or turned the frames changes the
    // picture by itself: the next one would too.
    const bool changesItself = window_.randomState() != randomBefore || TurnsFrames();
    still_.Drawn(TimerInputs(), changesItself, [this] { return PictureHash(); });
}

bool PanelRedraw::TurnsFrames() const
{
    return RotationTurnsFrames(document_.model()) && widgets_.imageBased->isChecked() &&
           ImageBasedDraws(document_.controls().fractstyle);
}

bool PanelRedraw::Still()
{
    return still_.Still(TimerInputs());
}

std::uint64_t PanelRedraw::TimerInputs() const
{
    // What a timer redraw draws from besides the picture itself; the
    // frames change only through handlers that redraw (and wake) at once.
    const RenderSettings s = Settings();
    const Model& model = document_.model();
    std::uint64_t key = std::uint64_t(s.seedSize);
    key = key * 31 + std::uint64_t(s.style);
    key = key * 31 + std::uint64_t(s.size);
    key = key * 4 + (s.showCondensation ? 1 : 0) + (s.collage ? 2 : 0);
    key = key * 4 + (widgets_.imageBased->isChecked() ? 1 : 0) + (widgets_.randomWalk->isChecked() ? 2 : 0);
    key = key * 2 + (model.changed ? 1 : 0);
    key = key * 2 + (TurnsFrames() ? 1 : 0); // "Rotate animation" ticked: it turns at every redraw
    if (window_.walkInputs)
        key = key * 1000003 + window_.walkInputs();
    return key;
}

std::uint64_t PanelRedraw::PictureHash() const
{
    widgets_.panel->MakeCurrent();
    const std::vector<unsigned char> rgb = GrabPicture(widgets_.panel->PictureSize());
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(rgb.data()), rgb.size()));
}

void PanelRedraw::DrawStill()
{
    if (window_.animationRuns())
        return; // the animation draws it
    // The walk draws its whole picture in one redraw.
    Refill(RefillKind::Refill);
    const int redraws = widgets_.imageBased->isChecked() ? kStillRedraws : 1;
    for (int i = 0; i < redraws; ++i)
        Sequence(false);
}

void PanelRedraw::Refill(RefillKind kind)
{
    if (!widgets_.panel->HasContext())
        return;
    // One picture buffer, not a front and a back buffer: drawing once leaves
    // the new picture in the buffer that is shown and in the texture.
    still_.Wake();
    widgets_.panel->MakeCurrent();
    const RenderSettings settings = Settings();
    const Model& model = document_.model();
    RefillPicture(kind, model, settings);
    // The outlines over the new picture, as every redraw draws them after
    // its step: the texture already holds the plain picture, so the next
    // step iterates from it, not from the outlines.
    if (model.showframes)
        DrawFrameOutlines(model, settings.PixelScale());
    widgets_.panel->Swap();
}

void PanelRedraw::FollowStyle()
{
    // Before the context exists there is no projection to set; the start-up
    // state gives the unit square, and the default set selects style 0.
    if (widgets_.panel->HasContext()) {
        widgets_.panel->MakeCurrent();
        StyleProjection(document_.controls().fractstyle);
    }
    Sequence(true);
}

RenderSettings PanelRedraw::Settings() const
{
    RenderSettings settings;
    settings.seedSize = widgets_.seedSize->value();
    settings.showCondensation = document_.controls().keepseed;
    settings.collage = widgets_.collage->isChecked();
    settings.style = document_.controls().fractstyle;
    settings.size = widgets_.panel->PictureSize();
    return settings;
}

void PanelRedraw::RestartFrameRate()
{
    fps_.Restart(clock_.nsecsElapsed());
}

void PanelRedraw::CountFrame()
{
    if (const auto rate = fps_.Count(clock_.nsecsElapsed()))
        widgets_.frameRate->setText(FpsText(*rate));
}

void PanelRedraw::ReleaseGL()
{
    // Display list 1 (the image-based scene) and the iteration texture's
    // picture, then the walk's list 33, while the context is still current.
    renderer_.Release();
    ReleasePictureTexture();
    ReleaseWalkPicture();
}
