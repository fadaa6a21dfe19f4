#pragma once
// The orientation a picture's metadata records, asked of WIC's metadata query reader: the Exif
// Orientation tag of the first directory, else XMP's tiff:Orientation, on a codec's frame.

#include <propidl.h>
#include <wincodec.h>

#include <cstdint>
#include <optional>

namespace veyla::picture {

// An orientation value as WIC hands it out: a SHORT (the first of several) in an Exif
// directory, text (a decimal number) in XMP; nullopt for anything else.
std::optional<std::uint16_t> RecordedValue(const PROPVARIANT& value);

// The value as recorded, nullopt when neither query finds one; what it means is decided by
// the caller (exif_orientation.h).
std::optional<std::uint16_t> QueryOrientation(IWICMetadataQueryReader& reader);

}  // namespace veyla::picture
