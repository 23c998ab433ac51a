// AnimationLoop: the animation timer "Timer1" and what starts, stops and
// holds it, in one place.
//
// The timer fires every millisecond while it runs; each tick makes up to
// three redraws within a frame budget (RedrawTick.h). It runs exactly when
// "Animate" is ticked and "Collage" is not, except while something holds it:
//   - a menu is open (its commands open modal dialogs, whose event loops
//     would keep the animation running behind them): HoldForMenu() when it
//     drops down, Resume() when it closes;
//   - the timeline plays (SetHeldForPlayback): it redraws itself, and the
//     timer stays off until playback ends, whatever "Animate" does;
//   - a command's dialog or a message box is open: Pause() returns a token
//     that stops the timer for its scope and puts it back as it was,
//     whichever way the command ends.
// "Step" is three redraws at once, whatever the timer does; a walk on the
// worker starts again with it.
//
// While the picture is still (StillPicture.h) the timer rests: it ticks
// every kRestingMs instead of every millisecond, and its redraws are
// skipped, until something changes.
//
// A tick that fails would fail again a millisecond later: the loop unticks
// "Animate" before the failure is reported.
#pragma once

#include "app/TimerPause.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QCheckBox;
class QTimer;

class AnimationLoop : public QObject {
    Q_OBJECT
public:
    static constexpr int kRestingMs = 20;

    // The timer exists from here on (commands built before the controls
    // take it); Connect() joins it to the controls.
    explicit AnimationLoop(QObject* parent);

    struct Parts {
        QCheckBox* animate = nullptr; // "Animate"
        QCheckBox* collage = nullptr; // "Collage": holds the animation while ticked
        std::function<void()> redraw;                // one redraw of the panel
        std::function<void()> timerRedraw;           // the timer's redraw, skipped while still
        std::function<bool()> still;                 // the timer's redraws change nothing now
        std::function<std::int64_t()> nowNs;         // a monotonic clock
        std::function<void()> restartWalk;           // drops a walk on the worker
        // Runs a tick; a failure it reports after the loop stopped.
        std::function<void(const std::function<void()>&)> runTick;
    };
    void Connect(Parts parts);

    QTimer* Timer() const { return timer_; }
    bool Running() const;

    void Tick();           // up to three redraws within the frame budget
    void Step();           // "Step": the three redraws of a step, however long
    void FollowAnimate();  // on exactly when "Animate" is ticked
    void HoldForMenu();    // a menu dropped down: off, "Animate" keeps its state
    void Resume();         // a menu closed, "Collage" changed: on when animating without the collage
    // While held, the timer stays off; released, it follows "Animate" again.
    void SetHeldForPlayback(bool held);
    // Holds the timer for the token's scope.
    [[nodiscard]] TimerPause Pause() const { return TimerPause(timer_); }

private:
    QTimer* timer_;
    Parts parts_;
    bool heldForPlayback_ = false;
};
