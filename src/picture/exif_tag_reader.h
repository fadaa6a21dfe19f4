#pragma once
// What each system brings to the reading of a camera's orientation: its own library's reading
// of the Orientation tag (0x0112) in the first directory of an Exif block. Only the raw value
// crosses; what it means is decided once, above (exif_orientation.h).
//   POSIX systems: libexif (posix/libexif_tag_reader.cpp).
//   Windows: the Windows Imaging Component's IFD metadata reader (windows/wic_tag_reader.cpp);
//   a codec's frame that hands out its metadata is asked through WIC's metadata query reader
//   as well (windows/wic_decoder.cpp).

#include <cstdint>
#include <optional>
#include <span>

namespace veyla::picture {

// The first Orientation value an Exif APP1 payload ("Exif", two zero bytes, TIFF data)
// records, as stored; nullopt when it records none or the library cannot read the block.
std::optional<std::uint16_t> ReadOrientationTag(std::span<const std::uint8_t> app1);

}  // namespace veyla::picture
