// Arbitrary bytes into the animation file's reader. Besides finding crashes
// and sanitizer reports, it holds the reader to its promises:
//   - a refusal has a reason and names a line that exists (or the line just
//     after a last line end, where a file cut short ends);
//   - an accepted animation has keys in increasing order of time, each with
//     the first key's number of frames, and settings in range;
//   - an accepted animation that may be saved is written, read back and
//     written again to the same bytes;
//   - the set-up at a few moments (keys, between them, past the end) has the
//     keys' number of frames.
#include "animation/AnimationFormat.h"
#include "animation/Timeline.h"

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
        std::fprintf(stderr, "animation reader broke a promise: %s\n", what);
        std::abort();
    }
}

void CheckAccepted(const KeyedAnimation& a)
{
    Require(!a.keys.empty(), "an animation without keys");
    Require(a.fps >= kMinAnimationFps && a.fps <= kMaxAnimationFps, "fps out of range");
    const std::size_t frames = a.keys.front().setup.frames.size();
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        Require(std::isfinite(a.keys[i].time) && a.keys[i].time >= 0.0, "a key time out of range");
        Require(i == 0 || a.keys[i].time > a.keys[i - 1].time, "keys out of order");
        Require(a.keys[i].setup.frames.size() == frames, "keys with different frame counts");
    }
    Require(a.Length() >= a.keys.back().time, "a length before the last key");
    for (double t : {0.0, a.keys.back().time, 0.5 * a.Length(), a.Period() * 1.25})
        Require(SetupAt(a, t).frames.size() == frames, "a moment with another frame count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const AnimationReadResult r = ReadAnimation(bytes);

    if (!r) {
        Require(r.error.has_value(), "a refusal without an error");
        Require(!r.error->reason().empty(), "an error without a reason");
        const auto lines = std::count(bytes.begin(), bytes.end(), '\r') + 1;
        Require(r.error->line() >= 1 && r.error->line() <= lines, "an error on a line that does not exist");
        return 0;
    }
    CheckAccepted(*r.animation);
    if (ValidateAnimation(*r.animation))
        return 0; // a set-up within a rounding step of the largest double
    const std::string written = WriteAnimation(*r.animation);
    const AnimationReadResult again = ReadAnimation(written);
    Require(again.animation.has_value(), "a written animation that does not read back");
    Require(WriteAnimation(*again.animation) == written, "an animation that changes when saved again");
    return 0;
}
