/*
 * Plays the chaos game over a model's maps, keeps the resulting counts or colour sums, and turns
 * them into an RGB picture. Run sizes and clears the totals, copies the maps into flat arrays,
 * settles threads and counting form, and hands one accumulator, attached to the totals, to
 * RunChunkedWalk. The look decides whether hits_, mapCounts_ or colourSums_ is the total, and
 * nmaps_ records which frame-colour form the last walk used. Journal and peers reach these buffers
 * through Totals, and ToPicture reads them afterwards, so a look with another supersampling or
 * colouring needs a new walk before its picture means anything.
 */
#include "RandomWalk.h"

#include "ColorValue.h"
#include "WalkProbs.h"
#include "WalkShading.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <thread>

namespace {

int HardwareThreads()
{
    // hardware_concurrency may return 0 when the number is unknown; the floor of 1 keeps later
    // thread arithmetic above zero.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The walk's maps and their probabilities, frames[1 ..] of a model whose
// probabilities are computed.
void ReadMaps(const Model& model, int nmaps, std::vector<double>& probs, std::vector<WalkMap>& maps)
{
    probs.resize(static_cast<std::size_t>(nmaps));
    maps.resize(static_cast<std::size_t>(nmaps));
    for (int k = 0; k < nmaps; ++k) {
        // Frame 0 is not a map, so map k sits in frame k + 1; with nframes = 4 the maps 0 .. 2
        // come from frames 1 .. 3.
        const TFrame& f = model.frames[k + 1];
        probs[k] = f.prob;
        maps[k] = {f.map[0][0], f.map[0][1], f.map[0][2], f.map[1][0], f.map[1][1], f.map[1][2]};
    }
}

// 64-bit FNV-1a, fed value by value.
class Fingerprint {
public:
    // Hashes the value's bytes as they lie in memory, so T must be trivially copyable, and the
    // result depends on the type's width: an int and a 64-bit integer of equal value hash
    // differently.
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            hash_ = (hash_ ^ b) * 0x100000001b3ULL;
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// How the counts are kept: as the memory bound counts them (WalkLook.h),
// unless the options say otherwise.
WalkCountsForm CountsForm(WalkOptions::Counting counting, WalkCountsForm bound)
{
    switch (counting) {
    case WalkOptions::Counting::Direct: return WalkCountsForm::Direct;
    case WalkOptions::Counting::Tiled: return WalkCountsForm::Tiled;
    case WalkOptions::Counting::Narrow: return WalkCountsForm::Narrow;
    // Any other setting leaves the choice to the memory bound.
    default: return bound;
    }
}

} // namespace

// The members initialise in the order of their declaration, hits_ before pix_, which takes its
// size from it. For resolution 512 that is 262145 counts, the last one the discard slot, and
// 262144 · 3 = 786432 picture bytes.
RandomWalk::RandomWalk(int resolution)
    : resolution_(resolution),
      hits_(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) + 1),
      pix_((hits_.size() - 1) * 3)
{
    assert(resolution >= 1 && resolution <= 32768 && "RandomWalk: resolution 1 .. 32768");
}

void RandomWalk::SetLook(const WalkLook& look)
{
    assert(WalkLookValid(look) && "RandomWalk::SetLook: look out of range");
    // Only supersampling and colouring change what is counted. When both stay the same the totals
    // are kept, and ToPicture can shade the last walk again under the new look.
    if (look.supersample == look_.supersample && look.colour == look_.colour) {
        look_ = look;
        return;
    }
    look_ = look;
    // The other look's scratch goes first, so that memory follows the bound.
    hits_ = {};
    mapCounts_ = {};
    colourSums_ = {};
    accumulator_ = HitAccumulator{};
    tiledAccumulator_ = TiledHitAccumulator{};
    tiledPlaneAccumulator_ = TiledPlaneAccumulator{};
    narrowAccumulator_ = NarrowHitAccumulator{};
    narrowPlaneAccumulator_ = NarrowPlaneAccumulator{};
    planeAccumulator_ = MapPlaneAccumulator{};
    colourAccumulator_ = ColourAccumulator{};
    narrowColourAccumulator_ = NarrowColourAccumulator{};
    // Makes ToPicture give black in frame colours until the next walk has set the number of maps.
    nmaps_ = 0;
    // WalkResolution reads look_, so the new look must already be stored. In frame colours a
    // single slot remains, because Hits() takes one off the size and then yields an empty span.
    const std::size_t sub = static_cast<std::size_t>(WalkResolution());
    // Frame colours allocate at the walk, when the number of maps is known.
    hits_.resize(look.colour == WalkColour::Frames ? 1 : sub * sub + 1);
}

void RandomWalk::ClearHits()
{
    std::fill(hits_.begin(), hits_.end(), 0u);
    std::fill(mapCounts_.begin(), mapCounts_.end(), 0u);
    std::fill(colourSums_.begin(), colourSums_.end(), 0u);
}

long long RandomWalk::Run(Model& model, Generator& gen, long long npoints, const WalkControl& control)
{
    // Must come first: ReadMaps and the chooser take the probabilities that this writes into the
    // model.
    ComputeWalkProbs(model);
    const int nmaps = model.nframes - 1;
    assert(WalkFits(resolution_, look_, std::max(nmaps, 0)) && "RandomWalk::Run: the look's sums exceed the bound");
    // Runs even without maps, so that nmaps_ becomes 0 and an earlier walk's colours are not
    // shown. Clearing follows it, since resizing keeps old values.
    if (look_.colour == WalkColour::Frames)
        PrepareColourSums(std::max(nmaps, 0));
    ClearHits();
    stats_ = {};
    const long long n = std::max(npoints, 1LL);
    if (nmaps < 1)
        return n; // nothing to choose from: the picture stays black

    // The setup keeps pointers into maps_ and a view of the chooser, so neither may be rebuilt
    // until the walk has returned.
    ReadMaps(model, nmaps, probs_, maps_);
    chooser_.Build(probs_);
    WalkSetup setup;
    setup.chooser = chooser_.View();
    setup.maps = maps_.data();
    setup.nmaps = static_cast<std::uint32_t>(nmaps);
    setup.res = static_cast<std::uint32_t>(WalkResolution());
    setup.size = static_cast<double>(WalkResolution());
    // A copy, so that the thread count fitted to this walk does not replace the caller's request
    // in options_.
    WalkOptions options = options_;
    const int wanted = options.threads > 0 ? options.threads : HardwareThreads();
    options.threads = WalkThreadsThatFit(resolution_, look_, nmaps, wanted);
    const std::uint64_t counts = WalkCounts(resolution_, look_, nmaps);
    const WalkCountsForm boundForm = WalkCountsFormFor(resolution_, look_, nmaps);
    if (options.counting == WalkOptions::Counting::Direct && boundForm != WalkCountsForm::Direct) {
        // Counts kept in place where the bound reckons with bytes or
        // buckets: each thread keeps 4 bytes a count.
        const std::uint64_t room = kWalkMemoryBound - std::min(kWalkMemoryBound, 4 * counts);
        options.threads = static_cast<int>(std::clamp<std::uint64_t>(room / (4 * counts), 1, static_cast<std::uint64_t>(wanted)));
    }
    bool narrowSums = WalkColourSumsNarrow(resolution_, look_, nmaps);
    if (options.counting == WalkOptions::Counting::Direct && narrowSums) {
        // Full-width sums where the bound reckons with narrow ones: a
        // thread's 32 bytes a sub-pixel, and no total beside them.
        narrowSums = false;
        // Widened before multiplying, as the square of a large resolution can pass 32 bits. At
        // 1024 x 1024 a thread takes 32 · 1048577 = 33554464 bytes. The result replaces the thread
        // count found above.
        const std::uint64_t perThread = 32 * (static_cast<std::uint64_t>(setup.res) * setup.res + 1);
        options.threads = static_cast<int>(
            std::clamp<std::uint64_t>(kWalkMemoryBound / perThread, 1, static_cast<std::uint64_t>(wanted)));
    }
    WalkSharing shared;
    shared.peers = peers_;
    bool done = false;
    if (look_.colour == WalkColour::Frames) {
        mapColours_.resize(static_cast<std::size_t>(nmaps) * kColourWords);
        for (int k = 0; k < nmaps; ++k) {
            // The swatch's bytes: each channel held to 0 .. 1, round(255 c).
            const ColorValue c = RGBToColor(model.frames[k + 1].col);
            std::uint64_t* m = &mapColours_[static_cast<std::size_t>(k) * kColourWords];
            // The leading 1 makes count · words give the number of hits beside the three channel
            // sums. A colour value of 0x4080FF is stored as 1, 255, 128, 64.
            m[0] = 1;
            m[1] = c & 255u;
            m[2] = (c >> 8) & 255u;
            m[3] = (c >> 16) & 255u;
        }
        // Has to follow the sizing and clearing of the totals, which the journal is given here,
        // and to precede the walk, while gen.seed is still the starting seed.
        JoinJournal(shared, WalkIdentity(model, resolution_, look_, gen.seed, n));
        const WalkCountsForm form = CountsForm(options.counting, boundForm);
        // The counting form matters only up to kMaxPlaneMaps maps; beyond that narrowSums decides.
        // The stride is one more than the sub-pixels, so each plane has its own discard slot.
        if (nmaps <= kMaxPlaneMaps && form == WalkCountsForm::Tiled) {
            tiledPlaneAccumulator_.Attach(&mapCounts_, setup.res * setup.res + 1);
            done = RunChunkedWalk(setup, gen, n, options, control, tiledPlaneAccumulator_, chunks_, stats_, shared);
        } else if (nmaps <= kMaxPlaneMaps && form == WalkCountsForm::Narrow) {
            narrowPlaneAccumulator_.Attach(&mapCounts_, setup.res * setup.res + 1);
            done = RunChunkedWalk(setup, gen, n, options, control, narrowPlaneAccumulator_, chunks_, stats_, shared);
        } else if (nmaps <= kMaxPlaneMaps) {
            planeAccumulator_.Attach(&mapCounts_, setup.res * setup.res + 1);
            done = RunChunkedWalk(setup, gen, n, options, control, planeAccumulator_, chunks_, stats_, shared);
        } else if (narrowSums) {
            narrowColourAccumulator_.Attach(&colourSums_, mapColours_.data(), nmaps, options.colourSpill);
            done = RunChunkedWalk(setup, gen, n, options, control, narrowColourAccumulator_, chunks_, stats_, shared);
        } else {
            colourAccumulator_.Attach(&colourSums_, mapColours_.data());
            done = RunChunkedWalk(setup, gen, n, options, control, colourAccumulator_, chunks_, stats_, shared);
        }
    } else {
        JoinJournal(shared, WalkIdentity(model, resolution_, look_, gen.seed, n));
        const WalkCountsForm form = CountsForm(options.counting, boundForm);
        if (form == WalkCountsForm::Tiled) {
            tiledAccumulator_.Attach(&hits_);
            done = RunChunkedWalk(setup, gen, n, options, control, tiledAccumulator_, chunks_, stats_, shared);
        } else if (form == WalkCountsForm::Narrow) {
            narrowAccumulator_.Attach(&hits_);
            done = RunChunkedWalk(setup, gen, n, options, control, narrowAccumulator_, chunks_, stats_, shared);
        } else {
            accumulator_.Attach(&hits_);
            done = RunChunkedWalk(setup, gen, n, options, control, accumulator_, chunks_, stats_, shared);
        }
    }
    // A cancelled walk is not summed. Totals fills one of the two spans and leaves the other
    // empty.
    if (done && peers_) {
        const WalkTotals totals = Totals();
        peers_->SumOntoFirst(totals.counts);
        peers_->SumOntoFirst(totals.sums);
    }
    // n is at least 1, so 0 can only mean cancelled.
    return done ? n : 0;
}

void RandomWalk::JoinJournal(WalkSharing& sharing, std::uint64_t identity)
{
    if (!journal_)
        return;
    sharing.from = journal_->Resume(identity, Totals());
    // Totals is asked again at each save. The callback holds this object, and the sharing record
    // that carries it lives only as long as Run.
    sharing.segmentDone = [this](const WalkPosition& at) { journal_->Record(at, Totals()); };
}

// Picks the buffer the current look counts into, discard slot included. In frame colours it relies
// on nmaps_, so PrepareColourSums must have run for this walk.
WalkTotals RandomWalk::Totals()
{
    if (look_.colour != WalkColour::Frames)
        return {hits_, {}};
    if (nmaps_ > kMaxPlaneMaps)
        return {{}, colourSums_};
    return {mapCounts_, {}};
}

std::uint64_t WalkIdentity(const Model& model, int resolution, const WalkLook& look, std::uint32_t seed,
                           long long npoints)
{
    // Works on a copy, since computing the probabilities writes to the model.
    Model walked = model;
    ComputeWalkProbs(walked);
    const int nmaps = std::max(walked.nframes - 1, 0);
    std::vector<double> probs;
    std::vector<WalkMap> maps;
    ReadMaps(walked, nmaps, probs, maps);
    Fingerprint f;
    f.Add(std::uint32_t{1}); // the layout of what follows
    // Only the product counts: resolution 512 with supersampling 2 and resolution 1024 with 1 walk
    // the same grid and share an identity.
    f.Add(resolution * look.supersample);
    f.Add(look.colour == WalkColour::Frames);
    f.Add(nmaps);
    for (int k = 0; k < nmaps; ++k) {
        f.Add(maps[k]);
        f.Add(probs[k]);
        // In the other looks colours do not touch the totals, so recolouring a map leaves the
        // identity as it was.
        if (look.colour == WalkColour::Frames)
            f.Add(RGBToColor(walked.frames[k + 1].col));
    }
    // The same minimum as in Run, so requests for 0 points and for 1 are the same walk.
    f.Add(std::max(npoints, 1LL));
    f.Add(seed);
    return f.Value();
}

std::uint32_t RandomWalk::ToGrey(int white)
{
    // Hits() leaves out the discard slot, so points outside the picture cannot become the largest
    // count.
    return CountsToGrey(Hits(), white, pix_);
}

void RandomWalk::PrepareColourSums(int nmaps)
{
    // One form at a time: the other's memory goes before this one's comes.
    const std::size_t pixels = static_cast<std::size_t>(WalkResolution()) * static_cast<std::size_t>(WalkResolution()) + 1;
    if (nmaps <= kMaxPlaneMaps) {
        colourSums_ = {};
        colourAccumulator_ = ColourAccumulator{};
        narrowColourAccumulator_ = NarrowColourAccumulator{};
        // Compares with the previous walk's number, which is why nmaps_ is only updated at the
        // end. With the same number of maps the planes keep their size.
        if (nmaps != nmaps_)
            mapCounts_ = {};
        mapCounts_.resize(pixels * static_cast<std::size_t>(std::max(nmaps, 1)));
    } else {
        mapCounts_ = {};
        planeAccumulator_ = MapPlaneAccumulator{};
        tiledPlaneAccumulator_ = TiledPlaneAccumulator{};
        narrowPlaneAccumulator_ = NarrowPlaneAccumulator{};
        colourSums_.resize(pixels * kColourWords);
    }
    nmaps_ = nmaps;
}

ColourSum RandomWalk::ColourSums(std::size_t i) const
{
    if (nmaps_ > kMaxPlaneMaps) {
        const std::uint64_t* p = &colourSums_[i * kColourWords];
        return {p[0], p[1], p[2], p[3]};
    }
    // Builds the sums from the planes: 3 hits of a map coloured (255, 0, 0) and 2 of one coloured
    // (0, 0, 255) give 5, 765, 0, 510. The colours are those stored by the last walk, not the
    // model's present ones.
    ColourSum sum{};
    const std::size_t stride = static_cast<std::size_t>(WalkResolution()) * static_cast<std::size_t>(WalkResolution()) + 1;
    for (int k = 0; k < nmaps_; ++k) {
        // Widened to 64 bits so that count · colour cannot wrap.
        const std::uint64_t count = mapCounts_[static_cast<std::size_t>(k) * stride + i];
        const std::uint64_t* colour = &mapColours_[static_cast<std::size_t>(k) * kColourWords];
        for (int c = 0; c < kColourWords; ++c)
            sum[c] += count * colour[c];
    }
    return sum;
}

std::uint64_t RandomWalk::ToPicture(int white)
{
    if (look_.colour == WalkColour::Frames) {
        if (nmaps_ == 0) { // no walk yet, or no maps: black
            std::fill(pix_.begin(), pix_.end(), std::uint8_t{0});
            return 0;
        }
        // The shading asks for sums by sub-pixel index, so no second full-size buffer of sums is
        // built from the planes here.
        return ShadeColour(resolution_, look_, white, pix_, [this](std::size_t i) { return ColourSums(i); });
    }
    return ShadeCounts(Hits(), resolution_, look_, white, pix_);
}
