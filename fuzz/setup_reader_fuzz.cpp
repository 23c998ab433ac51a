// Arbitrary bytes into the set-up reader. Besides finding crashes and
// sanitizer reports, it holds the reader to its promises:
//   - a refusal has a reason and names a line that exists (or the line just
//     after a last line end, where a file cut short ends);
//   - an accepted set-up has 1 .. kMaxFrames frames and only finite numbers;
//   - an accepted set-up that may be saved is written, read back and written
//     again to the same bytes.
#include "io/SetupReader.h"
#include "io/SetupWriter.h"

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
        std::fprintf(stderr, "set-up reader broke a promise: %s\n", what);
        std::abort();
    }
}

bool Finite(const RGB& c)
{
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

bool AllFinite(const Setup& s)
{
    for (const SetupFrame& f : s.frames) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(f.m[r][c]))
                    return false;
        if (!std::isfinite(f.vrot) || !Finite(f.col) || !Finite(f.col2))
            return false;
    }
    if (!std::isfinite(s.brightness) || !std::isfinite(s.juliac[0]) || !std::isfinite(s.juliac[1]))
        return false;
    return !s.seed || (Finite(s.seed->seedcol[0]) && Finite(s.seed->seedcol[1]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SetupReadResult r = ReadSetup(bytes);

    if (!r) {
        Require(r.error.has_value(), "a refusal without an error");
        Require(!r.error->reason().empty(), "an error without a reason");
        const auto lines = std::count(bytes.begin(), bytes.end(), '\r') + 1;
        Require(r.error->line() >= 1 && r.error->line() <= lines, "an error on a line that does not exist");
        return 0;
    }

    const Setup& s = *r.setup;
    Require(!r.error, "an accepted file with an error");
    Require(!s.frames.empty() && s.frames.size() <= static_cast<std::size_t>(kMaxFrames),
            "a frame count out of range");
    Require(AllFinite(s), "a number that is not finite");
    Require(s.equiprob.has_value() || !s.seed.has_value(), "seed settings without equiprob");

    if (ValidateSetup(s))
        return 0; // within a rounding step of the largest double
    const std::string written = WriteSetup(s);
    const SetupReadResult again = ReadSetup(written);
    Require(again.setup.has_value(), "a written set-up that does not read back");
    Require(WriteSetup(*again.setup) == written, "a set-up that changes when saved again");
    return 0;
}
