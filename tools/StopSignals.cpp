#include "tools/StopSignals.h"

#include <csignal>

namespace {

// Written by the signal handler: lock-free atomics are safe to store there.
std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal)
{
    stopSignal.store(signal, std::memory_order_relaxed);
    stopRequested.store(true, std::memory_order_relaxed);
}

} // namespace

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the next signal of the kind takes its default action, so
    // a run that is slow to reach a check can still be ended at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<bool>& StopFlag()
{
    return stopRequested;
}

int StopSignal()
{
    return stopSignal.load(std::memory_order_relaxed);
}

int StopExitCode()
{
    return 128 + StopSignal();
}

QString StopMessage()
{
    return StopMessage(StopSignal());
}

QString StopMessage(int signal)
{
    const QString by = signal == SIGINT ? QStringLiteral("interrupted (Ctrl+C)") : QStringLiteral("stopped by SIGTERM");
    return by + QStringLiteral(": no file was written");
}
