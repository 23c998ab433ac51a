// Modal dialogs run their own event loop, in which the animation timer would
// go on redrawing behind them. A TimerPause stops the timer for its scope and
// puts it back as it was when the scope ends, whichever way the command ends
// (an exception included).
#pragma once

#include <QTimer>

class TimerPause {
public:
    explicit TimerPause(QTimer* timer) : timer_(timer), wasOn_(timer->isActive()) { timer_->stop(); }
    ~TimerPause()
    {
        if (wasOn_)
            timer_->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QTimer* timer_;
    bool wasOn_;
};
