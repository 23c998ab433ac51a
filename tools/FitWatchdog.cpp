#include "tools/FitWatchdog.h"

#include "tools/StopSignals.h"
#include "tools/WalkProgress.h"

#include <cstdio>
#include <cstdlib>

namespace {

// How long the fit may run past a stop or its budget before the watchdog
// ends it, and how often the watchdog looks.
constexpr auto kGrace = std::chrono::milliseconds(900);
constexpr auto kLook = std::chrono::milliseconds(50);

} // namespace

FitWatchdog::FitWatchdog(double seconds, std::function<int(const FitProgress&)> finish)
    : seconds_(seconds), finish_(std::move(finish)), thread_([this] { Watch(); })
{
}

FitWatchdog::~FitWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        claimed_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FitWatchdog::Report(const FitProgress& progress)
{
    std::lock_guard<std::mutex> lock(mutex_);
    best_ = progress;
    reported_ = true;
}

void FitWatchdog::Claim()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!claimed_) {
        claimed_ = true;
        return;
    }
    // The watchdog is writing and will end the process.
    wake_.wait(lock, [] { return false; });
}

void FitWatchdog::Watch()
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> stopSeen;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!claimed_) {
        wake_.wait_for(lock, kLook);
        if (claimed_)
            return;
        const Clock::time_point now = Clock::now();
        if (StopRequested() && !stopSeen)
            stopSeen = now;
        if (stopSeen && now - *stopSeen > kGrace) {
            claimed_ = true;
            // Over the progress line, where there is one.
            std::fprintf(stderr, "%sifs-fit: %s\n", StderrIsTerminal() ? "\r\033[K" : "", qUtf8Printable(StopMessage()));
            std::fflush(stderr);
            std::_Exit(StopExitCode());
        }
        const bool spent = seconds_ > 0.0 && now - start_ > std::chrono::duration<double>(seconds_) + kGrace;
        if (spent && reported_ && !stopSeen) {
            claimed_ = true;
            const FitProgress best = best_;
            lock.unlock();
            const int status = finish_(best);
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(status);
        }
    }
}
