/*
 * Drives timed redraws from one QTimer. Connect must come before ticking, stepping or following
 * "Animate", which use the widgets and callbacks it stores. A timeout goes through runTick to
 * Tick, which redraws first and then picks the interval to the next timeout.
 */
#include "app/AnimationLoop.h"

#include "app/RedrawTick.h"

#include <QCheckBox>
#include <QTimer>

AnimationLoop::AnimationLoop(QObject* parent) : QObject(parent), timer_(new QTimer(parent))
{
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1);
    timer_->setTimerType(Qt::PreciseTimer);
}

void AnimationLoop::Connect(Parts parts)
{
    parts_ = std::move(parts);
    connect(timer_, &QTimer::timeout, this, [this] { parts_.runTick([this] { Tick(); }); });
}

bool AnimationLoop::Running() const
{
    return timer_->isActive();
}

void AnimationLoop::Tick()
{
    RedrawTick::Run(parts_.timerRedraw ? parts_.timerRedraw : parts_.redraw, parts_.nowNs);
    const int interval = parts_.still && parts_.still() ? kRestingMs : 1;
    // Setting the interval of a running QTimer restarts it, so it is set only on a change.
    if (timer_->interval() != interval)
        timer_->setInterval(interval);
}

void AnimationLoop::Step()
{
    parts_.restartWalk();
    for (int i = 0; i < 3; ++i)
        parts_.redraw();
}

void AnimationLoop::FollowAnimate()
{
    if (parts_.animate->isChecked() && !heldForPlayback_)
        timer_->start();
    else
        timer_->stop();
}

void AnimationLoop::HoldForMenu()
{
    timer_->stop();
}

void AnimationLoop::Resume()
{
    if (parts_.animate->isChecked() && !parts_.collage->isChecked() && !heldForPlayback_)
        timer_->start();
    else
        timer_->stop();
}

void AnimationLoop::SetHeldForPlayback(bool held)
{
    heldForPlayback_ = held;
    // Resume serves both directions: with the flag set its condition fails and the timer stops.
    Resume();
}
