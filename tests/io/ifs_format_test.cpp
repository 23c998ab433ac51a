// The .ifs reader and writer: what each kind of text reads as, every refusal
// with its message and line, the coefficient order, and writing then reading
// back.
#include "io/IfsFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// ---- entries that read ----------------------------------------------------

TEST(IfsReader, TakesCommentsCommasRowsAcrossLinesAndNormalisesWeights)
{
    // The second map is split over three lines, with commas and a comment between its numbers:
    // only the count of seven ends a map, not the line. The second entry has no blank before "("
    // or "{", so these must end a name or remark by themselves.
    const std::string text = "; a collection\n"
                             "First ; the name ends at a blank\n"
                             "{ ; comment after the brace\n"
                             "  1 2 3 4 5 6 3 ; a full row\n"
                             "  0.5, -0.25,\n"
                             "  .125 ; a row across lines\n"
                             "  1e-1 +2 -3E+0 1\n"
                             "}\n"
                             "second(2D){0 0 0 0 0 0 0 0.5 0 0 0.5 0 0 2}\n";
    const IfsReadResult r = ReadIfs(text);
    // A true result means only that the file could be split into entries; each entry may still
    // carry a problem of its own.
    ASSERT_TRUE(r) << r.error->Message();
    ASSERT_EQ(r.entries.size(), 2u);

    const IfsEntry& first = r.entries[0];
    EXPECT_EQ(first.name, "First");
    EXPECT_EQ(first.line, 2);
    EXPECT_FALSE(first.is3d);
    ASSERT_FALSE(first.problem) << first.problem->Message();
    ASSERT_EQ(first.maps.size(), 2u);
    const IfsMap& m = first.maps[0];
    EXPECT_EQ(m.a, 1.0);
    EXPECT_EQ(m.b, 2.0);
    EXPECT_EQ(m.c, 3.0);
    EXPECT_EQ(m.d, 4.0);
    EXPECT_EQ(m.e, 5.0);
    EXPECT_EQ(m.f, 6.0);
    // Weights 3 and 1 add up to 4, giving 0.75 here and 0.25 for the second map. The coefficients
    // are compared exactly because they are not scaled.
    EXPECT_DOUBLE_EQ(m.p, 0.75);
    const IfsMap& n = first.maps[1];
    EXPECT_EQ(n.a, 0.5);
    EXPECT_EQ(n.b, -0.25);
    EXPECT_EQ(n.c, 0.125);
    EXPECT_EQ(n.d, 0.1);
    EXPECT_EQ(n.e, 2.0);
    EXPECT_EQ(n.f, -3.0);
    EXPECT_DOUBLE_EQ(n.p, 0.25);

    // A zero weight beside others is fine (the fern's stem is often 0.01, sometimes 0).
    const IfsEntry& second = r.entries[1];
    EXPECT_EQ(second.name, "second");
    ASSERT_FALSE(second.problem) << second.problem->Message();
    ASSERT_EQ(second.maps.size(), 2u);
    EXPECT_EQ(second.maps[0].p, 0.0);
    // Weights 0 and 2 become 0 and 1.
    EXPECT_EQ(second.maps[1].p, 1.0);

    // Case is ignored but the whole name must match. The result points into r.entries, so it is
    // usable only while r is.
    EXPECT_EQ(FindIfsEntry(r, "SECOND"), &r.entries[1]);
    EXPECT_EQ(FindIfsEntry(r, "secon"), nullptr);
}

TEST(IfsReader, MapOrderIsTranslationLastAndCForXInY)
{
    // b ≠ c and (e, f) ≠ (c, d): a reader that swaps b and c or reads e, f as
    // the second row gives another point.
    const IfsReadResult r = ReadIfs("t { 0.5 0.1 0.2 0.3 7 11 1 }");
    ASSERT_TRUE(r);
    // The point (2, 3) goes to x = 1 + 0.3 + 7 = 8.3 and y = 0.4 + 0.9 + 11 = 12.3. With b and c
    // swapped, x would be 8.6.
    const Vec2 q = MatApply(IfsMapMatrix(r.entries[0].maps[0]), 2.0, 3.0);
    EXPECT_DOUBLE_EQ(q.x, 0.5 * 2 + 0.1 * 3 + 7);
    EXPECT_DOUBLE_EQ(q.y, 0.2 * 2 + 0.3 * 3 + 11);
}

// Old Mac files end lines in CR alone, Windows files in CR LF, and editors
// on Windows put a byte order mark first: each reads as the LF file does,
// with the same names, comments and line numbers.
TEST(IfsReader, EveryLineEndAndAByteOrderMarkReadAlike)
{
    // Comments stand at the start and in the middle: if CR did not end a line, the first comment
    // would swallow the whole file.
    const std::string lf = "; leaf and fern\n"
                           "fern ; the first name\n"
                           "{ 0.5 0 0 0.5 0 0 1 } ; a comment ends at the line's end\n"
                           "odd ( a remark )\n"
                           "{ 1 2 3\n"
                           "}\n";
    // Swaps each LF for the given line end and leaves all other bytes alone, so the expected names
    // and line numbers hold for every variant.
    auto withEnds = [&](const std::string& end) {
        std::string text;
        for (char c : lf)
            text += c == '\n' ? end : std::string(1, c);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"LF", lf},
        {"CR LF", withEnds("\r\n")},
        {"CR", withEnds("\r")},
        {"byte order mark", "\xEF\xBB\xBF" + lf},
        {"byte order mark and CR", "\xEF\xBB\xBF" + withEnds("\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IfsReadResult r = ReadIfs(c.text);
        ASSERT_TRUE(r) << r.error->Message();
        ASSERT_EQ(r.entries.size(), 2u);
        EXPECT_EQ(r.entries[0].name, "fern");
        EXPECT_EQ(r.entries[0].line, 2);
        EXPECT_FALSE(r.entries[0].problem);
        EXPECT_EQ(FindIfsEntry(r, "fern"), &r.entries[0]);
        ASSERT_TRUE(r.entries[1].problem);
        EXPECT_EQ(r.entries[1].problem->Message(),
                  "entry \"odd\": 3 numbers is not a multiple of 7 (a b c d e f p per map) (line 6)");
    }
    // A "(" remark does not run past the end of its line, whichever it is.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // PrintToString shows the line end as an escape in the trace instead of breaking the
        // output.
        SCOPED_TRACE(testing::PrintToString(end));
        const IfsReadResult r = ReadIfs(std::string("f (2D") + end + "{ 1 }");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error->Message(), "entry \"f\": a \"(\" after the name without its \")\" (line 1)");
    }
}

// ---- refusals ---------------------------------------------------------------

struct Refusal {
    const char* what;
    // A std::string, so that a case can be put together from parts or come from ManyMaps.
    std::string text;
    bool wholeFile; // the file is refused, not just the entry
    // Compared as a whole, line number included, so a change of wording in the reader must be made
    // here too.
    const char* message;
};

std::string ManyMaps(int n)
{
    std::string s = "big {\n";
    for (int i = 0; i < n; ++i)
        s += "0.1 0 0 0.1 0 0 1\n";
    return s + "}\n";
}

TEST(IfsReader, RefusesWithMessageAndLine)
{
    const Refusal cases[] = {
        {"empty file", "", true, "no entries: an .ifs file holds entries written as name { numbers } (line 1)"},
        {"only comments", "; nothing\n  \n", true,
         "no entries: an .ifs file holds entries written as name { numbers } (line 3)"},
        {"binary", std::string("fern {\n\x01\x02\x00", 9), true, "not a text file: it holds the byte 0x01 (line 2)"},
        {"missing close", "fern {\n 0 0 0 0.16 0 0 1\n", true,
         "entry \"fern\": no \"}\" closes the \"{\" before the end of the file (line 1)"},
        {"close missing before next entry", "a {\n0 0 0 0 0 0 1\nb {\n", true,
         "entry \"a\": a \"{\" inside the entry: is its \"}\" missing? (line 3)"},
        {"no brace", "fern 0 0 0 0.16 0 0 1 }", true, "entry \"fern\": no \"{\" after the name (line 1)"},
        {"no name", "\n{ 1 2 3 }", true, "a \"{\" where an entry's name belongs (line 2)"},
        {"kind without a name", "(2D) { .5 0 0 .5 0 0 1 }", true, "a \"(\" where an entry's name belongs (line 1)"},
        {"open paren", "fern (3D {\n}", true, "entry \"fern\": a \"(\" after the name without its \")\" (line 1)"},
        {"not multiple of 7", "; x\nfern {\n 1 2 3 4 5 6 7\n 1 2 3 4 5 6\n}\n", false,
         "entry \"fern\": 13 numbers is not a multiple of 7 (a b c d e f p per map) (line 5)"},
        {"3-D", "cube (3D) {\n" + std::string(13 * 2, '1') + "\n}", false,
         "entry \"cube\": 3-D maps; the program draws plane maps only (line 1)"},
        {"3-D lower case", "c(3d){ 1 }", false, "entry \"c\": 3-D maps; the program draws plane maps only (line 1)"},
        {"negative p", "f {\n0 0 0 0 0 0 1\n0 0 0 0 0 0\n-0.5\n}", false,
         "entry \"f\": map 2 has a negative weight p (line 4)"},
        {"all-zero p", "f {\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n}", false, "entry \"f\": every weight p is 0 (line 4)"},
        {"not finite", "f {\n0 0 0 0 0 0 1\n0 0 nan 0 0 0 1 }", false,
         "entry \"f\": \"nan\" is not a finite number (line 3)"},
        {"overflow", "f { 1e400 0 0 0 0 0 1 }", false, "entry \"f\": \"1e400\" is not a finite number (line 1)"},
        {"weights past the largest number", "f { 0 0 0 0 0 0 1e308 0 0 0 0 0 0 1e308 }", false,
         "entry \"f\": the weights p add up past the largest number (line 1)"},
        {"not a number", "f {\n0.5 0 0 0.5 0 0 l\n}", false, "entry \"f\": \"l\" is not a number (line 2)"},
        {"no maps", "f {\n}", false, "entry \"f\": no maps (line 2)"},
        {"1001 maps", ManyMaps(1001), false,
         "entry \"big\": more than 1000 maps, the most the program takes (line 1002)"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const IfsReadResult r = ReadIfs(c.text);
        // The two levels exclude each other: a refused file has an error and no entries, while a
        // refused entry leaves the file readable and keeps its problem to itself.
        if (c.wholeFile) {
            ASSERT_FALSE(r);
            EXPECT_TRUE(r.entries.empty());
            EXPECT_EQ(r.error->Message(), c.message);
        } else {
            ASSERT_TRUE(r) << r.error->Message();
            ASSERT_EQ(r.entries.size(), 1u);
            ASSERT_TRUE(r.entries[0].problem);
            EXPECT_EQ(r.entries[0].problem->Message(), c.message);
            // Maps that were read before the fault are dropped too, as in the negative weight
            // case, where the first map was good.
            EXPECT_TRUE(r.entries[0].maps.empty());
            // The only entry has a problem, so there is nothing to import.
            EXPECT_EQ(FirstImportableEntry(r), nullptr);
        }
    }
}

TEST(IfsReader, OneBadEntryLeavesTheOthersImportable)
{
    // The first entry is refused for being 3-D and the second for its two numbers, so the search
    // has to pass over two different problems to reach index 2.
    const IfsReadResult r = ReadIfs("cube (3D) { 1 2 3 }\nbad { 1 2 }\nok { 0.5 0 0 0.5 0 0 1 }\n");
    ASSERT_TRUE(r);
    ASSERT_EQ(r.entries.size(), 3u);
    // The flag stays set on a refused entry, so a caller can tell it from a malformed one.
    EXPECT_TRUE(r.entries[0].is3d);
    EXPECT_EQ(FirstImportableEntry(r), &r.entries[2]);
}

TEST(IfsReader, TakesExactlyTheMostMaps)
{
    // The accepted side of the limit, to the "1001 maps" refusal above: a check that is off by one
    // fails one of the two.
    const IfsReadResult r = ReadIfs(ManyMaps(kMaxIfsMaps));
    ASSERT_TRUE(r);
    ASSERT_FALSE(r.entries[0].problem);
    EXPECT_EQ(r.entries[0].maps.size(), std::size_t(kMaxIfsMaps));
}

// ---- writing ----------------------------------------------------------------

TEST(IfsWriter, WrittenEntryReadsBackTheSameMaps)
{
    // The weights 0.01, 0.85 and 0.14 add up to 1. The reader normalises them, so with any other
    // sum p would not come back as written.
    const std::vector<IfsMap> maps = {
        {0.0, 0.0, 0.0, 0.16, 0.0, 0.0, 0.01},
        {0.85, 0.04, -0.04, 0.85, 0.0, 1.6, 0.85},
        {1.0 / 3.0, -2.0 / 7.0, 1e-17, -123456.789012345678, 3.14159265358979, -2.718281828459045, 0.14},
    };
    const std::string name = IfsEntryName("my set (copy); v2{}, final");
    // Each blank, "(", ";", "{", "}" and comma becomes one underscore, and runs are not merged:
    // "{}, " gives four. The ")" stays, as it does not end a name.
    EXPECT_EQ(name, "my_set__copy)__v2____final");
    const std::string text = WriteIfsEntry(name, maps);
    const IfsReadResult r = ReadIfs(text);
    ASSERT_TRUE(r) << r.error->Message();
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].name, name);
    ASSERT_FALSE(r.entries[0].problem) << r.entries[0].problem->Message();
    ASSERT_EQ(r.entries[0].maps.size(), maps.size());
    for (std::size_t k = 0; k < maps.size(); ++k) {
        SCOPED_TRACE(k);
        const IfsMap& a = maps[k];
        const IfsMap& b = r.entries[0].maps[k];
        // The first pair gives the list its type, which the bare braces after it take on.
        for (auto [x, y] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}, {a.e, b.e}, {a.f, b.f}, {a.p, b.p}})
            EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::fabs(x)));
    }
    // An entry without a name would be refused on reading, so an empty name gets a stand-by.
    EXPECT_EQ(IfsEntryName(""), "ifs");
}

// A byte order mark inside a file starts the next entry's name; written
// first in a file of its own, the reader would drop it as the file's mark.
TEST(IfsFormat, NameAfterAStrayByteOrderMarkReadsBackUnchanged)
{
    // The second entry's name is a mark alone, on the line before its brace, and the third has two
    // marks before "leaf". The first entry keeps both away from the start of the file, where a
    // mark is dropped.
    const std::string text = "first { 0.5 0 0 0.5 0 0 1 }\n\xEF\xBB\xBF\r\n{ 0.5 0 0 0.5 1 0 1 }\n"
                             "\xEF\xBB\xBF\xEF\xBB\xBFleaf { 0.5 0 0 0.5 0 1 1 }\n";
    const IfsReadResult r = ReadIfs(text);
    ASSERT_TRUE(r) << r.error->Message();
    ASSERT_EQ(r.entries.size(), 3u);
    for (const auto& [entry, expected] : {std::pair{1, "ifs"}, {2, "leaf"}}) {
        SCOPED_TRACE(expected);
        const IfsEntry& e = r.entries[static_cast<std::size_t>(entry)];
        ASSERT_FALSE(e.problem) << e.problem->Message();
        // The leading marks are removed here: the lone one leaves nothing, so the name becomes
        // "ifs", and both go from the third, leaving "leaf".
        const std::string name = IfsEntryName(e.name);
        EXPECT_EQ(name, expected);
        // Written alone, the entry's name is the first text of the file, the one place where a
        // mark left in it would be lost on reading.
        const IfsReadResult back = ReadIfs(WriteIfsEntry(name, e.maps));
        ASSERT_TRUE(back) << back.error->Message();
        ASSERT_EQ(back.entries.size(), 1u);
        EXPECT_EQ(back.entries[0].name, name);
    }
}

} // namespace
