// PanelRedraw: how the window draws the document on its panel.
//
// One redraw (Redraw) picks the method the "Other" page selects: "Image
// based" draws one iteration step (render/SceneRedraw.h: the linear style
// only; the other styles leave the panel as it was), "Random walk" hands
// over to the walk's view. Either first counts the redraw for "Fps:", on a
// monotonic clock (FrameRate.h). The redraw sequence (Sequence) is what
// every handler that shows a change ends with: the model marked changed
// when asked, one presented picture, then the window's own follow-ups.
//
// The refill commands ("Refill", "Seed circle", the hidden "Clear")
// replace the picture and the iteration texture, with the outlines drawn
// over the new picture as a redraw draws them. A still picture is the
// image-based iteration run from white until no step is a pixel wide.
//
// Every drawing takes its settings from Settings(): the seed-circle size,
// "Show condensation set", "Collage", the display style and the picture's
// size. The image-based scene (display list 1) lives here; ReleaseGL frees
// it with the iteration texture and the walk's picture.
#pragma once

#include "render/ImageRenderer.h"
#include "render/Refill.h"
#include "render/RenderSettings.h"
#include "app/FrameRate.h"
#include "app/StillPicture.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class SetupDocument;
class TGLPanel;

class PanelRedraw {
public:
    struct Widgets {
        TGLPanel* panel = nullptr;
        QRadioButton* imageBased = nullptr; // "rbmetib"
        QRadioButton* randomWalk = nullptr; // "rbmetrw"
        QSpinBox* seedSize = nullptr;       // "udrseed"
        QCheckBox* collage = nullptr;       // "cbCollage"
        QLabel* frameRate = nullptr;        // "labfps"
    };
    // What the redraw needs of the window.
    struct Window {
        std::function<void()> drawWalk;       // the walk method's redraw (context current)
        std::function<void()> afterRedraw;    // after each redraw sequence (frame numbers, history)
        std::function<bool()> animationRuns;  // the animation timer draws on its own
        std::function<std::uint32_t()> randomState; // the program's generator's state now
        std::function<void()> pictureStands;        // a timer redraw skipped: the picture stands
        std::function<std::uint64_t()> walkInputs;  // the walk's points, white and look, as one number
    };
    // REQUIRES: the document and the widgets outlive this object.
    PanelRedraw(SetupDocument& document, Widgets widgets, Window window);

    // One redraw of the chosen method; the caller makes the context current
    // and presents (the panel's OnRedraw).
    void Redraw();
    // The image-based method's redraw, counted for "Fps:".
    void DrawImageBased();
    // The walk method's redraw, counted for "Fps:".
    void DrawWalk();
    // Marks the model changed when asked, then one presented picture
    // (MakeCurrent, Redraw, Swap) and the window's follow-ups.
    void Sequence(bool markChanged);
    // The animation timer's redraw: Sequence(false), skipped while the
    // picture is still (StillPicture.h).
    void TimerSequence();
    // The timer's redraws change nothing now: the timer may rest.
    bool Still();
    // Something outside the redraws changed: the timer's next redraw draws.
    void Wake() { still_.Wake(); }
    // A redraw turns the frames: the rotation animation runs, and the
    // method draws the image-based step, which turns them.
    bool TurnsFrames() const;
    // A set-up replaced outside the animation: unless the animation timer
    // draws it, the picture starts from white and is drawn to the end.
    void DrawStill();
    // The picture and the iteration texture replaced, the outlines on top,
    // presented. Nothing happens before the context exists.
    void Refill(RefillKind kind);
    // The display style changed: the projection of the document's style
    // (Julia for "Julia set", the unit square for the others; none
    // selected leaves it), then the redraw sequence.
    void FollowStyle();

    RenderSettings Settings() const;
    ImageRenderer& Renderer() { return renderer_; }
    // The monotonic clock of the frame rate, which the animation reads too.
    std::int64_t NowNs() const { return clock_.nsecsElapsed(); }
    // A new frame-rate measurement from now (a new context, a new set).
    void RestartFrameRate();
    // The GL objects of the image-based scene, the iteration texture and
    // the walk's picture. REQUIRES: the context current.
    void ReleaseGL();

private:
    void CountFrame();
    void Draw(bool markChanged);
    std::uint64_t TimerInputs() const;
    std::uint64_t PictureHash() const;

    SetupDocument& document_;
    Widgets widgets_;
    Window window_;
    ImageRenderer renderer_; // display list 1, the cached scene of the image-based step
    QElapsedTimer clock_;
    FrameRateCounter fps_;
    StillPicture still_;
    // Whatever control the user changes, a resting animation draws it next;
    // gone with this object.
    std::unique_ptr<InputWakes> inputWakes_;
};
