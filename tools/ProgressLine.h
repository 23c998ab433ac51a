// The progress of a long run of ifs-render on stderr: "step 120 of 5000,
// about 3 min left" rewritten in place about four times a second while
// stderr is a terminal (a log file or a pipe gets no carriage returns), and
// erased at the end so nothing stays behind on the terminal.
//
// Whatever stderr is, a run estimated at over an hour after its first unit
// says so once, in its own line, with how to stop it, so that nobody waits
// days for a picture without a word (unless the user asked for quiet).
#pragma once

#include <chrono>

class ProgressLine {
public:
    // `unit`: what is counted ("step", "frame"); `shown`: stderr is a
    // terminal and the user did not ask for quiet; `quiet`: not even the
    // long-run note.
    ProgressLine(const char* unit, long long total, bool shown, bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` units of the total are done. Cheap when nothing is due.
    void Show(long long done);

    // True when Show(done) would print now: lets a caller make the timing
    // honest first (glFinish) only when it matters.
    bool Due(long long done) const;

private:
    using Clock = std::chrono::steady_clock;
    double Seconds() const;

    const char* unit_;
    long long total_;
    bool shown_;
    bool quiet_;
    bool warned_ = false;
    bool written_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
};

// "45 s", "12 min", "3.2 hours", "2.5 days".
const char* DurationText(double seconds, char* buffer, int size);
