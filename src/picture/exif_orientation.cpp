#include "picture/exif_orientation.h"

#include <algorithm>
#include <optional>

#include "common/bytes.h"

namespace veyla::picture {
namespace {

constexpr std::uint8_t kExifMarker[kExifMarkerLength] = {'E', 'x', 'i', 'f', 0, 0};

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kTiffHeaderLength = 8;
constexpr std::size_t kEntryLength = 12;
constexpr std::size_t kInlineValueBytes = 4;

// TIFF data in the byte order its header names ("II" little-endian, "MM" big-endian); every
// read outside the data gives nullopt.
class TiffData {
 public:
  static std::optional<TiffData> Open(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < kTiffHeaderLength || tiff[0] != tiff[1] ||
        (tiff[0] != 'I' && tiff[0] != 'M')) {
      return std::nullopt;
    }
    return TiffData(tiff, tiff[0] == 'I');
  }

  std::optional<std::uint16_t> U16(std::uint64_t at) const {
    if (at + 2 > bytes_.size()) return std::nullopt;
    const auto field = bytes_.subspan(static_cast<std::size_t>(at)).first<2>();
    return littleEndian_ ? LoadLe16(field) : LoadBe16(field);
  }
  std::optional<std::uint32_t> U32(std::uint64_t at) const {
    if (at + 4 > bytes_.size()) return std::nullopt;
    const auto field = bytes_.subspan(static_cast<std::size_t>(at)).first<4>();
    return littleEndian_ ? LoadLe32(field) : LoadBe32(field);
  }

 private:
  TiffData(std::span<const std::uint8_t> bytes, bool littleEndian)
      : bytes_(bytes), littleEndian_(littleEndian) {}

  std::span<const std::uint8_t> bytes_;
  bool littleEndian_;
};

// The first value of the Orientation entry at `entry`: inside the entry when the values take
// four bytes or fewer, else where the entry points.
std::optional<std::uint16_t> OrientationValue(const TiffData& tiff, std::uint64_t entry) {
  const auto type = tiff.U16(entry + 2);
  const auto count = tiff.U32(entry + 4);
  if (type != kShortType || !count || *count < 1) {
    return std::nullopt;
  }
  std::uint64_t at = entry + 8;
  if (std::uint64_t{*count} * 2 > kInlineValueBytes) {
    const auto offset = tiff.U32(at);
    if (!offset) return std::nullopt;
    at = *offset;
  }
  return tiff.U16(at);
}

std::optional<std::uint16_t> FindOrientation(const TiffData& tiff) {
  const auto directory = tiff.U32(4);
  const auto entries = directory ? tiff.U16(*directory) : std::nullopt;
  if (!entries) {
    return std::nullopt;
  }
  for (std::uint32_t i = 0; i < *entries; ++i) {
    const std::uint64_t entry = *directory + 2 + std::uint64_t{i} * kEntryLength;
    const auto tag = tiff.U16(entry);
    if (!tag) {
      return std::nullopt;  // the directory runs past the data
    }
    if (*tag == kOrientationTag) {
      return OrientationValue(tiff, entry);
    }
  }
  return std::nullopt;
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
  const auto tiff = TiffData::Open(app1.subspan(kExifMarkerLength));
  const auto value = tiff ? FindOrientation(*tiff) : std::nullopt;
  if (!value || *value < 1 || *value > 8) {
    return Orientation::Upright;
  }
  return static_cast<Orientation>(*value);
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

}  // namespace veyla::picture
