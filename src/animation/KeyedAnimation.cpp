/*
 * Does the timeline's arithmetic and its checks: how long it lasts, which moment a playback time
 * lands on, and why keys or settings are refused. Length falls back on DefaultLength when no
 * length is set, and Period, TimelineMoment, PictureTime and LoopProblem build on Length.
 * KeysProblem has to pass before TimelineProblem runs, because the latter reads the last key
 * without looking for an empty list. The word functions translate between enum values and text
 * through two shared tables.
 */
#include "animation/KeyedAnimation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

double KeyedAnimation::DefaultLength() const
{
    if (keys.empty())
        return 0.0;
    const double last = keys.back().time;
    if (loop != LoopMode::Cycle)
        return last;
    // With one key the mean spacing below would be 0 / 0.
    if (keys.size() == 1)
        return last + 1.0;
    // Keys at 0, 1 and 4 s have a mean spacing of 4 / 2 = 2, so the cycle lasts 6 s.
    return last + (last - keys.front().time) / double(keys.size() - 1);
}

namespace {

// Indexed by the enum's numeric value, so the order must match LoopMode's, and the loop bound in
// LoopFromWord must match the table's size. The same holds for kPathWords with CentrePath and
// PathFromWord.
constexpr std::string_view kLoopWords[] = {"once", "cycle", "there-and-back"};
constexpr std::string_view kPathWords[] = {"linear", "smooth"};
const std::string kLongestText = "1000000000 s (about 32 years)";

} // namespace

std::string_view LoopWord(LoopMode loop)
{
    return kLoopWords[static_cast<int>(loop)];
}

std::optional<LoopMode> LoopFromWord(std::string_view word)
{
    for (int i = 0; i < 3; ++i)
        if (word == kLoopWords[i])
            return static_cast<LoopMode>(i);
    return std::nullopt;
}

std::string_view PathWord(CentrePath path)
{
    return kPathWords[static_cast<int>(path)];
}

std::optional<CentrePath> PathFromWord(std::string_view word)
{
    for (int i = 0; i < 2; ++i)
        if (word == kPathWords[i])
            return static_cast<CentrePath>(i);
    return std::nullopt;
}

double KeyedAnimation::Length() const
{
    return length ? *length : DefaultLength();
}

double KeyedAnimation::Period() const
{
    return loop == LoopMode::ThereAndBack ? 2.0 * Length() : Length();
}

std::string TimeText(double seconds)
{
    // The shortest text of a double fits easily, so the error code of to_chars is not looked at.
    // It writes no terminator, hence the end pointer.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end);
}

// Stops at the first fault in key order. badKey is written only on a fault, and an empty list
// reports index 0 although no such key exists.
std::optional<std::string> KeysProblem(const std::vector<Keyframe>& keys, const std::vector<std::string>& names,
                                       int* badKey)
{
    const auto fault = [badKey](int index, std::string why) {
        // Names may start a sentence ("key 2 has ...").
        if (!why.empty() && why[0] >= 'a' && why[0] <= 'z')
            why[0] = char(why[0] - 'a' + 'A');
        if (badKey)
            *badKey = index;
        return std::optional<std::string>(std::move(why));
    };
    if (keys.empty())
        return fault(0, "An animation needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int k = int(i);
        const double t = keys[i].time;
        if (!std::isfinite(t) || t < 0.0)
            return fault(k, "The time of " + names[i] + " must be a number of seconds, 0 or more, not " +
                                TimeText(t));
        if (t > kMaxAnimationSeconds)
            return fault(k, "The time of " + names[i] + " must be at most " + kLongestText + ", not " +
                                TimeText(t) + " s");
        // Equal times are refused too, so the gap between neighbouring keys, which Timeline.cpp
        // divides by, stays above zero.
        if (i > 0 && !(t > keys[i - 1].time))
            return fault(k, names[i] + " at " + TimeText(t) + " s is not after " + names[i - 1] + " at " +
                                TimeText(keys[i - 1].time) +
                                " s: keys go in order of time, each at a time of its own");
        const std::size_t n = keys[i].setup.frames.size();
        const std::size_t first = keys[0].setup.frames.size();
        if (n != first)
            return fault(k, names[i] + " has " + std::to_string(n) + " frames and " + names[0] + " has " +
                                std::to_string(first) +
                                ": every key needs the same number of frames (frames are matched by position)");
    }
    return std::nullopt;
}

namespace {

// A loop so short that a playback time would make more rounds than a
// double counts exactly (a default length too: keys a hair apart).
std::optional<std::string> LoopProblem(const KeyedAnimation& a)
{
    const double length = a.Length();
    // Length 0 passes because TimelineMoment then answers 0 without taking a remainder.
    if (a.loop == LoopMode::Once || length == 0.0 || length >= kMinLoopSeconds)
        return std::nullopt;
    return "A timeline that loops must last at least a microsecond, not " + TimeText(length) + " s";
}

} // namespace

std::optional<std::string> TimelineProblem(const KeyedAnimation& a)
{
    if (a.fps < kMinAnimationFps || a.fps > kMaxAnimationFps)
        return "The frames a second must be " + std::to_string(kMinAnimationFps) + " to " +
               std::to_string(kMaxAnimationFps) + ", not " + std::to_string(a.fps);
    if (!a.length)
        return LoopProblem(a);
    const double length = *a.length;
    const double last = a.keys.back().time;
    // NaN compares false with everything, so without isfinite it would slip past the comparison
    // with the last key.
    if (!std::isfinite(length) || length < last)
        return "The length " + TimeText(length) + " s is before the last key, at " + TimeText(last) + " s";
    if (a.loop == LoopMode::Cycle && !(length > last))
        return "A cycle's length must be after its last key (at " + TimeText(last) +
               " s), so that the way back to the first key takes some time, not " + TimeText(length) + " s";
    if (length > kMaxAnimationSeconds)
        return "The length " + TimeText(length) + " s is above the longest timeline, " + kLongestText;
    return LoopProblem(a);
}

double TimelineMoment(const KeyedAnimation& a, double t)
{
    const double length = a.Length();
    // A remainder by zero would be NaN; the negated test turns away a NaN length as well.
    if (!(length > 0.0))
        return 0.0;
    switch (a.loop) {
    case LoopMode::Once:
        return std::clamp(t, 0.0, length);
    case LoopMode::Cycle: {
        // fmod keeps the sign of t: with length 4, t = -1 gives -1, which is folded to 3.
        const double r = std::fmod(t, length);
        return r < 0.0 ? r + length : r;
    }
    case LoopMode::ThereAndBack: {
        double r = std::fmod(t, 2.0 * length);
        if (r < 0.0)
            r += 2.0 * length;
        // With length 4, t = 5 is on the way back and shows 8 - 5 = 3.
        return r <= length ? r : 2.0 * length - r;
    }
    }
    return 0.0;
}

double PictureTime(const KeyedAnimation& a, int index, int count)
{
    // Five pictures over 2 s fall at 0, 0.5, 1, 1.5 and 2. A single picture would divide by zero,
    // so it gets 0.
    if (a.loop == LoopMode::Once)
        return count > 1 ? a.Length() * (double(index) / double(count - 1)) : 0.0;
    // The fraction first, so that index == count gives the period itself.
    return a.Period() * (double(index) / double(count));
}
