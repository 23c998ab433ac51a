// The animation file (see docs/ANIMATION_FORMAT.md): a header line, the
// timeline's settings, then every key as its time and a whole set-up in the
// set-up file format, read and written by the set-up reader and writer
// (io/SetupReader.h, io/SetupWriter.h). Standard library only, so it can
// be fuzzed.
//
// Lines are the set-up file's: they end in CR LF, a line is everything up to
// the next CR (an LF directly after it belongs to the line end), and line
// numbers count CRs from 1.
//
// All or nothing: the whole file is read and checked before the result is
// handed out. A refused file gives a SetupError with the reason and the line
// of the file where the fault is (for a fault inside a key's set-up, the set-
// up reader's reason after "Key N: ", at the line of the whole file):
//   - an empty file, or a first line that is not "ifs-animation";
//   - a setting line that is unknown, given twice, or whose value is not one
//     of its words or numbers (fps 1 .. 120, length >= 0);
//   - a key whose time is not a number, is negative, or is not after the
//     key before it; a key without its "endkey" line; a set-up the set-up
//     reader refuses; keys with different numbers of frames; no key at all;
//   - a length before the last key (or, in a cycle, not after it).
#pragma once

#include "animation/KeyedAnimation.h"
#include "io/SetupError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct AnimationReadResult {
    std::optional<KeyedAnimation> animation; // the whole file, when it was taken
    std::optional<SetupError> error;         // why not, otherwise

    explicit operator bool() const { return animation.has_value(); }
};

// The first line of every animation file.
constexpr std::string_view kAnimationFileTag = "ifs-animation";

// Files longer than this are refused unread: 256 MiB holds hundreds of
// keys of the largest set-ups.
constexpr std::size_t kMaxAnimationFileBytes = 256u << 20;

// Whether `bytes`, the start of a file, begin with the animation file's first
// line (a set-up file begins with "frames", so the two never mix up).
bool IsAnimationText(std::string_view bytes);

AnimationReadResult ReadAnimation(std::string_view bytes);

// The file's bytes. Does not check that a reader can take them back: call
// ValidateAnimation first and do not save an animation it refuses.
std::string WriteAnimation(const KeyedAnimation& animation);

// Nothing when the animation can be saved and read back; otherwise why not
// (KeysProblem, TimelineProblem, or a key's set-up ValidateSetup refuses),
// with line 0.
std::optional<SetupError> ValidateAnimation(const KeyedAnimation& animation);
