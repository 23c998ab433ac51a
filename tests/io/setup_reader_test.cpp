// The reader: round trips, the tolerated forms (cut files, any keyword text,
// numbers on later lines) and every refusal with its message and line.
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

#include "setup_test_util.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace {

// Line numbers of the default file (four frame blocks).
constexpr std::size_t kBrightnessLine = 31;
constexpr std::size_t kRotateValueLine = 44;
constexpr std::size_t kEquiprobValueLine = 46;
constexpr std::size_t kLastLine = 52;

// Holds the default file as one text and as separate lines, so that a test can swap or cut lines
// and read the result. The members depend on their order: lines_ is split from text_, which must
// be initialised first.
class SetupReaderTest : public ::testing::Test {
protected:
    const std::string text_ = WriteSetup(DefaultSetup());
    const std::vector<std::string> lines_ = SplitLines(text_);

    // The default file with line `n` (1-based) replaced.
    std::string WithLine(std::size_t n, const std::string& content) const
    {
        // Works on a copy, so lines_ stays the unchanged default file for further calls within the
        // same test.
        std::vector<std::string> lines = lines_;
        lines[n - 1] = content;
        return JoinLines(lines);
    }

    // For input that must load. A refusal is recorded as a failure with the reader's message, and
    // an empty Setup is returned instead of dereferencing an empty optional.
    static ::Setup ReadOk(std::string_view bytes)
    {
        SetupReadResult r = ReadSetup(bytes);
        EXPECT_TRUE(r) << (r.error ? r.error->Message() : "");
        EXPECT_FALSE(r.error);
        return r.setup.value_or(::Setup{});
    }
};

// A set-up with a value of every kind in every place: negatives, -0,
// subnormal and large numbers, every option the other way round.
::Setup BusySetup()
{
    ::Setup s = DefaultSetup();
    // -4.9e-324 is the negative subnormal nearest to zero, and -0.0 differs from 0.0 only in its
    // sign.
    s.frames[1].m = {{{-0.0, -1e-300, 123456.789}, {2.0 / 3.0, -4.9e-324, 1e300}, {0, 0, 1}}};
    s.frames[2].vrot = -0.1;
    s.frames[3].col = {-1.5, 2.5, 0.5};
    s.frames.push_back(SetupFrame{});
    s.brightness = -0.999;
    s.juliac = {-0.3, -0.7};
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelt as one negated int literal.
    s.meshsize = -2147483647 - 1;
    s.warpmesh = false;
    s.fractstyle = 2;
    s.animate = false;
    s.annotate = false;
    s.rotate = true;
    s.equiprob = true;
    s.seed = SetupSeed{true, {RGB{1, 128.0 / 255.0, 0}, RGB{0, 0, 1e-20}}};
    return s;
}

// Comparing the doubles directly would be too strict: 2.0 / 3.0 is written as
// 6.66666666666667E-0001 and reads back as a slightly different double, yet both give the same
// text.
void ExpectSameSetup(const ::Setup& a, const ::Setup& b)
{
    // 15 significant digits survive; compare through the text, which is what
    // the file promises.
    EXPECT_EQ(WriteSetup(a), WriteSetup(b));
    EXPECT_EQ(a.frames.size(), b.frames.size());
    // Compares presence, not value: equiprob and seed are optional because a shorter file may lack
    // them.
    EXPECT_EQ(a.equiprob.has_value(), b.equiprob.has_value());
    EXPECT_EQ(a.seed.has_value(), b.seed.has_value());
}

TEST_F(SetupReaderTest, SaveLoadSaveGivesTheSameBytes)
{
    for (const ::Setup& s : {DefaultSetup(), BusySetup()}) {
        const std::string first = WriteSetup(s);
        const ::Setup loaded = ReadOk(first);
        // Stricter than equal values: a difference in sign, digits, line ends or optional parts
        // would show up in the bytes.
        EXPECT_EQ(WriteSetup(loaded), first);
        ExpectSameSetup(loaded, s);
    }
}

// Follows one value through load, save and load. 2.2250738585072014e-308 has 17 digits; the save
// keeps 15, so the second load gives 2.2250738585072e-308. The largest double is written as a text
// slightly beyond itself, which the reader takes back as the maximum, so it survives unchanged.
TEST_F(SetupReaderTest, WhatLoadsSavesAndLoadsBackToTheSameBits)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kMinNormal = std::numeric_limits<double>::min();
    // A value read from a text of at most 15 digits comes back bit for bit;
    // one read from a longer text comes back as its 15-digit rounding, and
    // from then on bit for bit.
    const struct {
        const char* token;  // as a file holds it, in the base frame's first value
        double loaded;      // what the reader makes of it
        double afterSave;   // what a save and a load give back
    } cases[] = {
        {"1.7976931348623157e308", kMax, kMax},
        {"-1.7976931348623157e308", -kMax, -kMax},
        {"1.79769313486232E+0308", kMax, kMax},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(),
         std::numeric_limits<double>::denorm_min()},
        {"-1e-310", -1e-310, -1e-310},
        {"2.2250738585072014e-308", kMinNormal, 2.2250738585072e-308},
        {"2.2250738585072009e-308", std::nextafter(kMinNormal, 0.0), 2.2250738585072e-308},
        {"-0", -0.0, -0.0},
        {"0.1", 0.1, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const ::Setup loaded = ReadOk(WithLine(4, std::string(c.token) + " 0 0 "));
        const double value = loaded.frames[0].m[0][0];
        // Compares bit patterns, because == would let 0.0 pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.loaded));
        // What the reader accepts must also be fit to save; an empty result from ValidateSetup
        // means there is no objection.
        ASSERT_FALSE(ValidateSetup(loaded)) << ValidateSetup(loaded)->Message();
        const std::string saved = WriteSetup(loaded);
        const ::Setup back = ReadOk(saved);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back.frames[0].m[0][0]), std::bit_cast<std::uint64_t>(c.afterSave));
        EXPECT_EQ(WriteSetup(back), saved);
    }
}

TEST_F(SetupReaderTest, ValuesComeBackToFifteenDigits)
{
    const ::Setup s = DefaultSetup();
    const ::Setup loaded = ReadOk(text_);
    ASSERT_EQ(loaded.frames.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(loaded.frames[i].m[r][c], s.frames[i].m[r][c], 1e-15);
        EXPECT_DOUBLE_EQ(loaded.frames[i].vrot, s.frames[i].vrot);
        EXPECT_EQ(loaded.frames[i].col, s.frames[i].col);
        EXPECT_EQ(loaded.frames[i].col2, s.frames[i].col2);
    }
    EXPECT_EQ(loaded.brightness, 1.0);
    EXPECT_EQ(loaded.juliac, s.juliac);
    EXPECT_EQ(loaded.meshsize, 51);
    EXPECT_TRUE(loaded.warpmesh);
    EXPECT_EQ(loaded.fractstyle, 0);
    EXPECT_TRUE(loaded.animate);
    EXPECT_TRUE(loaded.annotate);
    EXPECT_FALSE(loaded.rotate);
    // An empty optional does not equal false, so this checks both that the value was present and
    // that it was off.
    EXPECT_EQ(loaded.equiprob, false);
    ASSERT_TRUE(loaded.seed);
    EXPECT_FALSE(loaded.seed->keepseed);
    EXPECT_EQ(loaded.seed->seedcol, s.seed->seedcol);
}

// A block stores only the first two matrix rows, so a third row of 7, 8, 9 is lost in the save and
// the reader puts 0, 0, 1 in its place.
TEST_F(SetupReaderTest, TheThirdRowIsAlwaysTheAffineRow)
{
    ::Setup s = DefaultSetup();
    s.frames[0].m[2] = {7, 8, 9};
    EXPECT_EQ(ReadOk(WriteSetup(s)).frames[0].m[2], (std::array<double, 3>{0, 0, 1}));
}

// Files may end at either of these two points. What follows then stays absent instead of taking a
// default, so a later save can write the same shorter form.
TEST_F(SetupReaderTest, FilesCutAfterTheRotateOrTheEquiprobValue)
{
    const ::Setup afterRotate = ReadOk(JoinLines(lines_, kRotateValueLine));
    EXPECT_FALSE(afterRotate.rotate);
    // Tests that the optional is empty; it would fail for a value that is present but off.
    EXPECT_FALSE(afterRotate.equiprob);
    EXPECT_FALSE(afterRotate.seed);

    std::vector<std::string> lines = lines_;
    // The default here is off, so "on" shows that the last line of the cut file really was read.
    lines[kEquiprobValueLine - 1] = "on";
    const ::Setup afterEquiprob = ReadOk(JoinLines(lines, kEquiprobValueLine));
    EXPECT_EQ(afterEquiprob.equiprob, true);
    EXPECT_FALSE(afterEquiprob.seed);

    // Written again, each keeps its shape.
    EXPECT_EQ(WriteSetup(afterRotate), JoinLines(lines_, kRotateValueLine));
}

TEST_F(SetupReaderTest, AFileCutElsewhereInTheSettingsReadsEmptyLinesAndZeros)
{
    // Cut after the "mode" line: the style reads 0, the options off.
    ::Setup s = DefaultSetup();
    // With style 1 in the uncut file, the 0 read below can only come from the missing line.
    s.fractstyle = 1;
    const std::vector<std::string> lines = SplitLines(WriteSetup(s));
    const ::Setup cut = ReadOk(JoinLines(lines, kBrightnessLine + 6));
    EXPECT_EQ(cut.fractstyle, 0);
    EXPECT_FALSE(cut.animate);
    EXPECT_FALSE(cut.annotate);
    EXPECT_FALSE(cut.equiprob);

    // Cut right after the frames: every setting is empty or zero.
    const ::Setup bare = ReadOk(JoinLines(lines_, kBrightnessLine - 1));
    // At the end of the file a missing number reads as 0. A blank value line with more lines after
    // it is different: the search for a number goes on into the next keyword and is refused, as
    // the "style missing" case below shows.
    EXPECT_EQ(bare.brightness, 0.0);
    EXPECT_EQ(bare.juliac, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(bare.meshsize, 0);
    EXPECT_FALSE(bare.warpmesh);

    // Cut in the seed part: the missing colour reads black.
    const ::Setup seedCut = ReadOk(JoinLines(lines_, kLastLine - 1));
    // The cut removes only the last line, the second seed colour, so the seed part as a whole
    // still counts as present.
    ASSERT_TRUE(seedCut.seed);
    EXPECT_EQ(seedCut.seed->seedcol[1], (RGB{0, 0, 0}));
}

// The reader goes by position, not by the keyword's text. The replaced line must still be there,
// though, since dropping it would shift the values after it.
TEST_F(SetupReaderTest, KeywordLinesMayHoldAnyText)
{
    std::vector<std::string> lines = lines_;
    for (std::size_t n : {kBrightnessLine, kBrightnessLine + 2, kBrightnessLine + 6,
                          kBrightnessLine + 8, kBrightnessLine + 10, kBrightnessLine + 12,
                          kBrightnessLine + 14, kBrightnessLine + 16, kBrightnessLine + 18,
                          kBrightnessLine + 20})
        lines[n - 1] = n % 2 ? "" : "anything at all \t";
    ExpectSameSetup(ReadOk(JoinLines(lines)), DefaultSetup());
}

TEST_F(SetupReaderTest, OnlyExactLowerCaseWordsSwitchOn)
{
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"on", true}, {"On", false}, {"ON", false}, {"on ", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = lines_;
        for (std::size_t n = kBrightnessLine + 9; n <= kLastLine - 4; n += 2)
            lines[n - 1] = c.text;
        const ::Setup s = ReadOk(JoinLines(lines));
        EXPECT_EQ(s.animate, c.on);
        EXPECT_EQ(s.annotate, c.on);
        EXPECT_EQ(s.rotate, c.on);
        EXPECT_EQ(s.equiprob, c.on);
        EXPECT_EQ(s.seed->keepseed, c.on);
    }
    // The warp line follows the same rule: a capital letter or a trailing blank is enough to leave
    // the option off.
    EXPECT_FALSE(ReadOk(WithLine(kBrightnessLine + 5, "Warp")).warpmesh);
    EXPECT_FALSE(ReadOk(WithLine(kBrightnessLine + 5, "warp ")).warpmesh);
}

TEST_F(SetupReaderTest, NegativeNumbersOnALineOfSeveral)
{
    const ::Setup s = ReadOk(WithLine(kBrightnessLine + 3, "-2.50000000000000E-0001 -7.5E-0001 "));
    EXPECT_EQ(s.juliac, (std::array<double, 2>{-0.25, -0.75}));
    // The last number may end right at the line end, without the blank that the row above has
    // after it.
    const ::Setup t = ReadOk(WithLine(4, "-1 -2.5 -3e-1"));
    EXPECT_EQ(t.frames[0].m[0], (std::array<double, 3>{-1.0, -2.5, -0.3}));
}

TEST_F(SetupReaderTest, NumbersAreFoundAcrossBlanksControlCharactersAndLineEnds)
{
    // A value on a later line; tabs and other control characters between
    // numbers; text after the numbers an item needs is skipped.
    std::vector<std::string> lines = lines_;
    lines[kBrightnessLine] = "\r\n\t 2.5";
    lines[3] = "\t0.5\x01\x02 0.25\v0.125 trailing words";
    lines[kBrightnessLine + 2] = "1\t2\x1F";
    const ::Setup s = ReadOk(JoinLines(lines));
    EXPECT_EQ(s.brightness, 2.5);
    EXPECT_EQ(s.frames[0].m[0], (std::array<double, 3>{0.5, 0.25, 0.125}));
    EXPECT_EQ(s.juliac, (std::array<double, 2>{1, 2}));
    // The mesh size and the warp option come after the altered lines, so their default values show
    // that the reader found its place again.
    EXPECT_EQ(s.meshsize, 51);
    EXPECT_TRUE(s.warpmesh);
}

TEST_F(SetupReaderTest, ReadsFromAStream)
{
    std::istringstream in(text_);
    const SetupReadResult r = ReadSetup(in);
    ASSERT_TRUE(r);
    EXPECT_EQ(WriteSetup(*r.setup), text_);
}

// One refused file. The reason excludes the " (line n)" ending that Message adds, and the line
// counts from 1.
struct BadFile {
    const char* name;
    std::string text;
    std::string reason;
    int line;
};

TEST_F(SetupReaderTest, MalformedFilesAreRefusedWithWhatAndWhere)
{
    const std::string invalid = "Invalid numeric input";
    std::string lfOnly = text_;
    // Removes the CR characters and nothing else, so the line ends are the sole reason for the
    // refusal.
    std::erase(lfOnly, '\r');
    const std::string notFrames = "Not a set-up file: the first line is not \"frames\"";
    const std::vector<std::string> header = {lines_[0], lines_[1]};

    const BadFile cases[] = {
        {"empty file", "", "Not a set-up file: the file is empty", 1},
        {"capital first line", WithLine(1, "Frames"), notFrames, 1},
        {"blank after frames", WithLine(1, "frames "), notFrames, 1},
        {"some other text file", "hello\r\nworld\r\n", notFrames, 1},
        {"LF line ends", lfOnly,
         notFrames + " (the lines end in LF alone; set-up files end them in CR LF)", 1},
        {"count 0", WithLine(2, "0"), "The number of frames must be 1 to 1001, not 0", 2},
        {"count 1002", WithLine(2, "1002"), "The number of frames must be 1 to 1001, not 1002", 2},
        {"negative count", WithLine(2, "-4"), "The number of frames must be 1 to 1001, not -4", 2},
        {"no count", JoinLines(lines_, 1), "The number of frames must be 1 to 1001, not 0", 2},
        {"count not a number", WithLine(2, "four"), invalid, 2},
        {"count with a fraction", WithLine(2, "4.0"), invalid, 2},
        {"more blocks announced", WithLine(2, "5"),
         "Expected \"beginframe\" to start frame block 5 of 5", 31},
        {"file ends between blocks", JoinLines(lines_, 16),
         "The file ends before frame block 3 of 4", 17},
        {"file ends inside a block", JoinLines(lines_, 12),
         "The file ends inside frame block 2 of 4", 13},
        {"block start misspelt", WithLine(10, "beginFrame"),
         "Expected \"beginframe\" to start frame block 2 of 4", 10},
        {"block end with a blank", WithLine(16, "endframe "),
         "Expected \"endframe\" to end frame block 2 of 4", 16},
        {"a word among the numbers", WithLine(4, "0.34 abc 0.5"), invalid, 4},
        {"a row cut short takes the next lines' numbers", WithLine(4, ""), invalid, 9},
        {"NaN", WithLine(5, "0 nan 0.5"), invalid, 5},
        {"infinity", WithLine(6, "inf"), invalid, 6},
        {"overflowing exponent", WithLine(7, "1e400 1 0"), invalid, 7},
        {"decimal comma", WithLine(7, "1,0 1 0"), invalid, 7},
        {"a real of 65 characters", WithLine(8, "1." + std::string(63, '0') + " 1 0"), invalid, 8},
        {"brightness infinite", WithLine(kBrightnessLine + 1, "-INF"), invalid, 32},
        {"mesh size with a fraction", WithLine(kBrightnessLine + 4, "51.5"), invalid, 35},
        {"mesh size out of range", WithLine(kBrightnessLine + 4, "4294967296"), invalid, 35},
        {"an integer of 33 characters", WithLine(kBrightnessLine + 4, std::string(31, '0') + "51"),
         invalid, 35},
        {"style missing", WithLine(kBrightnessLine + 7, ""), invalid, 39},
        {"seed colour a word", WithLine(kLastLine, "0 red 0"), invalid, 52},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupReadResult r = ReadSetup(c.text);
        EXPECT_FALSE(r);
        // A refused file must not hand out a partly filled set-up.
        EXPECT_FALSE(r.setup);
        // The error is dereferenced below, so the case has to stop here if there is none.
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->reason(), c.reason);
        EXPECT_EQ(r.error->line(), c.line);
        EXPECT_EQ(r.error->Message(), c.reason + " (line " + std::to_string(c.line) + ")");
    }
}

TEST_F(SetupReaderTest, CountsAtTheLimitsAreTaken)
{
    ::Setup one = DefaultSetup();
    one.frames.resize(1);
    EXPECT_EQ(ReadOk(WriteSetup(one)).frames.size(), 1u);
    ::Setup full = DefaultSetup();
    // The three-argument-free default frames stay in front, and copies of the first map fill the
    // set up to the limit.
    full.frames.resize(kMaxFrames, DefaultSetup().frames[1]);
    EXPECT_EQ(ReadOk(WriteSetup(full)).frames.size(), static_cast<std::size_t>(kMaxFrames));
}

// The other side of the two length cases above: "1." with 62 zeros has 64 characters and is taken,
// while one more is refused. For integers, 30 zeros and "51" make 32, the longest form taken.
TEST_F(SetupReaderTest, TokensAtTheLengthLimitsAreTaken)
{
    const std::string real64 = "1." + std::string(62, '0');
    EXPECT_EQ(ReadOk(WithLine(kBrightnessLine + 1, real64)).brightness, 1.0);
    const std::string int32 = std::string(30, '0') + "51";
    EXPECT_EQ(ReadOk(WithLine(kBrightnessLine + 4, int32)).meshsize, 51);
}

// Reading stops after the second seed colour, so neither words nor further numbers behind it can
// cause a refusal or change a value.
TEST_F(SetupReaderTest, TextAfterTheLastLineIsIgnored)
{
    ExpectSameSetup(ReadOk(text_ + "anything\r\n1 2 3\r\n"), DefaultSetup());
}

TEST(SetupReaderStream, AStreamThatFailsIsAnError)
{
    // The text starts like a proper file, so the error has to come from the stream's state and not
    // from its content.
    std::istringstream in("frames\r\n");
    in.setstate(std::ios::badbit);
    const SetupReadResult r = ReadSetup(in);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->Message(), "The file could not be read");
    EXPECT_EQ(r.error->line(), 0);
}

} // namespace
