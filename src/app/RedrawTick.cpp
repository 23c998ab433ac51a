#include "app/RedrawTick.h"

int RedrawTick::Run(const std::function<void()>& redraw, const std::function<std::int64_t()>& nowNs,
                    std::int64_t budgetNs)
{
    const std::int64_t start = nowNs();
    std::int64_t before = start;
    int done = 0;
    while (true) {
        redraw();
        ++done;
        const std::int64_t after = nowNs();
        // The next redraw is expected to take as long as the last one.
        if (done == kMostRedraws || (after - start) + (after - before) > budgetNs)
            return done;
        before = after;
    }
}
