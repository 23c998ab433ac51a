// Editing the timeline as the dock does: setting, moving and deleting keys,
// the time grid, the refusals and the length that a key passes.
#include "animation/TimelineEdit.h"
#include "animation_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The frames keep their default values: the edits are judged by the number of frames, and the
// brightness serves as a label that tells the set-ups apart.
Setup Frames(int maps, double brightness = 1.0)
{
    Setup s;
    s.frames.resize(std::size_t(maps) + 1);
    s.brightness = brightness;
    return s;
}

std::vector<double> Times(const KeyedAnimation& a)
{
    std::vector<double> t;
    for (const Keyframe& k : a.keys)
        t.push_back(k.time);
    return t;
}

// Read beside Times, this shows which set-up ended up at which time, so a key put in the right
// place with the wrong set-up is noticed.
std::vector<double> Brightness(const KeyedAnimation& a)
{
    std::vector<double> b;
    for (const Keyframe& k : a.keys)
        b.push_back(k.setup.brightness);
    return b;
}

// The set-ups have 3 frames each and the brightnesses 1, 2 and 3, in the order of the keys.
KeyedAnimation ThreeKeys()
{
    KeyedAnimation a;
    a.keys = {{0.0, Frames(2, 1.0)}, {1.0, Frames(2, 2.0)}, {2.0, Frames(2, 3.0)}};
    return a;
}

} // namespace

TEST(TimelineEdit, SetKeyAddsInTimeOrderOrReplacesTheKeyAtThatTime)
{
    struct Case {
        const char* what;
        double time;
        std::vector<double> times;
        std::vector<double> brightness;
    };
    // The new set-up has brightness 9. Times are rounded to a grid of 0.001 s before they are
    // compared: 0.0004 becomes 0 and replaces the first key, while 1.001 is one step from key 2
    // and becomes a key of its own.
    const Case cases[] = {
        {"before the first", 0.0004, {0.0, 1.0, 2.0}, {9.0, 2.0, 3.0}}, // on the grid: the key at 0
        {"between", 1.5, {0.0, 1.0, 1.5, 2.0}, {1.0, 2.0, 9.0, 3.0}},
        {"after the last", 7.25, {0.0, 1.0, 2.0, 7.25}, {1.0, 2.0, 3.0, 9.0}},
        {"at a key", 1.0, {0.0, 1.0, 2.0}, {1.0, 9.0, 3.0}},
        {"a grid step away is another time", 1.001, {0.0, 1.0, 1.001, 2.0}, {1.0, 2.0, 9.0, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimelineEdit edit = SetKey(ThreeKeys(), c.time, Frames(2, 9.0));
        // An edit holds either the new animation or a message. The message is read just when the
        // check fails, so std::get finds the string there.
        ASSERT_TRUE(std::holds_alternative<KeyedAnimation>(edit)) << std::get<std::string>(edit);
        const KeyedAnimation& a = std::get<KeyedAnimation>(edit);
        EXPECT_EQ(Times(a), c.times);
        EXPECT_EQ(Brightness(a), c.brightness);
        // The result must also pass the general check of the keys, which returns an empty optional
        // when there is nothing to refuse.
        EXPECT_FALSE(KeysProblem(a.keys, std::vector<std::string>(a.keys.size(), "k")));
    }
}

TEST(TimelineEdit, RefusalsNameTheCauseAndChangeNothing)
{
    struct Case {
        const char* what;
        TimelineEdit edit;
        const char* says;
    };
    const KeyedAnimation a = ThreeKeys();
    // The edits run while the table is built, all from the same `a`. The frame counts include the
    // base frame, so Frames(3) has 4. A new key at 3 s would have become key 4, one at 1 s would
    // have replaced key 2. The move to 2.0004 rounds to 2 s, where key 3 already is.
    const Case cases[] = {
        {"negative time", SetKey(a, -0.5, Frames(2)), "0 to 86400 seconds, not -0.5"},
        {"not a number", SetKey(a, std::nan(""), Frames(2)), "0 to 86400 seconds"},
        {"beyond a day", MoveKey(a, 0, 1e9), "0 to 86400 seconds"},
        {"other frame count, new key", SetKey(a, 3.0, Frames(3)),
         "The set-up has 4 frames and key 1 has 3: every key needs the same number of frames (frames are "
         "matched by position), so it cannot be key 4"},
        {"other frame count, replacing", SetKey(a, 1.0, Frames(1)), "so it cannot be key 2"},
        {"moved onto another key", MoveKey(a, 0, 2.0004), "There is a key at 2 s already (key 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(std::holds_alternative<std::string>(c.edit));
        // `says` is just a part of the message, so the wording around it may change.
        EXPECT_NE(std::get<std::string>(c.edit).find(c.says), std::string::npos) << std::get<std::string>(c.edit);
    }
    // A single key may take any frame count: there is nothing to match.
    KeyedAnimation one;
    one.keys = {{0.0, Frames(2)}};
    EXPECT_TRUE(std::holds_alternative<KeyedAnimation>(SetKey(one, 0.0, Frames(5))));
}

TEST(TimelineEdit, MoveKeepsOrderAndDeleteEmptiesTheTimeline)
{
    // Key 1 goes from 0 s past the key at 1 s and becomes the second. Its brightness 1 moves along
    // with it.
    const TimelineEdit moved = MoveKey(ThreeKeys(), 0, 1.5);
    ASSERT_TRUE(std::holds_alternative<KeyedAnimation>(moved));
    EXPECT_EQ(Times(std::get<KeyedAnimation>(moved)), (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(Brightness(std::get<KeyedAnimation>(moved)), (std::vector<double>{2.0, 1.0, 3.0}));
    // Moving a key onto its own time is no conflict.
    EXPECT_TRUE(std::holds_alternative<KeyedAnimation>(MoveKey(ThreeKeys(), 1, 1.0)));

    KeyedAnimation a = ThreeKeys();
    // Index 0 each time, since the remaining keys move down after a deletion.
    for (int i = 0; i < 3; ++i)
        a = DeleteKey(a, 0);
    EXPECT_TRUE(a.keys.empty());
    // With no last key to take the time from, the length is 0.
    EXPECT_EQ(a.Length(), 0.0);
}

TEST(TimelineEdit, ALengthTheKeysPassIsDropped)
{
    struct Case {
        const char* what;
        LoopMode loop;
        double length;
        double movedTo; // key 3's new time
        std::optional<double> kept;
    };
    // The length of 5 s survives as long as the moved key leaves it valid for the loop. A key at
    // exactly 5 s may end a timeline that runs once, but not a cycle. Once dropped, the length
    // follows the keys again: in the last case 5 s plus the mean step of 2.5 s, so 7.5 s.
    const Case cases[] = {
        {"once, still covered", LoopMode::Once, 5.0, 4.0, 5.0},
        {"once, passed", LoopMode::Once, 5.0, 6.0, std::nullopt},
        {"once, ending at the key", LoopMode::Once, 5.0, 5.0, 5.0},
        {"cycle, ending at the key: the way back would take no time", LoopMode::Cycle, 5.0, 5.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedAnimation a = ThreeKeys();
        a.loop = c.loop;
        a.length = c.length;
        // Index 2 is the last key, and both new times lie after the key at 1 s, so the order
        // stays.
        const TimelineEdit edit = MoveKey(a, 2, c.movedTo);
        ASSERT_TRUE(std::holds_alternative<KeyedAnimation>(edit));
        const KeyedAnimation& after = std::get<KeyedAnimation>(edit);
        EXPECT_EQ(after.length, c.kept);
        // Had the cycle kept its 5 s, this check would refuse it for leaving no time for the way
        // back.
        EXPECT_FALSE(TimelineProblem(after));
    }
}
