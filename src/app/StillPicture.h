// StillPicture: tells when the animation timer's redraws have stopped
// changing the picture, so that the timer can rest instead of keeping a core
// busy drawing the same picture a thousand times a second.
//
// The image-based step is a fixed function of the picture and the set, and a
// walk that is already presented (or stopped) draws the same picture again:
// once two looks at the picture, kCheckEvery timer redraws apart, find the
// same bytes, with the same inputs and no random draw in between, further
// timer redraws would change nothing. A redraw that draws from the program's
// random sequence (a walk in the foreground) never counts as still, so
// resting never changes the sequence later walks draw from.
//
// Anything else that draws or changes what is drawn (a handler's redraw, a
// refill, an undo, a new picture size) calls Wake(); as safety nets the
// inputs the timer's redraw depends on (the settings, the method, the
// walk's points and white, the model's change mark) are compared at every
// tick, and every key, click or wheel turn in the program wakes it too
// (InputWakes), so no control's change waits for a redraw that rests. The
// rotation animation changes the set at every redraw: it is never still.
#pragma once

#include "model/Model.h"

#include <QObject>

#include <cstdint>
#include <functional>

// True when a redraw's rotation step turns a frame: the rotation animation
// is on and some frame in use has a speed of its own.
bool RotationTurnsFrames(const Model& model);

class StillPicture {
public:
    static constexpr int kCheckEvery = 8;

    // True while the timer's redraws would draw the same picture: the timer
    // may skip them. `inputs` fingerprints what the redraw depends on now.
    bool Still(std::uint64_t inputs);
    // After a timer redraw that drew from `inputs`; `changesItself`: it
    // took numbers from the program's sequence or turned the frames.
    // `pictureHash` reads the picture (called every kCheckEvery-th redraw,
    // the context current).
    void Drawn(std::uint64_t inputs, bool changesItself, const std::function<std::uint64_t()>& pictureHash);
    // Something else drew or changed what is drawn.
    void Wake();

private:
    std::uint64_t inputs_ = 0;
    std::uint64_t hash_ = 0;
    bool hasHash_ = false;
    int sinceCheck_ = 0;
    bool still_ = false;
};

// Calls `wake` at every key press, mouse button press or release and wheel
// turn anywhere in the program: whatever control the user changes, the
// animation's next redraw draws it.
class InputWakes : public QObject {
public:
    InputWakes(QObject* parent, std::function<void()> wake);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> wake_;
};
