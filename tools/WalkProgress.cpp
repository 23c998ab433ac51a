/*
 * Runs a walk directly, or on a worker thread while the caller polls two atomics: done for the
 * points walked, finished for the end.
 */
#include "tools/WalkProgress.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

bool StderrIsTerminal()
{
    return isatty(fileno(stderr)) == 1;
}

long long WalkWithProgress(RandomWalk& walk, Model& model, Generator& gen, long long npoints, bool progress,
                           const std::atomic<bool>* cancel)
{
    if (!progress)
        return walk.Run(model, gen, npoints, {cancel, nullptr});
    std::atomic<long long> done{0};
    std::atomic<bool> finished{false};
    long long n = 0;
    std::thread worker([&] {
        n = walk.Run(model, gen, npoints, {cancel, &done});
        finished = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // At least 1, so the division below stays defined when npoints is 0.
    const double total = static_cast<double>(npoints < 1 ? 1 : npoints);
    bool shown = false;
    while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // Checked again after the sleep, so a walk over within 250 ms shows no line.
        if (finished)
            break;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double part = static_cast<double>(done.load()) / total;
        // Guards the division by part: a quarter done after 10 s gives 10 * 0.75 / 0.25 = 30 s
        // left.
        if (part > 0.0)
            std::fprintf(stderr, "\r\033[Kifs-render: walking %lld points: %.0f%%, about %.0f s left", npoints,
                         100.0 * part, seconds * (1.0 - part) / part);
        else
            std::fprintf(stderr, "\r\033[Kifs-render: walking %lld points", npoints);
        std::fflush(stderr);
        shown = true;
    }
    // The worker writes n, a plain variable, so it is read only after the join.
    worker.join();
    if (shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    return n;
}
