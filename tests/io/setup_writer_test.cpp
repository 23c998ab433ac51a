// The writer: the default set byte for byte, the line forms, and which
// set-ups may be saved.
#include "io/SetupNumbers.h"
#include "io/SetupWriter.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Pins down the saved text of a set-up and the check made before saving. The layout tests write
// the default set-up, or a changed copy, and compare whole stretches of text or lines found by a
// fixed index: two header lines, seven lines for each frame, then the settings. The later tests
// call only ValidateSetup, where an empty result means the set-up may be saved and a filled one
// carries the reason it may not.
TEST(SetupWriter, DefaultSetBeginsWithTheBaseFrameBlock)
{
    const std::string expected = Crlf(
        "frames\n"
        "4\n"
        "beginframe\n"
        " 3.40000000000000E-0001  0.00000000000000E+0000  5.00000000000000E-0001 \n"
        " 0.00000000000000E+0000  3.40000000000000E-0001  5.00000000000000E-0001 \n"
        "-1.00000000000000E+0000\n"
        " 1.00000000000000E+0000  1.00000000000000E+0000  0.00000000000000E+0000 \n"
        " 1.00000000000000E+0000  1.00000000000000E+0000  0.00000000000000E+0000 \n"
        "endframe\n");
    const std::string text = WriteSetup(DefaultSetup());
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST(SetupWriter, DefaultSettingsSection)
{
    const std::string expected = Crlf(
        "brightness\n"
        " 1.00000000000000E+0000\n"
        "julia\n"
        " 2.00000000000000E-0001  1.00000000000000E-0001 \n"
        "51\n"
        "warp\n"
        "mode\n"
        "0\n"
        "animate\n"
        "on\n"
        "annotate\n"
        "on\n"
        "rotate\n"
        "off\n"
        "equiprob\n"
        "off\n"
        "keepseed\n"
        "off\n"
        "seedcol1\n"
        " 0.00000000000000E+0000  0.00000000000000E+0000  0.00000000000000E+0000 \n"
        "seedcol2\n"
        " 1.17187500000000E-0001  0.00000000000000E+0000  0.00000000000000E+0000 \n");
    const std::string text = WriteSetup(DefaultSetup());
    // Stops the test when the text is too short; otherwise the unsigned subtraction below would
    // wrap and substr would throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    // Two header lines, four blocks of seven, the 22 settings lines.
    EXPECT_EQ(SplitLines(text).size(), 2u + 4 * 7 + 22);
}

TEST(SetupWriter, MapBlocksHoldTheMapsPlacementsAndSpeeds)
{
    // The model is built here and again inside DefaultSetup, so the comparison relies on a default
    // Generator repeating the same draws.
    const Model model = DefaultModel();
    const std::vector<std::string> lines = SplitLines(WriteSetup(DefaultSetup()));
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Blocks start at 9, 16 and 23 for maps 1 to 3; the base frame's block, at 2, has its own
        // test.
        const std::size_t b = 2 + 7 * i; // index of "beginframe"
        const Matrix& m = model.frames[i].trans.m;
        EXPECT_EQ(lines[b], "beginframe");
        EXPECT_EQ(lines[b + 1], FormatSetupReal(m[0][0]) + ' ' + FormatSetupReal(m[0][1]) + ' ' +
                                    FormatSetupReal(m[0][2]) + ' ');
        EXPECT_EQ(lines[b + 2], FormatSetupReal(m[1][0]) + ' ' + FormatSetupReal(m[1][1]) + ' ' +
                                    FormatSetupReal(m[1][2]) + ' ');
        // The double space between numbers is one separator plus the blank that a positive number
        // has in place of a minus sign.
        EXPECT_EQ(lines[b + 4], " 1.00000000000000E+0000  1.00000000000000E+0000 "
                                " 1.00000000000000E+0000 ");
        EXPECT_EQ(lines[b + 5], " 0.00000000000000E+0000  1.00000000000000E+0000 "
                                " 1.00000000000000E+0000 ");
        EXPECT_EQ(lines[b + 6], "endframe");
    }
    // These speeds come from the generator after the two draws in DefaultModel, so changing the
    // number or order of draws there changes them.
    EXPECT_EQ(lines[9 + 3], " 6.40000000000000E+0000");
    EXPECT_EQ(lines[16 + 3], "-5.40000000000000E+0000");
    EXPECT_EQ(lines[23 + 3], "-4.10000000000000E+0000");
}

TEST(SetupWriter, TheFormatDocumentShowsWhatTheWriterWrites)
{
    // Binary mode keeps the document's line ends as stored, so Crlf alone turns them into the
    // writer's. IFS_SOURCE_DIR must be a string literal, since it is joined to the path at compile
    // time.
    std::ifstream in(IFS_SOURCE_DIR "/docs/SETUP_FORMAT.md", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string doc{std::istreambuf_iterator<char>(in), {}};
    const std::size_t section = doc.find("## Example");
    ASSERT_NE(section, std::string::npos);
    // The 4 skips the three backquotes and the line feed of the opening fence, so the example
    // starts at its first line.
    const std::size_t begin = doc.find("```\n", section) + 4;
    const std::size_t end = doc.find("```", begin);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(Crlf(doc.substr(begin, end - begin)), WriteSetup(DefaultSetup()));
}

TEST(SetupWriter, OtherSettingValues)
{
    ::Setup s = DefaultSetup();
    s.juliac = {-0.25, -0.75};
    s.meshsize = -3;
    s.warpmesh = false;
    s.fractstyle = -1;
    s.animate = false;
    s.annotate = false;
    s.rotate = true;
    s.equiprob = true;
    s.seed->keepseed = true;
    const std::vector<std::string> lines = SplitLines(WriteSetup(s));
    // Index 30. The mesh size has no keyword of its own and follows the Julia constant at b + 4,
    // so from "mode" at b + 6 onwards keywords fall on even offsets and their values on odd ones.
    const std::size_t b = 2 + 4 * 7; // "brightness"
    EXPECT_EQ(lines[b + 3], "-2.50000000000000E-0001 -7.50000000000000E-0001 ");
    EXPECT_EQ(lines[b + 4], "-3");
    EXPECT_EQ(lines[b + 5], "nowarp");
    EXPECT_EQ(lines[b + 7], "-1");
    EXPECT_EQ(lines[b + 9], "off");
    EXPECT_EQ(lines[b + 11], "off");
    EXPECT_EQ(lines[b + 13], "on");
    EXPECT_EQ(lines[b + 15], "on");
    EXPECT_EQ(lines[b + 17], "on");
}

TEST(SetupWriter, AbsentPartsAreLeftOut)
{
    ::Setup s = DefaultSetup();
    s.seed.reset();
    std::vector<std::string> lines = SplitLines(WriteSetup(s));
    // The seed part is three keywords with a value line each, so 22 settings lines become 16.
    EXPECT_EQ(lines.size(), 2u + 4 * 7 + 16);
    EXPECT_EQ(lines.back(), "off");
    EXPECT_EQ(lines[lines.size() - 2], "equiprob");

    // No seed part without the "equiprob" lines: the reader could not find it.
    s = DefaultSetup();
    s.equiprob.reset();
    lines = SplitLines(WriteSetup(s));
    // The seed is still set here but is dropped together with the two "equiprob" lines: 22 - 6 - 2
    // = 14.
    EXPECT_EQ(lines.size(), 2u + 4 * 7 + 14);
    EXPECT_EQ(lines[lines.size() - 2], "rotate");
}

TEST(SetupWriter, ValidateAcceptsEveryOrdinarySetup)
{
    EXPECT_FALSE(ValidateSetup(DefaultSetup()));
    ::Setup one = DefaultSetup();
    one.frames.resize(1);
    EXPECT_FALSE(ValidateSetup(one));
    ::Setup full = DefaultSetup();
    // The largest count allowed, 1001 by the messages below; one more is refused in the next test.
    full.frames.resize(kMaxFrames);
    EXPECT_FALSE(ValidateSetup(full));
    // Every finite value saves, the extremes too.
    ::Setup extremes = DefaultSetup();
    // Covers both ends of the range: the largest values of either sign, the smallest subnormal,
    // negative zero, the smallest normal number and a negative subnormal. The check must refuse
    // only NaN and infinity, not values that are merely extreme.
    extremes.frames[1].m[0] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min()};
    extremes.frames[1].m[1] = {-0.0, std::numeric_limits<double>::min(), -1e-310};
    extremes.brightness = std::nextafter(std::numeric_limits<double>::max(), 0.0);
    EXPECT_FALSE(ValidateSetup(extremes));
}

TEST(SetupWriter, ValidateRefusesWhatCouldNotBeReadBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so NaN and infinity are
        // passed in as arguments and each case names just the one it uses.
        void (*spoil)(::Setup&, double, double);
        const char* reason;
    } cases[] = {
        {"no frames", [](::Setup& s, double, double) { s.frames.clear(); },
         "The set-up cannot be saved: it has 0 frames, and a set-up has 1 to 1001"},
        {"too many frames", [](::Setup& s, double, double) { s.frames.resize(kMaxFrames + 1); },
         "The set-up cannot be saved: it has 1002 frames, and a set-up has 1 to 1001"},
        {"NaN in the base placement", [](::Setup& s, double n, double) { s.frames[0].m[1][2] = n; },
         "The set-up cannot be saved: a value of the base frame is not a finite number"},
        {"infinite speed of map 2", [](::Setup& s, double, double i) { s.frames[2].vrot = i; },
         "The set-up cannot be saved: a value of map 2 is not a finite number"},
        {"NaN colour2 of map 3", [](::Setup& s, double n, double) { s.frames[3].col2[2] = n; },
         "The set-up cannot be saved: a value of map 3 is not a finite number"},
        {"brightness", [](::Setup& s, double, double i) { s.brightness = i; },
         "The set-up cannot be saved: the brightness is not a finite number"},
        {"Julia constant", [](::Setup& s, double n, double) { s.juliac[1] = n; },
         "The set-up cannot be saved: the Julia constant is not a finite number"},
        {"seed colour", [](::Setup& s, double n, double) { s.seed->seedcol[1][0] = n; },
         "The set-up cannot be saved: a condensation-set colour is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::Setup s = DefaultSetup();
        c.spoil(s, nan, inf);
        const auto error = ValidateSetup(s);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->reason(), c.reason);
        // A refusal to save belongs to no line of a file: the line is 0, and Message() is then the
        // bare reason.
        EXPECT_EQ(error->line(), 0);
        EXPECT_EQ(error->Message(), c.reason);
    }
}

} // namespace
