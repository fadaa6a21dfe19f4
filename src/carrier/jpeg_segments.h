#pragma once
// The XMP packet of a JPEG file, found by walking its marker segments from the start of the
// file up to the image data. The walk reads each segment's four header bytes and nothing else
// until it meets the XMP segment, so it costs a few small reads whatever the file's size, and
// it is bounded: at most kMaxSegments segments, never a byte past `end`.

#include <cstddef>
#include <optional>
#include <string_view>

#include "carrier/byte_source.h"
#include "common/byte_string.h"

namespace veyla::carrier {

// What an APP1 segment holding an XMP packet begins with, its zero byte included.
inline constexpr std::string_view kXmpSignature{"http://ns.adobe.com/xap/1.0/\0", 29};

inline constexpr std::size_t kMaxSegments = 256;

// The bytes of the first XMP packet among the segments in front of the image data of the JPEG
// whose first `end` bytes `read` gives; none when the bytes are not a JPEG (no start-of-image
// marker), hold no such packet, or the segments break off before one.
Result<std::optional<ByteString>> FindXmpPacket(const ByteSource& read, std::uint64_t end);

}  // namespace veyla::carrier
