// A 64-bit checksum of a stream of bytes, fed in pieces of any size: the
// same bytes give the same sum however they are cut. It guards saved state
// (checkpoints) against a flipped bit, a zeroed block or a hand edit, at
// the speed of reading: one multiply-rotate-multiply round a word, the
// round of xxHash64, whose every step is a bijection, so any one changed
// word changes the sum. It is no defence against a deliberate forgery.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class Checksum {
public:
    void Add(std::span<const std::byte> bytes);
    // The sum of everything added; adding may go on afterwards.
    std::uint64_t Value() const;

private:
    void Round(std::uint64_t word);

    std::uint64_t state_ = 0x27D4EB2F165667C5ull;
    std::uint64_t length_ = 0;
    std::byte pending_[8]{};
    std::size_t npending_ = 0;
};
