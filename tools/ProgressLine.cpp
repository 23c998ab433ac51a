/*
 * Estimates the time left from the average pace so far and writes it to stderr. Show() asks Due(),
 * then may print the long-run note, the progress line or both. `written_` marks a line still
 * standing on the terminal, to be erased later.
 */
#include "tools/ProgressLine.h"

#include <cstdio>

namespace {

constexpr double kLongRunSeconds = 3600.0;
constexpr auto kInterval = std::chrono::milliseconds(250);

} // namespace

const char* DurationText(double seconds, char* buffer, int size)
{
    // 89 s stays "89 s", while 100 s gives "2 min".
    if (seconds < 90.0)
        std::snprintf(buffer, std::size_t(size), "%.0f s", seconds);
    else if (seconds < 5400.0)
        std::snprintf(buffer, std::size_t(size), "%.0f min", seconds / 60.0);
    else if (seconds < 2.0 * 86400.0)
        std::snprintf(buffer, std::size_t(size), "%.1f hours", seconds / 3600.0);
    else
        std::snprintf(buffer, std::size_t(size), "%.1f days", seconds / 86400.0);
    return buffer;
}

ProgressLine::ProgressLine(const char* unit, long long total, bool shown, bool quiet)
    : unit_(unit), total_(total < 1 ? 1 : total), shown_(shown && !quiet), quiet_(quiet)
{
}

ProgressLine::~ProgressLine()
{
    if (written_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

double ProgressLine::Seconds() const
{
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

bool ProgressLine::Due(long long done) const
{
    // The first finished unit is due at once, even with `shown_` false, because the long-run
    // estimate waits for it.
    if (!quiet_ && !warned_ && done >= 1)
        return true;
    return shown_ && Clock::now() - last_ >= kInterval;
}

void ProgressLine::Show(long long done)
{
    if (!Due(done))
        return;
    const double seconds = Seconds();
    // 10 of 100 units in 20 s leave 20 * 90 / 10 = 180 s; the test avoids dividing by zero.
    const double left = done > 0 ? seconds * double(total_ - done) / double(done) : 0.0;
    char text[32];
    if (!quiet_ && !warned_ && done >= 1) {
        // Set whatever the estimate says, so only the first measurement can raise the note.
        warned_ = true;
        if (seconds + left > kLongRunSeconds) {
            if (written_)
                std::fputs("\r\033[K", stderr);
            std::fprintf(stderr, "ifs-render: this run will take about %s; Ctrl+C stops it and leaves no file\n",
                         DurationText(seconds + left, text, int(sizeof text)));
            std::fflush(stderr);
            written_ = false;
        }
    }
    // Due() may have been true for the note alone, so terminal and interval are tested again.
    if (!shown_ || Clock::now() - last_ < kInterval)
        return;
    last_ = Clock::now();
    if (done > 0)
        std::fprintf(stderr, "\r\033[Kifs-render: %s %lld of %lld, about %s left", unit_, done, total_, DurationText(left, text, int(sizeof text)));
    else
        std::fprintf(stderr, "\r\033[Kifs-render: %s 0 of %lld", unit_, total_);
    std::fflush(stderr);
    written_ = true;
}
