#pragma once
// JPEG pictures for the picture box, read straight from the file, turned upright as the camera
// recorded in its Exif block (exif_orientation.h).
//
// The decoder works out the size in device pixels the upright picture is drawn at in a box of
// `area` (picture_fit.h), has the picture decoded at the smallest size the decoding library
// reaches by itself (a DCT scale of M/8) that is not below it, and smooth-scales that to it.
//
// A progressive picture drawn at 1/8 needs only its DC coefficients. The DC scan reader
// (jpeg_dc_reader.h) draws the pictures it knows from those scans alone, in memory near the
// size of the eighth; the others go to the system's decoder (system_decoder.h). Both
// routes choose the eighth by the file's own (stored) size and leave the turning upright to
// the final scaling they share (ScaledForArea).
//
// A damaged, truncated or unsupported file gives nullopt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/decoded_picture.h"
#include "picture/file_chunks.h"
#include "platform/file.h"

namespace veyla::picture {

enum class JpegScaling {
  SmallestNotBelowDrawnSize,  // what the picture box uses
  SmallestThroughLibrary,     // the same without the DC scan reader: for comparison only
  FullSize,                   // decode every pixel, then scale: for comparison only
};

// Which decoder drew the picture.
enum class JpegRoute {
  LibraryAllScans,
  LibraryDcScans,  // progressive, stopped once the DC is complete (libjpeg only)
  DcScanReader,
};

// What the decoder built (the picture as stored) before the final scaling, for measurements.
struct JpegDecodeStats {
  int decodedWidth = 0;
  int decodedHeight = 0;
  std::size_t decodedBytes = 0;
  JpegRoute route = JpegRoute::LibraryAllScans;
};

// Decodes the JPEG `file` holds, whose bytes `chunks` (over `file`, not yet read from) delivers
// from its first byte on, for a screen with `devicePixelRatio` device pixels to a pixel of the
// window (decoded_picture.h).
std::optional<DecodedPicture> DecodeJpegForArea(
    platform::File& file, FileChunks& chunks, PixelSize area,
    JpegScaling scaling = JpegScaling::SmallestNotBelowDrawnSize, JpegDecodeStats* stats = nullptr,
    double devicePixelRatio = 1.0);

// True when `front` starts like a JPEG file (start-of-image marker, then a marker).
bool LooksLikeJpeg(std::span<const std::uint8_t> front);

}  // namespace veyla::picture
