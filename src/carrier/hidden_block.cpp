/*
 * Lays out the 12-byte trailer that ends each block: a little-endian int32 flag at offset 0, the
 * ciphertext length at 4 and the marker from 8. EncodeTrailer and EncodeBlock write it behind a
 * ciphertext; HasMarker, ParseTrailer and BlockStart read it back from a file's end.
 */
#include "carrier/hidden_block.h"

#include <algorithm>
#include <span>

#include "common/bytes.h"

namespace veyla::carrier {

namespace {
constexpr std::size_t kFlagOffset = 0;
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kMarkerOffset = 8;
}  // namespace

bool HasMarker(const ByteString& tail) {
  if (tail.size() < kTrailerSize) return false;
  const auto markerStart = tail.begin() + kMarkerOffset;
  // The marker region ends at the first zero byte, and the bytes before it must be exactly
  // kMarker, no more and no fewer.
  const auto markerEnd = std::find(markerStart, tail.end(), std::uint8_t{0});
  return std::equal(markerStart, markerEnd, kMarker.begin(), kMarker.end());
}

Trailer ParseTrailer(const ByteString& tail) {
  // A tail too short gives a default Trailer rather than a read past its end.
  if (tail.size() < kTrailerSize) return {};
  const std::span<const std::uint8_t> bytes(tail);
  return Trailer{LoadLeInt32(bytes.subspan<kFlagOffset, 4>()),
                 LoadLeInt32(bytes.subspan<kLengthOffset, 4>())};
}

std::optional<std::uint64_t> BlockStart(const Trailer& trailer, std::uint64_t end) {
  // In 64 bits: L + 12 overflows no int32 and is compared with the real offset.
  if (trailer.cipherLength < 0 || end < kTrailerSize) return std::nullopt;
  const auto length = static_cast<std::uint64_t>(trailer.cipherLength);
  // With end 112, a length of 100 gives start 0, while a length of 101 would reach before the
  // start and gives none.
  if (length > end - kTrailerSize) return std::nullopt;
  return end - kTrailerSize - length;
}

TrailerBytes EncodeTrailer(const Trailer& trailer) {
  TrailerBytes bytes{};
  const std::span<std::uint8_t, kTrailerSize> out(bytes);
  StoreLeInt32(out.subspan<kFlagOffset, 4>(), trailer.passwordFlag);
  StoreLeInt32(out.subspan<kLengthOffset, 4>(), trailer.cipherLength);
  std::copy(kMarker.begin(), kMarker.end(), bytes.begin() + kMarkerOffset);
  return bytes;
}

ByteString EncodeBlock(const ByteString& ciphertext, std::int32_t passwordFlag) {
  const TrailerBytes trailer =
      EncodeTrailer({passwordFlag, static_cast<std::int32_t>(ciphertext.size())});
  ByteString block;
  block.reserve(ciphertext.size() + kTrailerSize);
  block.insert(block.end(), ciphertext.begin(), ciphertext.end());
  block.insert(block.end(), trailer.begin(), trailer.end());
  return block;
}

}  // namespace veyla::carrier
