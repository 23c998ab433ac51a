/*
 * Turns one edit of a keyframed animation into a new animation or a sentence of refusal, working
 * on a copy of the one passed in. SetKey and MoveKey round the time to the grid first, then check
 * its range and look for a key already standing there. Adding, moving and deleting end in Settled,
 * which restores the time order and the rule for the length.
 */
#include "animation/TimelineEdit.h"

#include <algorithm>
#include <cmath>

double KeyTime(double seconds)
{
    // Dividing by a whole number of steps a second gives the double nearest
    // the decimal time ("1.001"), which a multiplication by 0.001 does not.
    constexpr double perSecond = 1.0 / kKeyTimeStep;
    return std::round(seconds * perSecond) / perSecond;
}

std::string KeyName(int index)
{
    return "key " + std::to_string(index + 1);
}

std::optional<int> KeyAt(const KeyedAnimation& animation, double time)
{
    for (std::size_t i = 0; i < animation.keys.size(); ++i)
        if (std::abs(animation.keys[i].time - time) < kKeyTimeStep / 2)
            return int(i);
    return std::nullopt;
}

namespace {

std::optional<std::string> TimeProblem(double time)
{
    // NaN makes both comparisons false, so only the isfinite test keeps it out.
    if (!std::isfinite(time) || time < 0.0 || time > kMaxKeyTime)
        return "A key's time must be 0 to " + TimeText(kMaxKeyTime) + " seconds, not " + TimeText(time);
    return std::nullopt;
}

// Keys in time order, and a length that no longer covers the last key
// dropped (the timeline then takes its default length).
KeyedAnimation Settled(KeyedAnimation animation)
{
    std::stable_sort(animation.keys.begin(), animation.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // A cycle needs time left after its last key, so equality is enough to drop its length: with
    // the last key at 4 s, a length of 4 s is dropped under Cycle and kept in the other modes.
    if (animation.length && !animation.keys.empty() &&
        (*animation.length < animation.keys.back().time ||
         (animation.loop == LoopMode::Cycle && !(*animation.length > animation.keys.back().time))))
        animation.length.reset();
    return animation;
}

} // namespace

TimelineEdit SetKey(const KeyedAnimation& animation, double time, Setup setup)
{
    time = KeyTime(time);
    if (auto problem = TimeProblem(time))
        return *problem;
    KeyedAnimation after = animation;
    if (const std::optional<int> at = KeyAt(animation, time)) {
        after.keys[std::size_t(*at)].setup = std::move(setup);
    } else {
        after.keys.push_back(Keyframe{time, std::move(setup)});
        after = Settled(std::move(after));
    }
    // Frames are matched by position: name the key being set and one it
    // disagrees with.
    const int self = *KeyAt(after, time);
    const std::size_t frames = after.keys[std::size_t(self)].setup.frames.size();
    // The loop also meets the key just set, which agrees with itself, so a lone key can be
    // replaced by a set-up with any number of frames.
    for (std::size_t i = 0; i < after.keys.size(); ++i) {
        const std::size_t other = after.keys[i].setup.frames.size();
        if (other != frames)
            return "The set-up has " + std::to_string(frames) + " frames and " + KeyName(int(i)) + " has " +
                   std::to_string(other) + ": every key needs the same number of frames (frames are matched "
                   "by position), so it cannot be " + KeyName(self);
    }
    return after;
}

TimelineEdit MoveKey(const KeyedAnimation& animation, int index, double time)
{
    time = KeyTime(time);
    if (auto problem = TimeProblem(time))
        return *problem;
    if (const std::optional<int> other = KeyAt(animation, time); other && *other != index)
        return "There is a key at " + TimeText(time) + " s already (" + KeyName(*other) +
               "): delete it first, or choose another time";
    KeyedAnimation after = animation;
    // The index counts positions before the sort and may name another key afterwards: with keys at
    // 0, 1 and 2 s, moving index 0 to 1.5 s leaves that key at index 1.
    after.keys[std::size_t(index)].time = time;
    return Settled(std::move(after));
}

KeyedAnimation DeleteKey(const KeyedAnimation& animation, int index)
{
    KeyedAnimation after = animation;
    after.keys.erase(after.keys.begin() + index);
    return Settled(std::move(after));
}
