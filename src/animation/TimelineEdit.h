// Editing a keyframed animation as the timeline dock does: setting a key
// (adding one, or replacing the key already at that time), moving a key to
// another time, deleting one, finding the key at a time. Standard library
// only, so every rule is tested without a window.
//
// Each edit takes the animation as it is and returns the animation after
// it, or the reason it is refused in one sentence for the user; a refused
// edit changes nothing. Keys are named "key 1", "key 2", ... in time order,
// as the dock lists them.
//
// Times are seconds on a grid of kKeyTimeStep (the dock's millisecond
// field): a time is rounded to it, and two keys within half a step of each
// other are at the same time. An explicit timeline length that a moved or
// added key would pass is dropped, so the timeline falls back to its
// default length rather than refusing the edit.
#pragma once

#include "animation/KeyedAnimation.h"

#include <optional>
#include <string>
#include <variant>

constexpr double kKeyTimeStep = 0.001;
// The latest time a key may stand at (a day): the dock's field and a
// sensible animation both end long before it.
constexpr double kMaxKeyTime = 86400.0;

// The animation after an edit, or why the edit is refused.
using TimelineEdit = std::variant<KeyedAnimation, std::string>;

// `seconds` on the key grid.
double KeyTime(double seconds);

// The index of the key at `time` (within half a grid step), if any.
std::optional<int> KeyAt(const KeyedAnimation& animation, double time);

// `setup` as the key at `time`: replaces the key there, or adds one in time
// order. Refused when the time is not a number in 0 .. kMaxKeyTime, or when
// the set-up's number of frames differs from the other keys' (frames are
// matched by position; the message names both keys).
TimelineEdit SetKey(const KeyedAnimation& animation, double time, Setup setup);

// Key `index` moved to `time`, the keys kept in time order. Refused when the
// time is out of range or another key stands there already.
// REQUIRES: 0 <= index < keys.size().
TimelineEdit MoveKey(const KeyedAnimation& animation, int index, double time);

// Key `index` deleted (the last key too: the timeline is then empty).
// REQUIRES: 0 <= index < keys.size().
KeyedAnimation DeleteKey(const KeyedAnimation& animation, int index);

// "key N" for index N - 1.
std::string KeyName(int index);
