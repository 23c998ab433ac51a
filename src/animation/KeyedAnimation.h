// A keyframed animation: whole set-ups ("keys") at times on a timeline, how
// the timeline loops, how the frames' centres travel between keys, and the
// frames a second the rotation animation and the players count in.
// Standard library only: the program, ifs-render and the animation file's
// reader share it, and it is tested without a window.
//
// Time is in seconds. The timeline runs from 0 to Length(); before the first
// key the first key holds, after the last key (in "once" and "there and
// back") the last one holds. Frames are matched by position: frame k of one
// key becomes frame k of the next, so every key has the same number of
// frames (KeysProblem).
//
// Loops, and the moment of the timeline a playback time t shows:
//   - Once: t itself, held to 0 .. Length().
//   - Cycle: t modulo Length(); between the last key and Length() the last
//     key runs back into the first, so the moment Length() is the moment 0
//     and N pictures across the period loop without a seam.
//   - ThereAndBack: 0 .. Length() and back again; the period is twice the
//     length.
#pragma once

#include "io/Setup.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LoopMode { Once, Cycle, ThereAndBack };
enum class CentrePath { Linear, Smooth }; // Smooth: Catmull-Rom through the keys

// The words the animation file and ifs-render's options give them:
// "once", "cycle", "there-and-back"; "linear", "smooth". A word that names
// none gives nothing.
std::string_view LoopWord(LoopMode loop);
std::optional<LoopMode> LoopFromWord(std::string_view word);
std::string_view PathWord(CentrePath path);
std::optional<CentrePath> PathFromWord(std::string_view word);

constexpr int kDefaultAnimationFps = 30;
constexpr int kMinAnimationFps = 1;
constexpr int kMaxAnimationFps = 120;

// Times and lengths of a timeline stay at most this many seconds (about 32
// years): every time computed from them (a period, twice it, a key one
// length later, a number of rounds) stays finite and keeps a resolution far
// below a microsecond. A timeline that loops lasts at least
// kMinLoopSeconds (or nothing), so that the rounds of a playback time stay
// a finite count.
constexpr double kMaxAnimationSeconds = 1e9;
constexpr double kMinLoopSeconds = 1e-6;

struct Keyframe {
    double time = 0.0; // seconds, finite, >= 0
    Setup setup;
};

struct KeyedAnimation {
    std::vector<Keyframe> keys; // in increasing order of time, none at the same time
    LoopMode loop = LoopMode::Once;
    CentrePath path = CentrePath::Linear;
    int fps = kDefaultAnimationFps;
    // The timeline's length; absent: DefaultLength().
    std::optional<double> length;

    // `length` when set, otherwise DefaultLength().
    double Length() const;
    // Once and there and back: the last key's time. Cycle: the last key's
    // time plus the mean spacing of the keys (one second for a single key),
    // so that the way back to the first key takes as long as an average step.
    double DefaultLength() const;
    // The time one pass of the loop takes: Length(), twice it for
    // ThereAndBack.
    double Period() const;
};

// Why these keys cannot make an animation, in one sentence naming the keys
// by `names` (names[i] names keys[i], e.g. "key 2" or "--key 1.5=b.txt"),
// or nothing. Checked: at least one key; every time finite, >= 0 and at
// most kMaxAnimationSeconds; times strictly increasing; every key with the same number of frames as the
// first. `badKey`, when given, is set to the index of the key at fault.
// REQUIRES: names.size() == keys.size().
std::optional<std::string> KeysProblem(const std::vector<Keyframe>& keys, const std::vector<std::string>& names,
                                       int* badKey = nullptr);

// Why the animation's settings cannot go with its keys, or nothing: fps out
// of kMinAnimationFps .. kMaxAnimationFps; a length that is not finite,
// above kMaxAnimationSeconds, or before the last key; a cycle's length not
// after its last key (the way back to the first key would take no time); a
// loop (cycle, there and back) shorter than kMinLoopSeconds but not 0.
// REQUIRES: !KeysProblem(...).
std::optional<std::string> TimelineProblem(const KeyedAnimation& animation);

// The moment of the timeline (0 .. Length()) that playback time `t` shows.
double TimelineMoment(const KeyedAnimation& animation, double t);

// The playback time of picture `index` of `count` pictures across one
// period: Once from 0 to Length() with both ends drawn (a single picture: 0);
// Cycle and ThereAndBack `count` equal steps without the period's end, which
// is picture 0 again. REQUIRES: 0 <= index < count.
double PictureTime(const KeyedAnimation& animation, int index, int count);

// A number as messages and files write times: the shortest text that reads
// back to the same double ("1.5", "0.1", "2").
std::string TimeText(double seconds);
