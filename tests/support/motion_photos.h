#pragma once
// Motion-photo-shaped files for the tests and the fuzzer's seeds: JPEG marker segments around
// an XMP packet, the XMP of the two Google layouts, and Samsung's trailer, each laid out by hand
// here so that a test of the recogniser does not check it against itself. Nothing decodes the
// picture; the "video" is a few bytes that begin like an MP4 file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_string.h"

namespace veyla::testing {

// A marker segment: 0xFF, the marker, the big-endian length (counting itself), the body.
ByteString Segment(std::uint8_t marker, const ByteString& body);
// An APP1 segment holding `xmp` behind the XMP signature.
ByteString XmpSegment(std::string_view xmp);

// The XMP of the older layout: GCamera:MicroVideo and GCamera:MicroVideoOffset as given.
std::string MicroVideoXmp(std::string_view microVideo, std::string_view offset);

struct DirectoryItem {
  std::string semantic;
  std::string length;  // as the attribute's text; empty: none
};
// The XMP of the newer layout: Camera:MotionPhoto 1 and a Container:Directory of the items.
std::string DirectoryXmp(const std::vector<DirectoryItem>& items);

// SOI, the segments, a tiny scan and EOI.
ByteString JpegWith(const std::vector<ByteString>& segments);

// A few bytes that begin like an MP4 file ("ftyp").
ByteString VideoStandIn(std::size_t size);

struct SamsungEntry {
  std::uint16_t type = 0;
  std::uint32_t back = 0;  // from the directory's start back to the entry's data
  std::uint32_t length = 0;
};
// "SEFH", version 106, the entries, then the directory's size and "SEFT". `count` overrides the
// number of entries the header claims when it is not -1.
ByteString SamsungDirectory(const std::vector<SamsungEntry>& entries, long count = -1);
// The data of a Samsung entry: zeros, its type, the name's length and name, then `data`.
ByteString SamsungData(std::uint16_t type, std::string_view name, const ByteString& data);

enum class MotionLayout { MicroVideo, Directory, Samsung };
// A whole motion photo of that layout with a `videoSize`-byte video behind the picture.
ByteString MotionPhotoFile(MotionLayout layout, std::size_t videoSize = 40);

}  // namespace veyla::testing
