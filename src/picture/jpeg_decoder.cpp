/*
 * Decodes a JPEG file for a box of a given area by one of two routes. Under
 * SmallestNotBelowDrawnSize the DC scan reader goes first. A Damaged result ends the decode, and a
 * Decoded one goes straight to the final scaling. A NotHandled result falls through to the
 * system's decoder, together with the orientation the reader found. Each route fills in the
 * optional stats before ScaledForArea turns the picture upright and sizes it.
 */
#include "picture/jpeg_decoder.h"

#include <utility>
#include <vector>

#include "picture/jpeg_dc_reader.h"
#include "picture/system_decoder.h"

namespace veyla::picture {
namespace {

// A null stats pointer skips the report.
void Report(JpegDecodeStats* stats, const Pixels& decoded, JpegRoute route) {
  if (stats != nullptr) {
    *stats = {decoded.Width(), decoded.Height(), decoded.SizeInBytes(), route};
  }
}

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> front) {
  // Needs at least three bytes: the start-of-image marker 0xFF 0xD8, then the 0xFF of the next
  // marker.
  return front.size() >= 3 && front[0] == 0xFF && front[1] == 0xD8 && front[2] == 0xFF;
}

std::optional<DecodedPicture> DecodeJpegForArea(platform::File& file, FileChunks& chunks,
                                                PixelSize area, JpegScaling scaling,
                                                JpegDecodeStats* stats, double devicePixelRatio) {
  std::vector<std::uint8_t> alreadyRead;
  Orientation headerOrientation = Orientation::Upright;
  if (scaling == JpegScaling::SmallestNotBelowDrawnSize) {
    DcReading reading = ReadJpegDcPicture(chunks, area, devicePixelRatio);
    // Damaged means the reader had taken the picture on, so the system's decoder is not tried.
    if (reading.outcome == DcReadOutcome::Damaged) {
      return std::nullopt;
    }
    if (reading.outcome == DcReadOutcome::Decoded) {
      Report(stats, reading.eighth, JpegRoute::DcScanReader);
      return ScaledForArea(std::move(reading.eighth), reading.original, area, reading.orientation,
                           devicePixelRatio);
    }
    alreadyRead = std::move(reading.alreadyRead);  // the system's decoder starts from byte one
    headerOrientation = reading.orientation;
  }
  std::optional<StoredPicture> stored = DecodeJpegWithSystem(
      {file, chunks, alreadyRead, headerOrientation}, {area, devicePixelRatio, scaling});
  if (!stored) {
    return std::nullopt;
  }
  Report(stats, stored->decoded, stored->route);
  return ScaledForArea(std::move(stored->decoded), stored->original, area, stored->orientation,
                       devicePixelRatio);
}

}  // namespace veyla::picture
