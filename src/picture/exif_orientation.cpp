/*
 * Turns an Exif APP1 payload into an Orientation. The marker check decides whether the system
 * library's raw tag reading runs at all, and a missing or out-of-range value falls back to
 * Upright. SwapsSides relies on the enumerators' numeric order.
 */
#include "picture/exif_orientation.h"

#include <algorithm>

#include "picture/system_decoder.h"

namespace veyla::picture {
namespace {

constexpr std::uint8_t kExifMarker[kExifMarkerLength] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace

bool IsExifBlock(std::span<const std::uint8_t> app1) {
  return app1.size() >= kExifMarkerLength &&
         std::equal(std::begin(kExifMarker), std::end(kExifMarker), app1.begin());
}

Orientation OrientationFromTag(std::optional<std::uint16_t> value) {
  // Zero and 9 or above map to Upright, so the cast below only ever sees a named enumerator.
  if (!value || *value < 1 || *value > 8) {
    return Orientation::Upright;
  }
  return static_cast<Orientation>(*value);
}

Orientation OrientationFromExif(std::span<const std::uint8_t> app1) {
  return IsExifBlock(app1) ? OrientationFromTag(ReadOrientationTag(app1)) : Orientation::Upright;
}

bool SwapsSides(Orientation orientation) {
  // The Exif values 5 to 8: Transpose, RotateClockwise, Transverse, RotateAnticlockwise.
  return orientation >= Orientation::Transpose;
}

}  // namespace veyla::picture
