// Ctrl+C (SIGINT) and SIGTERM end a run of ifs-render without leaving a
// file behind. The handler only raises a flag; the drawing loops look at it
// between image steps, animation frames and chunks of a walk, and the run
// then discards what it staged (OutputBatch) and exits with 128 + the
// signal's number (130, 143) after one line on stderr. The handler is
// installed for one signal only: a second Ctrl+C ends the process at once,
// which still leaves every target file as it was.
#pragma once

#include <QString>

#include <atomic>

void CatchStopSignals();

// The flag the handler raises: a walk's cancel pointer can be this.
const std::atomic<bool>& StopFlag();

inline bool StopRequested()
{
    return StopFlag().load(std::memory_order_relaxed);
}

// The signal that asked the run to stop, or 0.
int StopSignal();

// The exit status for a stopped run: 128 + StopSignal().
int StopExitCode();

// The line that says so ("interrupted (Ctrl+C): no file was written"), for
// this process's signal or for `signal`.
QString StopMessage();
QString StopMessage(int signal);
