/*
 * Reads the camera's orientation from a JPEG APP1 block through libexif and says which
 * orientations swap width and height. Any block that is not Exif, that cannot be loaded, or that
 * has no usable tag counts as Upright.
 */
#include "app/window/exif_orientation.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace veyla::window {
namespace {

constexpr std::uint8_t kExifMarker[kExifMarkerLength] = {'E', 'x', 'i', 'f', 0, 0};

// Lets the unique_ptr release the data with libexif's reference count.
struct ExifDataRelease {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataRelease>;

// nullptr when libexif cannot allocate, or when the block is longer than its unsigned length
// parameter can hold.
ExifDataPtr LoadExif(std::span<const std::uint8_t> app1) {
  ExifDataPtr data(exif_data_new());
  if (!data || app1.size() > std::numeric_limits<unsigned int>::max()) {
    return nullptr;
  }
  // Read the block as it is: libexif would otherwise add the entries it finds missing.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  // The load result is not checked. A block libexif cannot parse leaves no entries, and
  // OrientationFromExif then finds no tag.
  exif_data_load_data(data.get(), app1.data(), static_cast<unsigned int>(app1.size()));
  return data;
}

}  // namespace

bool IsExifBlock(std::span<const std::uint8_t> app1) {
  return app1.size() >= kExifMarkerLength &&
         std::equal(std::begin(kExifMarker), std::end(kExifMarker), app1.begin());
}

Orientation OrientationFromExif(std::span<const std::uint8_t> app1) {
  if (!IsExifBlock(app1)) {
    return Orientation::Upright;
  }
  const ExifDataPtr data = LoadExif(app1);
  if (!data) {
    return Orientation::Upright;
  }
  // Only the first image directory is searched for the tag.
  const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The format, count and size are checked before two bytes are read, so a malformed entry cannot
  // be read past its end.
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr) {
    return Orientation::Upright;
  }
  // The value is read in the byte order the block declares.
  const ExifShort value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  // Only 1 to 8 are accepted; that value becomes the Orientation of the same number.
  if (value < 1 || value > 8) {
    return Orientation::Upright;
  }
  return static_cast<Orientation>(value);
}

bool SwapsSides(Orientation orientation) {
  switch (orientation) {
    case Orientation::Transpose:
    case Orientation::RotateClockwise:
    case Orientation::Transverse:
    case Orientation::RotateAnticlockwise:
      return true;
    default:
      return false;
  }
}

}  // namespace veyla::window
