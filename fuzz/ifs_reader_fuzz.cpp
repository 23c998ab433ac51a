// Arbitrary bytes into the .ifs reader. Besides finding crashes and
// sanitizer reports, it holds the reader to its promises:
//   - a refused file has a reason, no entries, and names a line that exists
//     (or line 0 for a file too large to read);
//   - every listed entry has a name and a line that exist; an entry without
//     a problem is 2-D with 1 .. kMaxIfsMaps maps of finite numbers whose
//     weights are non-negative and sum to 1; an entry with one has no maps
//     and a message naming an existing line;
//   - the first importable entry, written and read again, gives the same
//     name and maps within 1e-12.
#include "io/IfsFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, ".ifs reader broke a promise: %s\n", what);
        std::abort();
    }
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a));
}

bool SameMaps(const IfsMap& a, const IfsMap& b)
{
    return Near(a.a, b.a) && Near(a.b, b.b) && Near(a.c, b.c) && Near(a.d, b.d) && Near(a.e, b.e) &&
           Near(a.f, b.f) && Near(a.p, b.p);
}

void CheckEntry(const IfsEntry& e, long long lines)
{
    Require(e.line >= 1 && e.line <= lines, "an entry on a line that does not exist");
    if (e.problem) {
        Require(e.maps.empty(), "a refused entry with maps");
        Require(!e.problem->reason.empty(), "a problem without a reason");
        Require(e.problem->line >= 1 && e.problem->line <= lines, "a problem on a line that does not exist");
        return;
    }
    Require(!e.name.empty(), "an importable entry without a name");
    Require(!e.is3d, "an importable 3-D entry");
    Require(!e.maps.empty() && e.maps.size() <= static_cast<std::size_t>(kMaxIfsMaps), "a map count out of range");
    double sum = 0.0;
    for (const IfsMap& m : e.maps) {
        for (double v : {m.a, m.b, m.c, m.d, m.e, m.f, m.p})
            Require(std::isfinite(v), "a number that is not finite");
        Require(m.p >= 0.0, "a negative weight");
        sum += m.p;
    }
    Require(std::fabs(sum - 1.0) < 1e-9, "weights that do not sum to 1");
}

// The lines of the text as a reader of .ifs files counts them: LF, CR LF and
// a lone CR (old Mac files) each end one.
long long LineCount(std::string_view bytes)
{
    long long lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
            ++lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IfsReadResult r = ReadIfs(bytes);
    const long long lines = LineCount(bytes);

    if (!r) {
        Require(r.entries.empty(), "a refused file with entries");
        Require(!r.error->reason.empty(), "an error without a reason");
        Require(r.error->line >= 1 && r.error->line <= lines, "an error on a line that does not exist");
        return 0;
    }
    Require(!r.entries.empty(), "an accepted file without entries");
    for (const IfsEntry& e : r.entries)
        CheckEntry(e, lines);

    const IfsEntry* first = FirstImportableEntry(r);
    if (!first)
        return 0;
    const std::string name = IfsEntryName(first->name);
    const IfsReadResult again = ReadIfs(WriteIfsEntry(name, first->maps));
    Require(again && again.entries.size() == 1, "a written entry that does not read back");
    const IfsEntry& back = again.entries[0];
    Require(!back.problem && back.name == name, "a written entry that reads back refused or renamed");
    Require(back.maps.size() == first->maps.size(), "a written entry with another map count");
    for (std::size_t k = 0; k < back.maps.size(); ++k)
        Require(SameMaps(first->maps[k], back.maps[k]), "a written map that reads back changed");
    return 0;
}
