#include "carrier/motion_photo.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "carrier/block_walk.h"
#include "carrier/jpeg_segments.h"
#include "common/bytes.h"

namespace veyla::carrier {

namespace {

constexpr std::string_view kMotionPhotoSemantic = "MotionPhoto";

constexpr std::string_view kTrailerEnd = "SEFT";
constexpr std::string_view kDirectoryStart = "SEFH";
constexpr std::uint16_t kMotionPhotoData = 0x0A30;
// "SEFH", version, entry count.
constexpr std::size_t kDirectoryHeader = 12;
// Two bytes of zeros, the type, the offset back from "SEFH", the length.
constexpr std::size_t kEntrySize = 12;
// A phone's trailer lists a few dozen entries; a directory larger than this is not one.
constexpr std::uint32_t kLargestDirectory = 64 * 1024;

bool Equal(std::span<const std::uint8_t> bytes, std::string_view text) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end(),
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

std::optional<MotionPhoto> VideoInDirectory(const std::vector<XmpDirectoryItem>& items,
                                            std::uint64_t end) {
  const auto video = std::find_if(items.begin(), items.end(), [](const XmpDirectoryItem& item) {
    return item.semantic == kMotionPhotoSemantic;
  });
  if (video == items.end() || video->length == 0) return std::nullopt;
  // Everything from the video's first byte to the end: it and the items behind it.
  std::uint64_t fromEnd = 0;
  for (auto item = video; item != items.end(); ++item) {
    if (item->length > end - fromEnd || item->padding > end - fromEnd - item->length) {
      return std::nullopt;
    }
    fromEnd += item->length + item->padding;
  }
  return MotionPhoto{MotionPhotoKind::ContainerDirectory, fromEnd};
}

// The video the XMP fields place in front of `end`; none when they tell of no video or of one
// that would begin before the start of the file.
std::optional<MotionPhoto> VideoInXmp(const MotionPhotoFields& fields, std::uint64_t end) {
  if (fields.microVideo && fields.microVideoOffset && *fields.microVideoOffset > 0 &&
      *fields.microVideoOffset <= end) {
    return MotionPhoto{MotionPhotoKind::MicroVideo, *fields.microVideoOffset};
  }
  return VideoInDirectory(fields.directory, end);
}

// The video a Samsung trailer ending at `end` holds; none when the bytes in front of `end` are
// no such trailer, or it has no motion photo entry.
Result<std::optional<MotionPhoto>> VideoInSamsungTrailer(const ByteSource& read,
                                                         std::uint64_t end) {
  const std::optional<MotionPhoto> none;
  std::array<std::uint8_t, 8> last{};
  if (end < last.size() + kDirectoryHeader) return none;
  auto got = read(end - last.size(), last);
  if (!got) return got.error();
  if (got.value() != last.size() || !Equal(std::span(last).last<4>(), kTrailerEnd)) return none;
  const std::uint32_t size = LoadLe32(std::span(last).first<4>());
  if (size < kDirectoryHeader || size > kLargestDirectory || size > end - last.size()) {
    return none;
  }
  const std::uint64_t start = end - last.size() - size;
  ByteString directory(size);
  auto whole = read(start, directory);
  if (!whole) return whole.error();
  if (whole.value() != directory.size()) return none;
  const std::span<const std::uint8_t> bytes(directory);
  if (!Equal(bytes.first<4>(), kDirectoryStart)) return none;
  const std::uint32_t count = LoadLe32(bytes.subspan<8, 4>());
  if (count > (size - kDirectoryHeader) / kEntrySize) return none;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto entry = bytes.subspan(kDirectoryHeader + i * kEntrySize, kEntrySize);
    if (LoadLe16(entry.subspan<2, 2>()) != kMotionPhotoData) continue;
    const std::uint32_t back = LoadLe32(entry.subspan<4, 4>());
    if (back == 0 || back > start) return none;
    return std::optional<MotionPhoto>(
        MotionPhoto{MotionPhotoKind::SamsungTrailer, end - (start - back)});
  }
  return none;
}

}  // namespace

Result<std::optional<MotionPhoto>> FindMotionPhoto(const ByteSource& read, std::uint64_t end) {
  auto samsung = VideoInSamsungTrailer(read, end);
  if (!samsung || samsung.value()) return samsung;
  auto packet = FindXmpPacket(read, end);
  if (!packet) return packet.error();
  if (!packet.value()) return std::optional<MotionPhoto>();
  return VideoInXmp(ReadMotionPhotoFields(*packet.value()), end);
}

Result<std::optional<MotionPhoto>> FindMotionPhotoUnderBlocks(const ByteSource& read,
                                                              std::uint64_t end) {
  BlockWalk walk(read, end);
  for (std::size_t walked = 0; walked < kMotionPhotoWalk; ++walked) {
    auto next = walk.Next();
    if (!next) return next.error();
    if (!next.value()) break;
  }
  return FindMotionPhoto(read, walk.StopOffset());
}

}  // namespace veyla::carrier
