#include "carrier/jpeg_segments.h"

#include <algorithm>
#include <array>

#include "common/bytes.h"
#include "common/jpeg_markers.h"

namespace veyla::carrier {

namespace {

using namespace jpeg;  // the marker codes

// Exactly `into.size()` bytes at `offset`, or false when the source ends first.
Result<bool> ReadExactly(const ByteSource& read, std::uint64_t offset,
                         std::span<std::uint8_t> into) {
  auto got = read(offset, into);
  if (!got) return got.error();
  return got.value() == into.size();
}

}  // namespace

Result<std::optional<ByteString>> FindXmpPacket(const ByteSource& read, std::uint64_t end) {
  const auto none = [] { return Result<std::optional<ByteString>>(std::optional<ByteString>()); };
  std::array<std::uint8_t, 4> header{};
  if (end < 2) return none();
  auto start = ReadExactly(read, 0, std::span(header).first(2));
  if (!start) return start.error();
  if (!start.value() || header[0] != kMarkerPrefix || header[1] != kStartOfImage) return none();

  std::uint64_t at = 2;
  for (std::size_t segment = 0; segment < kMaxSegments; ++segment) {
    if (end - at < header.size()) return none();
    auto got = ReadExactly(read, at, header);
    if (!got) return got.error();
    if (!got.value() || header[0] != kMarkerPrefix) return none();
    const std::uint8_t marker = header[1];
    if (marker == kMarkerPrefix) {  // a fill byte in front of the marker
      at += 1;
      continue;
    }
    if (StandsAlone(marker)) {
      at += 2;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage || marker == kStartOfImage) return none();
    // The length counts itself but not the marker.
    const std::uint16_t length = LoadBe16(std::span(header).subspan<2, 2>());
    if (length < 2 || end - at - 2 < length) return none();
    const std::uint64_t body = at + header.size();
    const std::size_t bodySize = length - 2u;
    if (marker == kExifApplication && bodySize >= kXmpSignature.size()) {
      std::array<std::uint8_t, kXmpSignature.size()> signature{};
      auto read_signature = ReadExactly(read, body, signature);
      if (!read_signature) return read_signature.error();
      if (read_signature.value() &&
          std::equal(signature.begin(), signature.end(), kXmpSignature.begin())) {
        ByteString packet(bodySize - kXmpSignature.size());
        auto whole = ReadExactly(read, body + kXmpSignature.size(), packet);
        if (!whole) return whole.error();
        if (!whole.value()) return none();
        return std::optional<ByteString>(std::move(packet));
      }
    }
    at = body + bodySize;
  }
  return none();
}

}  // namespace veyla::carrier
