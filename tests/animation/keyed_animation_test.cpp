// The keys and the timeline's settings an animation is refused for, with
// the messages that name the keys at fault.
#include "animation/KeyedAnimation.h"

#include "animation_test_util.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

::Setup WithMaps(int maps)
{
    ::Setup s = OneMap(MatIdentity());
    // Adds the base frame to the count, which is why the messages below speak of one frame more
    // than the maps asked for: WithMaps(4) has 5 frames.
    s.frames.resize(std::size_t(maps) + 1, s.frames[1]);
    return s;
}

TEST(KeysProblem, RefusesKeysThatMakeNoAnimation)
{
    // NaN compares false with any number, so a test for a time below 0 would not catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // badKey is an index from 0 while the messages count keys from 1: badKey 2 goes with "Key 3".
    // With no keys at all the index is 0.
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        int badKey;
        const char* message;
    } cases[] = {
        {"no key", {}, 0, "An animation needs at least one key"},
        {"a negative time", {{-1.0, WithMaps(2)}}, 0,
         "The time of key 1 must be a number of seconds, 0 or more, not -1"},
        {"a time that is no number", {{0.0, WithMaps(2)}, {nan, WithMaps(2)}}, 1,
         "The time of key 2 must be a number of seconds, 0 or more, not nan"},
        {"two keys at one time", {{0.0, WithMaps(2)}, {1.5, WithMaps(2)}, {1.5, WithMaps(2)}}, 2,
         "Key 3 at 1.5 s is not after key 2 at 1.5 s: keys go in order of time, each at a time of its own"},
        {"keys out of order", {{2.0, WithMaps(2)}, {1.0, WithMaps(2)}}, 1,
         "Key 2 at 1 s is not after key 1 at 2 s: keys go in order of time, each at a time of its own"},
        {"another number of frames", {{0.0, WithMaps(3)}, {1.0, WithMaps(3)}, {2.0, WithMaps(4)}}, 2,
         "Key 3 has 5 frames and key 1 has 4: every key needs the same number of frames (frames are matched "
         "by position)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        // The messages use these names, with a capital where one starts the sentence: "key 2"
        // becomes "Key 2 at 1 s".
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            names.push_back("key " + std::to_string(i + 1));
        // Starts at -1, which no case expects, so an index that was never written shows up.
        int bad = -1;
        EXPECT_EQ(KeysProblem(c.keys, names, &bad), std::optional<std::string>(c.message));
        EXPECT_EQ(bad, c.badKey);
    }
    EXPECT_EQ(KeysProblem({{0.0, WithMaps(2)}, {0.25, WithMaps(2)}}, {"a", "b"}), std::nullopt);
}

TEST(TimelineProblem, RefusesALengthBeforeTheLastKeyAndABadFps)
{
    KeyedAnimation a;
    a.keys = {{0.0, WithMaps(1)}, {2.0, WithMaps(1)}};
    EXPECT_EQ(TimelineProblem(a), std::nullopt);
    a.length = 2.0;
    EXPECT_EQ(TimelineProblem(a), std::nullopt); // once: the last key may end it
    a.loop = LoopMode::Cycle;
    EXPECT_EQ(TimelineProblem(a), std::optional<std::string>(
                                      "A cycle's length must be after its last key (at 2 s), so that the way back "
                                      "to the first key takes some time, not 2 s"));
    // The loop is still a cycle, but a length before the last key gets the general message, not
    // the one about the way back.
    a.length = 1.5;
    EXPECT_EQ(TimelineProblem(a),
              std::optional<std::string>("The length 1.5 s is before the last key, at 2 s"));
    // Removes the bad length, leaving the frame rate as the sole problem.
    a.length.reset();
    a.fps = 0;
    EXPECT_EQ(TimelineProblem(a), std::optional<std::string>("The frames a second must be 1 to 120, not 0"));
}

TEST(TimelineLength, DefaultsToTheLastKeyOrOneMoreStepInACycle)
{
    KeyedAnimation a;
    // The first key is at 1 s on purpose: the length runs from time 0, so it is 4 s and not the 3
    // s between first and last key. The mean step is (4 - 1) / 2 = 1.5 s.
    a.keys = {{1.0, WithMaps(1)}, {2.0, WithMaps(1)}, {4.0, WithMaps(1)}};
    EXPECT_DOUBLE_EQ(a.Length(), 4.0);
    a.loop = LoopMode::ThereAndBack;
    EXPECT_DOUBLE_EQ(a.Period(), 8.0);
    a.loop = LoopMode::Cycle;
    EXPECT_DOUBLE_EQ(a.Length(), 5.5); // the mean step, 1.5 s, back to the first key
    // One key at 1 s has no step to average; the way back then takes 1 s, which gives 2 s.
    a.keys.resize(1);
    EXPECT_DOUBLE_EQ(a.Length(), 2.0);
    a.length = 7.0;
    EXPECT_DOUBLE_EQ(a.Period(), 7.0);
}

} // namespace
