// The checkpoints' checksum: the same bytes give the same sum however they
// are fed; one changed word, a zeroed block or trailing zeros change it.
#include "tools/Checksum.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Feeds the bytes in order, piece by piece; the last piece takes what is left, so 1001 bytes in
// pieces of 64 make 15 full ones and one of 41. A piece of 0 would never advance.
std::uint64_t SumOf(const std::vector<std::byte>& bytes, std::size_t piece)
{
    Checksum sum;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        sum.Add(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    return sum.Value();
}

} // namespace

TEST(Checksum, DependsOnTheBytesNotOnHowTheyAreFed)
{
    std::vector<std::byte> bytes(1001);
    // The cast keeps the value modulo 256, and 37 is odd, so any 256 bytes in a row all differ:
    // zeroing or swapping below really changes the data.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::byte(i * 37 + 11);
    const std::uint64_t whole = SumOf(bytes, bytes.size());
    // 1001 is 125 * 8 + 1, so pieces of 8 and of 1000 both end with a single byte.
    for (std::size_t piece : {1, 3, 7, 8, 9, 64, 1000})
        EXPECT_EQ(SumOf(bytes, piece), whole) << "pieces of " << piece;

    struct Change {
        const char* what;
        std::vector<std::byte> bytes;
    };
    std::vector<Change> changes;
    auto flipped = bytes;
    flipped[500] ^= std::byte{1};
    changes.push_back({"one bit flipped", flipped});
    auto zeroed = bytes;
    std::fill(zeroed.begin() + 64, zeroed.begin() + 128, std::byte{0});
    changes.push_back({"a block zeroed", zeroed});
    // The extra zero falls in the same unfinished 8-byte word, where a sum that only padded with
    // zeros would miss it.
    auto longer = bytes;
    longer.push_back(std::byte{0});
    changes.push_back({"a zero byte more", longer});
    // Plain addition of words would not notice a change of order.
    auto swapped = bytes;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    changes.push_back({"two words swapped", swapped});
    for (const Change& c : changes)
        EXPECT_NE(SumOf(c.bytes, 64), whole) << c.what;
}
