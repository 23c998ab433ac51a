// The random walk's look in set-up files: written only where it is not
// classic, read back exactly, and refused with its line when out of range.
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

namespace {

// Checks how a set-up's walk look is written, read and validated. Each test starts from the
// default set-up, whose look is classic and adds no lines, then either sets a look and compares
// the written text, or appends lines and reads them. Looks that are written must read back equal
// and write the same text again; bad lines must give their reason and line number.
WalkLook Look(WalkColour colour, WalkTone tone, double gamma, int supersample)
{
    WalkLook look;
    look.colour = colour;
    look.tone = tone;
    look.gamma = gamma;
    look.supersample = supersample;
    return look;
}

// The default set-up's text with `tail` after its last line.
std::string WithTail(const std::string& tail)
{
    return WriteSetup(DefaultSetup()) + Crlf(tail);
}

// Counts carriage returns, so the result is the number of lines only when every line ends in CR
// LF, as the writer's lines do.
int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\r'));
}

} // namespace

// The type is spelt ::Setup inside the tests because ::testing::Test has a member function of that
// name, which would hide it.
TEST(SetupWalkLook, TheClassicLookIsTheClassicFile)
{
    ::Setup s = DefaultSetup();
    const std::string classic = WriteSetup(s);
    EXPECT_EQ(classic.find("walk"), std::string::npos);
    EXPECT_TRUE(classic.ends_with(" 1.17187500000000E-0001  0.00000000000000E+0000  0.00000000000000E+0000 \r\n"));
    const SetupReadResult r = ReadSetup(classic);
    ASSERT_TRUE(r.setup);
    EXPECT_TRUE(r.setup->walk.Classic());
    EXPECT_EQ(WriteSetup(*r.setup), classic);
}

TEST(SetupWalkLook, EveryOptionComesBackByteForByte)
{
    struct Case {
        WalkLook look;
        const char* tail; // the lines after the seed part
    };
    // Options still at grey, linear, 1 and 1 are left out; the rest come in the order colour,
    // tone, gamma, supersampling. The last gamma is barely above 1 yet must be written, and its 13
    // decimals fit the 14 printed, so it reads back equal.
    const Case cases[] = {
        {Look(WalkColour::Frames, WalkTone::Linear, 1.0, 1), "walkcolour\nframes\n"},
        {Look(WalkColour::Grey, WalkTone::Logarithmic, 1.0, 1), "walktone\nlog\n"},
        {Look(WalkColour::Grey, WalkTone::Linear, 2.2, 1), "walkgamma\n 2.20000000000000E+0000\n"},
        {Look(WalkColour::Grey, WalkTone::Linear, 1.0, 4), "walksupersample\n4\n"},
        {Look(WalkColour::Frames, WalkTone::Logarithmic, 4.0, 2),
         "walkcolour\nframes\nwalktone\nlog\nwalkgamma\n 4.00000000000000E+0000\nwalksupersample\n2\n"},
        {Look(WalkColour::Grey, WalkTone::Linear, 1.0000000000001, 3),
         "walkgamma\n 1.00000000000010E+0000\nwalksupersample\n3\n"},
    };
    for (const Case& c : cases) {
        ::Setup s = DefaultSetup();
        s.walk = c.look;
        EXPECT_FALSE(ValidateSetup(s));
        const std::string text = WriteSetup(s);
        EXPECT_EQ(text, WithTail(c.tail));
        const SetupReadResult r = ReadSetup(text);
        ASSERT_TRUE(r.setup) << c.tail;
        EXPECT_EQ(r.setup->walk, c.look) << c.tail;
        EXPECT_EQ(WriteSetup(*r.setup), text);
    }
    // Any order, later pairs winning, other lines ignored between them.
    const SetupReadResult r =
        ReadSetup(WithTail("walksupersample\n3\nnote\nwalktone\nlog\n\nwalksupersample\n2\nwalkcolour\nframes\n"));
    ASSERT_TRUE(r.setup);
    // Supersampling is 2 because the second pair replaces the 3; gamma is not named and keeps its
    // classic 1.
    EXPECT_EQ(r.setup->walk, Look(WalkColour::Frames, WalkTone::Logarithmic, 1.0, 2));
}

TEST(SetupWalkLook, AValueOutOfRangeIsRefusedWithItsLine)
{
    const int last = LineCount(WriteSetup(DefaultSetup()));
    struct Case {
        const char* tail;
        const char* reason;
        int line; // after the classic file's last line
    };
    const Case cases[] = {
        {"walkcolour\nFrames\n", "The walk colour must be \"grey\" or \"frames\", not \"Frames\"", 2},
        {"walkcolour\n", "The walk colour must be \"grey\" or \"frames\", not \"\"", 2},
        {"walktone\nlog \n", "The walk tone must be \"linear\" or \"log\", not \"log \"", 2},
        {"walktone\nlinear\nwalktone\nlogarithmic\n", "The walk tone must be \"linear\" or \"log\", not \"logarithmic\"", 4},
        {"walkgamma\n 4.5\n", "The walk gamma must be 1 to 4, not 4.5", 2},
        {"walkgamma\n0.999\n", "The walk gamma must be 1 to 4, not 0.999", 2},
        {"walkgamma\n", "The walk gamma must be 1 to 4, not 0", 2}, // where the end was found
        {"walkgamma\nsharp\n", "Invalid numeric input", 2},
        {"walksupersample\n5\n", "The walk supersampling must be 1 to 4, not 5", 2},
        {"walksupersample\n0\n", "The walk supersampling must be 1 to 4, not 0", 2},
        {"walksupersample\n2.5\n", "Invalid numeric input", 2},
    };
    for (const Case& c : cases) {
        const SetupReadResult r = ReadSetup(WithTail(c.tail));
        ASSERT_TRUE(r.error) << c.tail;
        EXPECT_FALSE(r.setup);
        EXPECT_EQ(r.error->reason(), c.reason) << c.tail;
        EXPECT_EQ(r.error->line(), last + c.line) << c.tail;
    }
}

TEST(SetupWalkLook, ALookThatCannotBeReadBackIsNotSaved)
{
    ::Setup s = DefaultSetup();
    s.walk.gamma = 5.0;
    ASSERT_TRUE(ValidateSetup(s));
    EXPECT_EQ(ValidateSetup(s)->Message(), "The set-up cannot be saved: the random walk's look is out of range");
    // Without the seed part the look's lines would be read as the seed's.
    s = DefaultSetup();
    s.walk.supersample = 2;
    // A supersampling of 2 is within range, so this refusal comes from the absent seed part alone.
    s.seed.reset();
    EXPECT_TRUE(ValidateSetup(s));
}
