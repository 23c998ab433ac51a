/*
 * Gathers colour sums in one packed word per pixel and thread, and moves them into a shared total
 * of separate words. Attach sets the total and packs the colours, Prepare readies the scratch
 * sums, and the sinks then add points, spilling full pixels early. Fold moves the rest and leaves
 * the scratch zero for the next Prepare.
 */
#include "NarrowColourAccumulator.h"

#include "ThreadScratch.h"

#include <atomic>
#include <cassert>

namespace {

// Adds packed sums into a pixel's four total words; `add` for each.
template <class Add>
void Unpack(std::uint64_t packed, std::uint64_t* total, Add add)
{
    // Three points of colour (255, 0, 128) unpack as 3, 765, 0 and 384.
    for (int i = 0; i < kColourWords; ++i)
        add(total[i], (packed >> (16 * i)) & 0xffffu);
}

} // namespace

void NarrowColourSink::Spill(std::uint64_t* sums, std::uint64_t* total)
{
    // Relaxed order is enough, since only the additions must be indivisible; the packed word is
    // the thread's own and is cleared plainly.
    Unpack(*sums, total, [](std::uint64_t& word, std::uint64_t part) {
        std::atomic_ref<std::uint64_t>(word).fetch_add(part, std::memory_order_relaxed);
    });
    *sums = 0;
}

void NarrowColourAccumulator::Attach(ColourSumBuffer* total, const std::uint64_t* colours, int nmaps,
                                     std::uint32_t spillAt)
{
    assert(spillAt >= 1 && spillAt <= kMaxColourSpill && "NarrowColourAccumulator: spill count 1 .. 256");
    total_ = total;
    spillAt_ = spillAt;
    colours_.resize(static_cast<std::size_t>(nmaps));
    for (std::size_t k = 0; k < colours_.size(); ++k) {
        const std::uint64_t* c = colours + k * kColourWords;
        // The leading 1 makes the low field count points, which is what triggers a spill.
        assert(c[0] == 1 && c[1] <= 255 && c[2] <= 255 && c[3] <= 255 && "NarrowColourAccumulator: a colour");
        colours_[k] = PackedColour(c[1], c[2], c[3]);
    }
}

void NarrowColourAccumulator::Prepare(int threads, bool /*firstSegment*/)
{
    const std::size_t n = total_->size() / kColourWords;
    PrepareThreadScratch(scratch_, threads, n, cleared_);
    cleared_ = false; // until this segment is folded
}

void NarrowColourAccumulator::Fold(bool /*firstSegment*/)
{
    std::uint64_t* total = total_->data();
    for (std::vector<std::uint64_t>& s : scratch_) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == 0)
                continue;
            // Plain additions, so no thread may still be spilling into the total.
            Unpack(s[i], total + i * kColourWords, [](std::uint64_t& word, std::uint64_t part) { word += part; });
            s[i] = 0;
        }
    }
    cleared_ = true;
}
