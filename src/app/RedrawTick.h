// One tick of the animation timer: up to three redraws while they fit in a
// frame budget, and always at least one. Three redraws back to back were the
// classic tick; when one redraw is slow (a thousand maps, a long walk) three
// of them kept every click and key waiting behind them for seconds. Input
// and paint events are handled between ticks, so bounding a tick bounds the
// wait for them to about one redraw. The frame rate still counts redraws.
#pragma once

#include <cstdint>
#include <functional>

struct RedrawTick {
    static constexpr int kMostRedraws = 3;
    static constexpr std::int64_t kBudgetNs = 30'000'000; // 30 ms: a frame or two of a display

    // Calls redraw() once, then again while the time spent since the tick
    // began plus the last redraw's own time stays within budgetNs, up to
    // kMostRedraws in all. nowNs() is a monotonic clock in nanoseconds.
    // Returns how many redraws were made.
    static int Run(const std::function<void()>& redraw, const std::function<std::int64_t()>& nowNs,
                   std::int64_t budgetNs = kBudgetNs);
};
