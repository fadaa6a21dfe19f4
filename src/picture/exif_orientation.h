#pragma once
// How a camera's picture must be turned to stand upright: the orientation recorded in its Exif
// block (JPEG APP1 segment). Cameras and phones store the sensor's rows as they were and only
// record how the camera was held. The block is read by the system's own library
// (system_decoder.h); what its value means is decided here, once for every system.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veyla::picture {

// The eight orientations, by the Exif value. Each names what must be done to the stored rows
// to show the picture upright.
enum class Orientation : std::uint8_t {
  Upright = 1,
  MirrorHorizontally = 2,
  Rotate180 = 3,
  MirrorVertically = 4,
  Transpose = 5,        // mirror along the top-left to bottom-right diagonal
  RotateClockwise = 6,  // by 90 degrees
  Transverse = 7,       // mirror along the top-right to bottom-left diagonal
  RotateAnticlockwise = 8,
};

// Length of the marker that opens an Exif APP1 segment's payload: "Exif" and two zero bytes.
inline constexpr std::size_t kExifMarkerLength = 6;

// True when an APP1 payload is an Exif block (an APP1 segment may also hold XMP and others).
bool IsExifBlock(std::span<const std::uint8_t> app1);

// The orientation a recorded value names: Upright for none or a value outside 1..8.
Orientation OrientationFromTag(std::optional<std::uint16_t> value);

// The orientation an Exif block records. Upright when it records none, records a value outside
// 1..8, or cannot be read (a damaged block shows the picture as it is stored).
Orientation OrientationFromExif(std::span<const std::uint8_t> app1);

// True for the orientations that swap width and height.
bool SwapsSides(Orientation orientation);

}  // namespace veyla::picture
