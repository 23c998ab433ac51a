// The walk of ifs-render, with a progress line on stderr for long walks.
//
// With `progress` the walk runs on a worker thread while this thread
// rewrites one line on stderr ("\r" and an erase) about four times a second,
// and erases it when the walk is done, so nothing stays behind on the
// terminal. The caller decides whether stderr is a terminal and the user
// did not ask for quiet (StderrIsTerminal()).
#pragma once

#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"

#include <atomic>

bool StderrIsTerminal();

// walk.Run(model, gen, npoints), reporting progress when asked. Returns N,
// or 0 when `cancel` (when given) was raised and the walk stopped early.
long long WalkWithProgress(RandomWalk& walk, Model& model, Generator& gen, long long npoints, bool progress,
                           const std::atomic<bool>* cancel = nullptr);
