/*
 * Turns a stream of bytes into one 64-bit number. Add feeds whole 8-byte words to Round and keeps
 * up to 7 leftover bytes for the next call; Value finishes a copy of the state and changes
 * nothing.
 */
#include "tools/Checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

} // namespace

void Checksum::Round(std::uint64_t word)
{
    state_ = std::rotl(state_ + word * kPrime2, 31) * kPrime1;
}

void Checksum::Add(std::span<const std::byte> bytes)
{
    length_ += bytes.size();
    const std::byte* at = bytes.data();
    std::size_t left = bytes.size();
    // Leftovers are completed first, which keeps the word boundaries of the whole stream: with 5
    // bytes pending, a call with 6 uses 3 to fill the word and keeps the other 3.
    if (npending_ > 0) {
        const std::size_t take = std::min(left, sizeof pending_ - npending_);
        std::memcpy(pending_ + npending_, at, take);
        npending_ += take;
        at += take;
        left -= take;
        if (npending_ < sizeof pending_)
            return;
        std::uint64_t word;
        std::memcpy(&word, pending_, sizeof word);
        Round(word);
        npending_ = 0;
    }
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        Round(word);
    }
    std::memcpy(pending_, at, left);
    npending_ = left;
}

std::uint64_t Checksum::Value() const
{
    std::uint64_t h = state_;
    // The last bytes, padded with zeros, then the length, so that trailing
    // zero bytes still count.
    if (npending_ > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, pending_, npending_);
        h = std::rotl(h + word * kPrime2, 31) * kPrime1;
    }
    h ^= length_ * kPrime3;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}
