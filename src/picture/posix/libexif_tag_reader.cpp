// libexif reads the Exif block. It reads what it can of a damaged block and drops the rest, so
// a block cut short or pointing past its end gives no entry rather than a wrong one.

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <limits>
#include <memory>

#include "picture/system_decoder.h"

namespace veyla::picture {
namespace {

struct ExifDataRelease {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataRelease>;

ExifDataPtr LoadExif(std::span<const std::uint8_t> app1) {
  ExifDataPtr data(exif_data_new());
  if (!data || app1.size() > std::numeric_limits<unsigned int>::max()) {
    return nullptr;
  }
  // Read the block as it is: libexif would otherwise add the entries it finds missing.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), app1.data(), static_cast<unsigned int>(app1.size()));
  return data;
}

}  // namespace

std::optional<std::uint16_t> ReadOrientationTag(std::span<const std::uint8_t> app1) {
  const ExifDataPtr data = LoadExif(app1);
  if (!data) {
    return std::nullopt;
  }
  const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr) {
    return std::nullopt;
  }
  return exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
}

}  // namespace veyla::picture
