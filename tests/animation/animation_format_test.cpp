// The animation file: written and read back to the last bit, the tolerated
// forms, and every refusal with its message and line.
#include "animation/AnimationFormat.h"
#include "io/SetupWriter.h"

#include "animation_test_util.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A set-up with every optional part, so its file has all 22 settings lines.
::Setup FullSetup(Vec2 centre, int maps = 1)
{
    ::Setup s = OneMap(Parallelogram(centre, {0.25, 0.1}, {-0.05, 0.3}));
    // The base frame is not counted in `maps`: 3 maps make 4 frames, the added ones copies of map
    // 1. With the default of 1 the size stays 2.
    s.frames.resize(std::size_t(maps) + 1, s.frames[1]);
    // The field is an optional, so false is still a value that is present, unlike an unset one.
    // The same goes for the default-made seed below.
    s.equiprob = false;
    s.seed = SetupSeed{};
    return s;
}

// Splits at CR LF and drops the line ends. Text after the last CR LF is left out, so Join gives
// back the same text only if it ended in CR LF.
std::vector<std::string> Lines(const std::string& crlfText)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // The step of 2 passes both CR and LF. Two line ends in a row give an empty line.
    for (std::size_t end; (end = crlfText.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(crlfText.substr(begin, end - begin));
    return lines;
}

// The inverse of Lines: each line gets its CR LF, the last one too. An empty list gives an empty
// text.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// The file of two keys, as lines: header and settings on lines 1 .. 4, key 1
// on line 5, its set-up from line 6, key 2 on line KeyLine(2).
class AnimationFile : public ::testing::Test {
protected:
    // Must stay declared before setupSize, which is computed from it: members are initialised in
    // the order of declaration.
    const std::vector<std::string> setupLines = Lines(WriteSetup(FullSetup({0.3, 0.3})));
    const int setupSize = int(setupLines.size());

    int KeyLine(int key) const { return 5 + (key - 1) * (setupSize + 2); }

    std::vector<std::string> TwoKeys() const
    {
        std::vector<std::string> lines{"ifs-animation", "fps 30", "loop cycle", "interpolation smooth", "key 0"};
        lines.insert(lines.end(), setupLines.begin(), setupLines.end());
        lines.push_back("endkey");
        lines.push_back("key 1.5");
        lines.insert(lines.end(), setupLines.begin(), setupLines.end());
        lines.push_back("endkey");
        return lines;
    }

    // The two-key file with line `n` (1-based) replaced.
    std::string With(int n, const std::string& content) const
    {
        // A line is replaced, not inserted, so the numbers of all the others stay as KeyLine gives
        // them. `n` must lie within the file, since the index is not checked.
        std::vector<std::string> lines = TwoKeys();
        lines[std::size_t(n) - 1] = content;
        return Join(lines);
    }
};

TEST_F(AnimationFile, WritesAndReadsBackToTheLastBit)
{
    KeyedAnimation a;
    ::Setup busy = FullSetup({0.7, 0.2}, 3);
    // Frames 2 and 3 exist because FullSetup was asked for 3 maps. Values such as -0.1 and 0.1
    // have no exact binary form, and 1e-300 is tiny, so a writer that rounds or cuts digits would
    // fail the comparison by bits.
    busy.frames[2].vrot = -0.1;
    busy.frames[3].col = {0.1, 0.2, 1e-300};
    busy.brightness = 2.5;
    busy.rotate = true;
    busy.walk.tone = WalkTone::Logarithmic;
    a.keys = {{0.0, FullSetup({0.1, 0.1}, 3)}, {0.1, busy}, {2.75, FullSetup({0.9, 0.4}, 3)}};
    a.loop = LoopMode::ThereAndBack;
    a.path = CentrePath::Smooth;
    a.fps = 25;
    // Set explicitly and after the last key at 2.75 s, so that the optional length line is written
    // and read as well.
    a.length = 4.25;
    ASSERT_EQ(ValidateAnimation(a), std::nullopt);
    const std::string text = WriteAnimation(a);
    const AnimationReadResult back = ReadAnimation(text);
    // The message is read through `error`, which is evaluated just when the read failed. Stopping
    // here also keeps the next line from using an absent animation.
    ASSERT_TRUE(back) << back.error->Message();
    const KeyedAnimation& b = *back.animation;
    EXPECT_EQ(b.loop, a.loop);
    EXPECT_EQ(b.path, a.path);
    EXPECT_EQ(b.fps, 25);
    EXPECT_EQ(b.length, std::optional<double>(4.25));
    ASSERT_EQ(b.keys.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(SameBits(b.keys[k].time, a.keys[k].time));
        EXPECT_TRUE(SameSetup(b.keys[k].setup, a.keys[k].setup));
    }
    // Writing what was read must give the same text again, which also covers anything the
    // comparisons above leave out.
    EXPECT_EQ(WriteAnimation(b), text);
    // Each key is the set-up file's own bytes.
    EXPECT_NE(text.find("key 0.1\r\n" + WriteSetup(busy) + "endkey\r\n"), std::string::npos);
}

TEST_F(AnimationFile, ReadsBlankLinesLooseBlanksAndDefaults)
{
    std::vector<std::string> lines = TwoKeys();
    lines[1] = "  fps\t 24  ";
    // The range is half open: indices 2 and 3 go, the loop and interpolation lines, and "key 0"
    // moves up behind fps.
    lines.erase(lines.begin() + 2, lines.begin() + 4); // no loop, no interpolation
    lines.insert(lines.begin() + 2, "");
    // Counted from the end, so the edits above do not matter: one step back is the last "endkey",
    // setupSize more the first set-up line of key 2, and one more its "key" line. The blank line
    // lands between the two keys.
    lines.insert(lines.end() - 1 - setupSize - 1, "");
    const AnimationReadResult r = ReadAnimation(Join(lines));
    ASSERT_TRUE(r) << r.error->Message();
    EXPECT_EQ(r.animation->fps, 24);
    // Without their lines, loop and interpolation fall back to once and linear, though TwoKeys had
    // asked for cycle and smooth.
    EXPECT_EQ(r.animation->loop, LoopMode::Once);
    EXPECT_EQ(r.animation->path, CentrePath::Linear);
    EXPECT_FALSE(r.animation->length.has_value());
    EXPECT_EQ(r.animation->keys.size(), 2u);
}

TEST_F(AnimationFile, RecognisesItsFirstLine)
{
    // The whole first line has to match, ended by CR LF or by the end of the text. A longer word
    // that merely starts the same way is refused.
    EXPECT_TRUE(IsAnimationText("ifs-animation\r\nfps 30"));
    EXPECT_TRUE(IsAnimationText("ifs-animation"));
    EXPECT_FALSE(IsAnimationText("ifs-animations\r\n"));
    EXPECT_FALSE(IsAnimationText(WriteSetup(FullSetup({0.5, 0.5}))));
}

TEST_F(AnimationFile, RefusesWithReasonAndLine)
{
    const int key2 = KeyLine(2);
    std::vector<std::string> cut = TwoKeys();
    cut.pop_back(); // key 2 without its "endkey"
    std::vector<std::string> threeFrames = TwoKeys();
    const std::vector<std::string> bigger = Lines(WriteSetup(FullSetup({0.3, 0.3}, 2)));
    threeFrames.resize(std::size_t(key2));
    threeFrames.insert(threeFrames.end(), bigger.begin(), bigger.end());
    threeFrames.push_back("endkey");

    struct Case {
        const char* name;
        std::string text;
        std::string reason;
        int line;
    } cases[] = {
        {"empty", "", "Not an animation file: the file is empty", 1},
        {"a set-up file", WriteSetup(FullSetup({0.5, 0.5})),
         "Not an animation file: the first line is not \"ifs-animation\"", 1},
        {"LF line ends", "ifs-animation\nfps 30\n",
         "Not an animation file: the first line is not \"ifs-animation\" (the lines end in LF alone; animation "
         "files end them in CR LF)",
         1},
        {"fps out of range", With(2, "fps 0"), "The frames a second must be 1 to 120, not 0", 2},
        {"fps no number", With(2, "fps thirty"), "Invalid numeric input", 2},
        {"unknown loop", With(3, "loop forever"),
         "The loop must be \"once\", \"cycle\" or \"there-and-back\", not \"forever\"", 3},
        {"unknown interpolation", With(4, "interpolation cubic"),
         "The interpolation must be \"linear\" or \"smooth\", not \"cubic\"", 4},
        {"negative length", With(4, "length -1"), "The length must be a number of seconds, 0 or more, not -1", 4},
        {"a setting twice", With(3, "fps 25"), "\"fps\" is given twice (first on line 2)", 3},
        {"an unknown setting", With(3, "speed 2"),
         "Expected a setting (fps, loop, interpolation, length) or \"key\", not \"speed\"", 3},
        {"a time that is no number", With(key2, "key soon"), "Invalid numeric input", key2},
        {"keys out of order", With(key2, "key 0"),
         "Key 2 at 0 s is not after key 1 at 0 s: keys go in order of time, each at a time of its own", key2},
        {"no endkey", Join(cut), "The file ends inside key 2: its set-up has no \"endkey\" line", key2},
        {"a set-up the set-up reader refuses", With(key2 + 3, "begin"),
         "Key 2: Expected \"beginframe\" to start frame block 1 of 2", key2 + 3},
        {"a number in a key's set-up", With(key2 + 4, "1 2 x"), "Key 2: Invalid numeric input", key2 + 4},
        {"another number of frames", Join(threeFrames),
         "Key 2 has 3 frames and key 1 has 2: every key needs the same number of frames (frames are matched by "
         "position)",
         key2},
        {"no keys", "ifs-animation\r\nfps 30\r\n", "The file has no keys: an animation needs at least one \"key\"",
         3},
        {"a cycle's length at its last key", With(4, "length 1.5"),
         "A cycle's length must be after its last key (at 1.5 s), so that the way back to the first key takes "
         "some time, not 1.5 s",
         4},
        {"text after the keys", Join(TwoKeys()) + "garbage\r\n", "Expected \"key\" to start key 3, not \"garbage\"",
         KeyLine(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationReadResult r = ReadAnimation(c.text);
        // The ASSERT checks end the whole test at the first text that is accepted, as there would
        // be no error to look at. A wrong reason or line is noted and the loop goes on.
        ASSERT_FALSE(r);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->reason(), c.reason);
        EXPECT_EQ(r.error->line(), c.line);
    }
}

TEST_F(AnimationFile, RefusesToWriteWhatCannotBeReadBack)
{
    KeyedAnimation a;
    a.keys = {{0.0, FullSetup({0.5, 0.5})}, {1.0, FullSetup({0.5, 0.5}, 2)}};
    const auto refused = ValidateAnimation(a);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->line(), 0);
    EXPECT_NE(refused->reason().find("Key 2 has 3 frames"), std::string::npos);
    // Back to two frames, so that the infinite brightness is the one thing left to refuse.
    a.keys[1].setup = FullSetup({0.5, 0.5});
    a.keys[1].setup.brightness = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(ValidateAnimation(a));
    EXPECT_EQ(ValidateAnimation(a)->reason(),
              "Key 2: The set-up cannot be saved: the brightness is not a finite number");
}

} // namespace
