#pragma once
// Turns a picture file into the picture the picture box draws: one API for every window. The
// format is told by the file's first bytes, never by its name. A JPEG goes through the JPEG
// decoder below; the other formats through the system's decoder (system_decoder.h). Anything
// else, and any damaged picture, gives nullopt: the box stays empty.
//
// JPEG pictures are read straight from the file and turned upright as the camera recorded in
// its Exif block (exif_orientation.h). The decoder works out the size in device pixels the
// upright picture is drawn at in a box of `area` (picture_fit.h), has the picture decoded at
// the smallest size the decoding library reaches by itself (a DCT scale of M/8) that is not
// below it, and smooth-scales that to it.
//
// A progressive picture drawn at 1/8 needs only its DC coefficients. The DC scan reader
// (jpeg_dc_reader.h) draws the pictures it knows from those scans alone, in memory near the
// size of the eighth; the others go to the system's decoder, which reads the file again from
// its start. Both routes choose the eighth by the file's own (stored) size and leave the
// turning upright to the final scaling they share (ScaledForArea). Between 1/8 and 8/8 libjpeg
// likewise stops after the scans that bring in the coefficients its scale shows.

#include <cstddef>
#include <functional>
#include <optional>

#include "picture/decoded_picture.h"
#include "picture/file_chunks.h"
#include "picture/pixels.h"
#include "platform/file.h"

namespace veyla::picture {

// Decodes a whole picture of a format besides JPEG at its own size, from the bytes `chunks`
// delivers: the window toolkit's readers where the system's own library has none (Linux).
// `format` names it: "png", "gif" or "bmp". nullopt for a damaged picture.
using ToolkitReader = std::function<std::optional<Pixels>(FileChunks& chunks, const char* format)>;

// `file` is read from its start. `area`: the picture box's inner area in the window's pixels;
// the picture is made for a screen with `devicePixelRatio` device pixels to each of them.
std::optional<DecodedPicture> DecodePictureFile(platform::File& file, PixelSize area,
                                                double devicePixelRatio = 1.0,
                                                const ToolkitReader& toolkit = {});

enum class JpegScaling {
  SmallestNotBelowDrawnSize,  // what the picture box uses
  SmallestThroughLibrary,     // the same without the DC scan reader: for comparison only
  FullSize,                   // decode every pixel, then scale: for comparison only
};

// Which decoder drew the picture.
enum class JpegRoute {
  LibraryAllScans,
  LibraryFirstScans,  // progressive below 8/8, stopped once its scale's scans are in (libjpeg)
  DcScanReader,
};

// What the decoder built (the picture as stored) before the final scaling, for measurements.
struct JpegDecodeStats {
  int decodedWidth = 0;
  int decodedHeight = 0;
  std::size_t decodedBytes = 0;
  JpegRoute route = JpegRoute::LibraryAllScans;
};

// The JPEG `file` holds, read from its start: what DecodePictureFile does with a JPEG, given
// the default `scaling`.
std::optional<DecodedPicture> DecodeJpegForArea(
    platform::File& file, PixelSize area,
    JpegScaling scaling = JpegScaling::SmallestNotBelowDrawnSize, JpegDecodeStats* stats = nullptr,
    double devicePixelRatio = 1.0);

}  // namespace veyla::picture
