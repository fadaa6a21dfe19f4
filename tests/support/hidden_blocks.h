#pragma once
// Carrier files made and taken apart by the tests: a stand-in for the picture, trailers
// written byte by byte, whole blocks as a hide writes them, and the walk back through the
// blocks at the end of a file. The byte layout is done here by hand, so a test of the
// block encoder or the trailer reader does not check that code against itself.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "common/byte_string.h"

namespace veyla::testing {

// A few bytes that stand for the JPEG in front of the hidden blocks (start and end markers
// around a JFIF header); nothing decodes them.
extern const ByteString kPictureStandIn;

ByteString Concat(std::initializer_list<std::span<const std::uint8_t>> parts);

// A 12-byte trailer: flag and length as little-endian int32, then the marker (four bytes
// normally; any text, for trailers no hide would write).
ByteString HandTrailer(std::int32_t flag, std::int32_t length, std::string_view marker = "1973");

// The block a hide appends for `message` encrypted under `password` (the default password
// "kvb" included: it is passed like any other) with password flag `flag`.
ByteString HiddenBlock(const ByteString& message, std::string_view password, std::int32_t flag);

struct FoundBlock {
  std::int32_t flag = 0;
  ByteString ciphertext;
};

struct BlockWalk {
  std::vector<FoundBlock> blocks;  // the last block of the file first
  std::size_t stoppedAt = 0;       // where the walk ended: the picture's size when all are whole
};

// Walks back from the end of `file`, trailer by trailer, while the bytes behind the first
// `pictureSize` end in a whole block: the marker "1973" and a length that fits.
BlockWalk WalkBlocksBack(const ByteString& file, std::size_t pictureSize);

}  // namespace veyla::testing
