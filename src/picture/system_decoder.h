#pragma once
// What each system brings to the picture room: its own decoding library's calls, below the
// policy written once above them (picture_decoder.h, exif_orientation.h).
//   POSIX systems: libjpeg(-turbo) for the JPEG pictures the DC scan reader leaves
//   (posix/libjpeg_decoder.cpp); the window toolkit's readers for PNG, GIF (its first frame)
//   and BMP, told by their first bytes (posix/toolkit_formats.cpp); libexif for the camera's
//   orientation (posix/libexif_tag_reader.cpp).
//   Windows: the Windows Imaging Component for all of them (windows/wic_decoder.cpp,
//   windows/wic_tag_reader.cpp); it tells the format by the content and knows whatever the
//   system's codecs know.
// Each decoder hands back the picture as stored, at its own size or reduced by the library to
// no less than TargetSize (decoded_picture.h), never above kMaxDecodedBytes; nullopt for no
// picture.

#include <cstdint>
#include <optional>
#include <span>

#include "picture/exif_orientation.h"
#include "picture/file_chunks.h"
#include "picture/picture_decoder.h"
#include "picture/picture_fit.h"
#include "picture/pixels.h"
#include "platform/file.h"

namespace veyla::picture {

struct StoredPicture {
  Pixels decoded;
  PixelSize original;  // the picture's own size, as stored
  Orientation orientation = Orientation::Upright;
  JpegRoute route = JpegRoute::LibraryAllScans;  // for a JPEG: how it was read
};

struct JpegRequest {
  PixelSize area;
  double devicePixelRatio = 1.0;
  JpegScaling scaling = JpegScaling::SmallestNotBelowDrawnSize;
};

// A JPEG, read from the file's position on, which is its start. `headerOrientation`: what the
// Exif block among the segments the DC scan reader read records (Upright without one).
std::optional<StoredPicture> DecodeJpegWithSystem(platform::File& file,
                                                  Orientation headerOrientation,
                                                  const JpegRequest& request);

// A picture besides JPEG; `chunks` reads `file` and has read its front only.
std::optional<StoredPicture> DecodeOtherWithSystem(platform::File& file, FileChunks& chunks,
                                                   PixelSize area, double devicePixelRatio,
                                                   const ToolkitReader& toolkit);

// The first Orientation value (tag 0x0112) in the first directory of an Exif APP1 payload
// ("Exif", two zero bytes, TIFF data), as stored; nullopt when it records none or the library
// cannot read the block. Only the raw value crosses; what it means is decided once, above.
std::optional<std::uint16_t> ReadOrientationTag(std::span<const std::uint8_t> app1);

}  // namespace veyla::picture
