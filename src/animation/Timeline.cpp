#include "animation/Timeline.h"

#include "animation/FrameBlend.h"
#include "animation/SetupBlend.h"
#include "model/Trans.h"

#include <algorithm>
#include <cmath>

namespace {

// The keys as an endless sequence, so that neighbours and the way round a
// cycle need no special cases: in a cycle key j is key j mod n, one length
// later for every round; otherwise j is held to the first and last key.
struct KeySequence {
    const KeyedAnimation& a;

    int Count() const { return int(a.keys.size()); }
    int Index(int j) const
    {
        const int n = Count();
        if (a.loop != LoopMode::Cycle)
            return std::clamp(j, 0, n - 1);
        return ((j % n) + n) % n;
    }
    double Time(int j) const
    {
        const int n = Count();
        if (a.loop != LoopMode::Cycle)
            return a.keys[std::size_t(Index(j))].time;
        const int round = j >= 0 ? j / n : -((-j + n - 1) / n);
        return a.keys[std::size_t(Index(j))].time + double(round) * a.Length();
    }
    const Setup& SetupOf(int j) const { return a.keys[std::size_t(Index(j))].setup; }
};

// Where a moment lies: between sequence keys j and j + 1, at fraction s.
struct Span {
    int j = 0;
    double s = 0.0;
};

Span Locate(const KeySequence& seq, double u)
{
    const auto& keys = seq.a.keys;
    const int n = seq.Count();
    if (n == 1)
        return {0, 0.0};
    if (seq.a.loop == LoopMode::Cycle && (u < keys.front().time || u >= keys.back().time)) {
        // The way back from the last key to the first, one length later.
        const double from = keys.back().time;
        const double v = u < keys.front().time ? u + seq.a.Length() : u;
        return {n - 1, (v - from) / (seq.Time(n) - from)};
    }
    if (u <= keys.front().time)
        return {0, 0.0};
    if (u >= keys.back().time)
        return {n - 1, 0.0};
    const auto after = std::upper_bound(keys.begin(), keys.end(), u,
                                        [](double v, const Keyframe& k) { return v < k.time; });
    const int j = int(after - keys.begin()) - 1;
    return {j, (u - keys[std::size_t(j)].time) / (keys[std::size_t(j) + 1].time - keys[std::size_t(j)].time)};
}

// The tangent (per second) of frame k's centre path at sequence key j.
Vec2 Tangent(const KeySequence& seq, int j, std::size_t k)
{
    const double dt = seq.Time(j + 1) - seq.Time(j - 1);
    if (!(dt > 0.0))
        return {0.0, 0.0};
    const Vec2 before = PlacementCentre(seq.SetupOf(j - 1).frames[k].m);
    const Vec2 after = PlacementCentre(seq.SetupOf(j + 1).frames[k].m);
    const Vec2 tangent{(after.x - before.x) / dt, (after.y - before.y) / dt};
    // Keys a hair apart with far-apart centres: a jump, not a curve.
    if (!std::isfinite(tangent.x) || !std::isfinite(tangent.y))
        return {0.0, 0.0};
    return tangent;
}

// Frame k's centre on the cubic Hermite curve between sequence keys j, j + 1.
Vec2 SmoothCentre(const KeySequence& seq, int j, double s, std::size_t k)
{
    const double h = seq.Time(j + 1) - seq.Time(j);
    const Vec2 p0 = PlacementCentre(seq.SetupOf(j).frames[k].m);
    const Vec2 p1 = PlacementCentre(seq.SetupOf(j + 1).frames[k].m);
    const Vec2 m0 = Tangent(seq, j, k);
    const Vec2 m1 = Tangent(seq, j + 1, k);
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    return {h00 * p0.x + h10 * h * m0.x + h01 * p1.x + h11 * h * m1.x,
            h00 * p0.y + h10 * h * m0.y + h01 * p1.y + h11 * h * m1.y};
}

// ∫ rate du over [0, x] of the timeline, 0 <= x <= Length(), in vrot-seconds.
// Between two break points (key times, midpoints between keys, 0, x) the
// speeds are linear and "Rotate animation" does not change, so the
// trapezoid rule is exact there.
std::vector<double> SpeedIntegral(const KeyedAnimation& a, double x)
{
    // A remainder of a huge time may round to just outside the timeline.
    x = std::clamp(x, 0.0, a.Length());
    const KeySequence seq{a};
    const std::size_t frames = a.keys.front().setup.frames.size();
    std::vector<double> cuts{0.0, x};
    const int n = seq.Count();
    for (int j = 0; j < n; ++j) {
        cuts.push_back(a.keys[std::size_t(j)].time);
        if (n > 1 && (j + 1 < n || a.loop == LoopMode::Cycle)) {
            double mid = 0.5 * (seq.Time(j) + seq.Time(j + 1));
            if (mid >= a.Length())
                mid -= a.Length();
            cuts.push_back(mid);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> sum(frames, 0.0);
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double u0 = cuts[c], u1 = std::min(cuts[c + 1], x);
        if (!(u1 > u0))
            continue;
        const Span middle = Locate(seq, 0.5 * (u0 + u1));
        const Setup& ma = seq.SetupOf(middle.j);
        const Setup& mb = seq.SetupOf(middle.j + 1);
        if (!(middle.s < 0.5 ? ma.rotate : mb.rotate))
            continue;
        const Span s0 = Locate(seq, u0), s1 = Locate(seq, u1);
        for (std::size_t k = 0; k < frames; ++k) {
            const double v0 = Lerp(seq.SetupOf(s0.j).frames[k].vrot, seq.SetupOf(s0.j + 1).frames[k].vrot, s0.s);
            const double v1 = Lerp(seq.SetupOf(s1.j).frames[k].vrot, seq.SetupOf(s1.j + 1).frames[k].vrot, s1.s);
            sum[k] += 0.5 * (v0 + v1) * (u1 - u0);
        }
    }
    return sum;
}

void Turn(SetupFrame& f, double degrees)
{
    // As the program's rotation step: about the origin corner.
    Trans t;
    t.m = f.m;
    t.m[0][2] = 0.0;
    t.m[1][2] = 0.0;
    TransRotate(t, degrees);
    t.m[0][2] = f.m[0][2];
    t.m[1][2] = f.m[1][2];
    f.m = t.m;
}

} // namespace

Setup KeyedSetupAt(const KeyedAnimation& a, double u)
{
    const KeySequence seq{a};
    const Span span = Locate(seq, u);
    const Setup& from = seq.SetupOf(span.j);
    if (span.s == 0.0)
        return from;
    const Setup& to = seq.SetupOf(span.j + 1);
    if (a.path == CentrePath::Linear || span.s == 1.0)
        return BlendSetups(from, to, span.s);
    std::vector<Vec2> centres(from.frames.size());
    for (std::size_t k = 1; k < centres.size(); ++k)
        centres[k] = SmoothCentre(seq, span.j, span.s, k);
    return BlendSetups(from, to, span.s, centres);
}

std::vector<double> RotationAngles(const KeyedAnimation& a, double t)
{
    const std::size_t frames = a.keys.front().setup.frames.size();
    std::vector<double> angle(frames, 0.0);
    const double length = a.Length();
    const bool rotates = std::any_of(a.keys.begin(), a.keys.end(), [](const Keyframe& k) { return k.setup.rotate; });
    if (!rotates || !(length > 0.0) || !(t > 0.0))
        return angle;
    const auto addScaled = [&](const std::vector<double>& part, double times) {
        for (std::size_t k = 0; k < frames; ++k)
            angle[k] += times * part[k];
    };
    switch (a.loop) {
    case LoopMode::Once:
        addScaled(SpeedIntegral(a, std::min(t, length)), 1.0);
        break;
    case LoopMode::Cycle: {
        const double rounds = std::floor(t / length);
        if (rounds > 0.0)
            addScaled(SpeedIntegral(a, length), rounds);
        addScaled(SpeedIntegral(a, t - rounds * length), 1.0);
        break;
    }
    case LoopMode::ThereAndBack: {
        const double rounds = std::floor(t / (2.0 * length));
        const double r = t - rounds * 2.0 * length;
        const std::vector<double> whole = SpeedIntegral(a, length);
        addScaled(whole, 2.0 * rounds);
        if (r <= length) {
            addScaled(SpeedIntegral(a, r), 1.0);
        } else {
            addScaled(whole, 2.0);
            addScaled(SpeedIntegral(a, 2.0 * length - r), -1.0);
        }
        break;
    }
    }
    // One rotation step (vrot / 10 degrees) per frame of the fps.
    for (double& d : angle)
        d *= double(a.fps) / 10.0;
    return angle;
}

Setup SetupAt(const KeyedAnimation& a, double t)
{
    Setup s = KeyedSetupAt(a, TimelineMoment(a, t));
    const std::vector<double> angles = RotationAngles(a, t);
    for (std::size_t k = 0; k < s.frames.size(); ++k)
        if (angles[k] != 0.0)
            Turn(s.frames[k], angles[k]);
    return s;
}
