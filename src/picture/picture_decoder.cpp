/*
 * Chooses how a picture file is decoded. DecodePictureFile looks at the first chunk, sends a JPEG
 * to DecodeJpegForArea and anything else to the system decoder, then hands the stored picture to
 * ScaledForArea. DecodeJpegForArea tries the DC scan reader first when scaling is
 * SmallestNotBelowDrawnSize. Failing that, it falls back to the system decoder with the
 * orientation the reader found in the header. Every attempt rewinds the file first, since the
 * reader before it has moved its position.
 */
#include "picture/picture_decoder.h"

#include <cstdint>
#include <span>
#include <utility>

#include "common/jpeg_markers.h"
#include "picture/jpeg_dc_reader.h"
#include "picture/system_decoder.h"

namespace veyla::picture {
namespace {

// True when `front` starts like a JPEG file (start-of-image marker, then a marker).
bool LooksLikeJpeg(std::span<const std::uint8_t> front) {
  // A front shorter than three bytes is never taken for JPEG, so it goes to the system decoder.
  return front.size() >= 3 && front[0] == jpeg::kMarkerPrefix && front[1] == jpeg::kStartOfImage &&
         front[2] == jpeg::kMarkerPrefix;
}

// Back to the file's first byte, for a decoder that reads it from the start.
bool Rewind(platform::File& file) {
  const Result<std::uint64_t> size = file.Size();
  return size.ok() && file.SeekFromEnd(size.value()).ok();
}

void Report(JpegDecodeStats* stats, const Pixels& decoded, JpegRoute route) {
  if (stats != nullptr) {
    *stats = {decoded.Width(), decoded.Height(), decoded.SizeInBytes(), route};
  }
}

}  // namespace

std::optional<DecodedPicture> DecodePictureFile(platform::File& file, PixelSize area,
                                                double devicePixelRatio,
                                                const ToolkitReader& toolkit) {
  FileChunks chunks(file);
  if (LooksLikeJpeg(chunks.Front())) {
    return DecodeJpegForArea(file, area, JpegScaling::SmallestNotBelowDrawnSize, nullptr,
                             devicePixelRatio);
  }
  std::optional<StoredPicture> stored =
      DecodeOtherWithSystem(file, chunks, area, devicePixelRatio, toolkit);
  // A failed read in FileChunks counts as a damaged picture even when the system decoder returned
  // pixels.
  if (!stored || chunks.Failed()) {
    return std::nullopt;
  }
  return ScaledForArea(std::move(stored->decoded), stored->original, area, stored->orientation,
                       devicePixelRatio);
}

std::optional<DecodedPicture> DecodeJpegForArea(platform::File& file, PixelSize area,
                                                JpegScaling scaling, JpegDecodeStats* stats,
                                                double devicePixelRatio) {
  Orientation headerOrientation = Orientation::Upright;
  if (scaling == JpegScaling::SmallestNotBelowDrawnSize) {
    if (!Rewind(file)) {
      return std::nullopt;
    }
    FileChunks chunks(file);
    DcReading reading = ReadJpegDcPicture(chunks, area, devicePixelRatio);
    // Damaged ends the decode. Any other outcome besides Decoded falls through to the system
    // decoder, keeping the orientation the reader found.
    if (reading.outcome == DcReadOutcome::Damaged) {
      return std::nullopt;
    }
    if (reading.outcome == DcReadOutcome::Decoded) {
      Report(stats, reading.eighth, JpegRoute::DcScanReader);
      return ScaledForArea(std::move(reading.eighth), reading.original, area, reading.orientation,
                           devicePixelRatio);
    }
    headerOrientation = reading.orientation;
  }
  if (!Rewind(file)) {
    return std::nullopt;
  }
  std::optional<StoredPicture> stored =
      DecodeJpegWithSystem(file, headerOrientation, {area, devicePixelRatio, scaling});
  if (!stored) {
    return std::nullopt;
  }
  Report(stats, stored->decoded, stored->route);
  return ScaledForArea(std::move(stored->decoded), stored->original, area, stored->orientation,
                       devicePixelRatio);
}

}  // namespace veyla::picture
