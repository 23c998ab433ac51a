// Keeps ifs-fit's promise to stop within a second, whatever a generation of
// the search costs.
//
// The fitter (fit/FrameFit.h) looks at the clock and at a stop only between
// generations, and a generation over many maps is long: CMA-ES keeps a
// covariance of (6 · maps)^2 entries, so at 1000 maps one generation takes
// minutes. The watchdog is a thread beside the fit. When a stop (SIGINT,
// SIGTERM) has been asked for and the fit has not ended within a second of
// it, it prints the stop's line and ends the process, writing nothing; when
// the time budget has passed by a second, it writes the best set the fit
// last reported (through the same guarded save) and ends the process with
// the run's status. Whatever happens first, the fit's own end or the
// watchdog, is the only one to write (Claim).
#pragma once

#include "fit/FrameFit.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class FitWatchdog {
public:
    // `seconds`: the time budget (0 or less: none); `finish(best)` writes
    // `best` as the fit's result and returns the process's exit status.
    FitWatchdog(double seconds, std::function<int(const FitProgress& best)> finish);
    // Stops watching; REQUIRES: the caller has claimed the end or the fit returned.
    ~FitWatchdog();
    FitWatchdog(const FitWatchdog&) = delete;
    FitWatchdog& operator=(const FitWatchdog&) = delete;

    // From the fit's progress callback: the best set so far.
    void Report(const FitProgress& progress);

    // The fit returned: the caller writes its result. Blocks for good when
    // the watchdog has already begun to end the process.
    void Claim();

private:
    void Watch();

    const double seconds_;
    const std::function<int(const FitProgress&)> finish_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable wake_;
    FitProgress best_;
    bool reported_ = false;
    bool claimed_ = false;
    std::thread thread_;
};
