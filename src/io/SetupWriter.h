// Writes a Setup as the bytes of a set-up file (see docs/SETUP_FORMAT.md):
// CR LF line ends, reals in the fixed 23-character form, each number on a
// line of several followed by one blank.
//
// The writer always succeeds; it writes the optional parts that are present
// (all of them for a set-up made by MakeSetup). It does not check that a
// reader can take the result back: call ValidateSetup first, and do not save
// a set-up it refuses.
#pragma once

#include "io/Setup.h"
#include "io/SetupError.h"

#include <optional>
#include <string>

// Appends one frame block ("beginframe" … "endframe", seven lines) to `out`.
void WriteFrame(std::string& out, const SetupFrame& frame);

// The whole file.
std::string WriteSetup(const Setup& setup);

// Nothing when the set-up can be saved and read back; otherwise why not: a
// frame count outside 1 .. kMaxFrames, or a number that is not finite
// (every finite one is written as a text the reader takes back). The error
// has line 0.
std::optional<SetupError> ValidateSetup(const Setup& setup);
