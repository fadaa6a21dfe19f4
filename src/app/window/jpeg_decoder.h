#pragma once
// JPEG pictures for the picture box, through libjpeg(-turbo), read straight from the file,
// turned upright as the camera recorded in its Exif block (exif_orientation.h).
//
// The decoder reads the header, works out the size in device pixels the upright picture is drawn
// at in a box of `areaWidth` × `areaHeight` (picture_fit.h), lets libjpeg scale in the DCT
// domain to the smallest size of M/8 (M = 1..8) that is not below it, and smooth-scales that to
// it. Greyscale, colour (YCbCr/RGB) and CMYK/YCCK pictures (the Adobe convention: a file with
// an Adobe marker stores inverted values), baseline and progressive.
//
// A progressive picture drawn at 1/8 needs only its DC coefficients. The DC scan reader
// (jpeg_dc_reader.h) draws the pictures it knows from those scans alone, in memory near the
// size of the eighth; the others go to libjpeg in buffered-image mode, which stops after the
// scan that completes every component's DC coefficients. Either way the scans after that are
// not read, so damage in them goes unnoticed. Both routes read the Exif orientation from the
// header, choose the eighth by the file's own (stored) size, and leave the turning upright to
// the final scaling they share (ScaledForArea).
//
// Bytes after the image's end are never read. A damaged, truncated or unsupported file gives
// nullopt: errors return to the decoder instead of ending the process, and libjpeg's messages
// are never printed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "app/window/decoded_picture.h"
#include "app/window/file_chunks.h"

namespace veyla::window {

enum class JpegScaling {
  SmallestNotBelowDrawnSize,  // what the picture box uses
  SmallestThroughLibjpeg,     // the same without the DC scan reader: for comparison only
  FullSize,                   // decode every pixel, then scale: for comparison only
};

// Which decoder drew the picture.
enum class JpegRoute {
  LibjpegAllScans,
  LibjpegDcScans,  // progressive, buffered-image mode, stopped once the DC is complete
  DcScanReader,
};

// What the decoder built (the picture as stored) before the final scaling, for measurements.
struct JpegDecodeStats {
  int decodedWidth = 0;
  int decodedHeight = 0;
  qsizetype decodedBytes = 0;
  JpegRoute route = JpegRoute::LibjpegAllScans;
};

// Decodes the JPEG whose bytes `chunks` delivers from its first byte on, for a screen with
// `devicePixelRatio` device pixels to a pixel of the window (decoded_picture.h).
std::optional<DecodedPicture> DecodeJpegForArea(
    FileChunks& chunks, int areaWidth, int areaHeight,
    JpegScaling scaling = JpegScaling::SmallestNotBelowDrawnSize, JpegDecodeStats* stats = nullptr,
    double devicePixelRatio = 1.0);

// True when `front` starts like a JPEG file (start-of-image marker, then a marker).
bool LooksLikeJpeg(std::span<const std::uint8_t> front);

}  // namespace veyla::window
