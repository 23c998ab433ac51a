// The frame-colour walk's sums, exact integers so that a point can be taken
// back exactly (a chunk walked from a wrong guess is undone point by point,
// see ChunkedWalk.h). Two forms:
//
// - Sets of up to kMaxPlaneMaps maps: a count per map and pixel (one plane of
//   counts per map, each with its own discard slot). A point costs what a
//   grey point costs, one 32-bit increment, and the colours are summed when
//   the picture is made. The planes take more memory than one set of
//   counts, but a map's points fall in its own part of the picture, so the
//   cache lines a walk touches are about the grey walk's. The planes fold and saturate as the grey counts do
//   (MapPlaneAccumulator is a HitAccumulator over all planes).
// - Larger sets: the colour sums below. Where memory allows, the walk keeps
//   each thread's sums narrow and adds them into this form's total as it
//   goes (NarrowColourAccumulator.h); ColourAccumulator itself, full-width
//   sums in every thread, serves pictures too large for that.
//
// A pixel holds four 64-bit words, count, red, green, blue (32 bytes, so
// one point touches one cache line); a map's colour is four words, 1 and its
// channels as 0 .. 255. 64-bit sums cannot wrap in any walk the program
// makes (2^64 / 255 points), so no segment needs folding for exactness and the
// first thread sums straight into the total in every segment; the others sum
// into scratch buffers kept from walk to walk, added into the total after
// each segment.
#pragma once

#include "HitAccumulator.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

constexpr int kColourWords = 4; // count, red, green, blue

// Allocates on 64-byte boundaries, so that a pixel's four words lie in one
// cache line: from malloc they start 16 bytes into a line, and every other
// pixel's point then touches two lines.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};

    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlign); }
    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const noexcept
    {
        return true;
    }
};

// The frame colours' sums of larger sets, kColourWords words a pixel.
using ColourSumBuffer = std::vector<std::uint64_t, CacheLineAllocator<std::uint64_t>>;

// The hit sink of the frame-colour walk (see WalkChain.h).
struct ColourSink {
    std::uint64_t* sums;           // kColourWords a pixel, R·R + 1 pixels
    const std::uint64_t* colours;  // kColourWords a map: 1, red, green, blue

    void Add(std::uint32_t pixel, std::uint32_t map)
    {
        std::uint64_t* p = sums + std::size_t{kColourWords} * pixel;
        const std::uint64_t* c = colours + std::size_t{kColourWords} * map;
        for (int i = 0; i < kColourWords; ++i)
            p[i] += c[i];
    }
    void Remove(std::uint32_t pixel, std::uint32_t map)
    {
        std::uint64_t* p = sums + std::size_t{kColourWords} * pixel;
        const std::uint64_t* c = colours + std::size_t{kColourWords} * map;
        for (int i = 0; i < kColourWords; ++i)
            p[i] -= c[i];
    }
};

// The hit sink of the per-map counts: plane `map` starts at map · stride.
struct MapPlaneCounter {
    std::uint32_t* counts;
    std::uint32_t stride; // R·R + 1

    void Add(std::uint32_t pixel, std::uint32_t map) { ++counts[std::size_t{map} * stride + pixel]; }
    void Remove(std::uint32_t pixel, std::uint32_t map) { --counts[std::size_t{map} * stride + pixel]; }
};

// The grey walk's accumulation over all the planes at once.
class MapPlaneAccumulator : public HitAccumulator {
public:
    using Sink = MapPlaneCounter;

    // The total: nmaps planes of `stride` counts, all zero.
    void Attach(std::vector<std::uint32_t>* total, std::uint32_t stride)
    {
        HitAccumulator::Attach(total);
        stride_ = stride;
    }
    Sink SinkFor(int thread) { return {HitAccumulator::SinkFor(thread).counts, stride_}; }

private:
    std::uint32_t stride_ = 0;
};

// The accumulation policy of RunChunkedWalk for ColourSink.
class ColourAccumulator {
public:
    using Sink = ColourSink;

    // Before each walk: the total (all zero, kColourWords · (R·R + 1) words)
    // and the maps' colours, both kept alive by the caller for the walk.
    void Attach(ColourSumBuffer* total, const std::uint64_t* colours)
    {
        total_ = total;
        colours_ = colours;
    }

    void Prepare(int threads, bool firstSegment);
    Sink SinkFor(int thread) { return {buffers_[static_cast<std::size_t>(thread)], colours_}; }
    void Fold(bool firstSegment);

private:
    ColourSumBuffer* total_ = nullptr;
    const std::uint64_t* colours_ = nullptr;
    std::vector<ColourSumBuffer> scratch_;
    std::vector<std::uint64_t*> buffers_;
};
