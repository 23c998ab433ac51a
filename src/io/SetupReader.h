// Reads the bytes of a set-up file into a Setup (see docs/SETUP_FORMAT.md).
//
// All or nothing: the whole file is read and checked before the result is
// handed out, so a caller that applies only a successful result never leaves
// the program half-changed. A refused file gives a SetupError saying what is
// wrong and on which line:
//   - the first line is not exactly "frames" (LF-only files included);
//   - the frame count is below 1 or above kMaxFrames;
//   - a frame block does not begin with "beginframe" or end with "endframe",
//     or the file ends before the announced blocks;
//   - after the seed part, a walk look keyword whose value is out of range
//     (other lines there are ignored);
//   - "Invalid numeric input": a token where a number belongs that is not one,
//     a real that is not finite ("nan", "inf", 1e400), an integer outside
//     32 bits, or a token longer than 64 (real) or 32 (integer) characters.
// Keyword lines other than "frames", "beginframe" and "endframe" may hold any
// text. A file that ends in the settings section is no error: missing lines
// read as empty, missing numbers as 0, and a file that ends right after the
// "rotate" or the "equiprob" value leaves the later parts absent.
#pragma once

#include "io/Setup.h"
#include "io/SetupError.h"
#include "io/SetupScanner.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string_view>

struct SetupReadResult {
    std::optional<Setup> setup;      // the whole file, when it was taken
    std::optional<SetupError> error; // why not, otherwise

    explicit operator bool() const { return setup.has_value(); }
};

// A stream longer than this is refused unread: no set-up file comes near it
// (1001 frames take about half a megabyte).
constexpr std::size_t kMaxSetupFileBytes = 64u << 20;

// Reads one frame block at the cursor. `index` (0-based) and `count` only
// name the block in messages. Throws SetupError.
SetupFrame ReadFrame(SetupScanner& in, int index, int count);

SetupReadResult ReadSetup(std::string_view bytes);

// Reads the stream to its end (at most kMaxSetupFileBytes), then as above. A
// stream that fails while reading gives an error of line 0.
SetupReadResult ReadSetup(std::istream& in);
