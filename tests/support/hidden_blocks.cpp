#include "support/hidden_blocks.h"

#include <algorithm>
#include <array>

#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "common/bytes.h"

namespace veyla::testing {

const ByteString kPictureStandIn = {0xFF, 0xD8, 0xFF, 0xE0, 0,    0x10, 'J',
                                    'F',  'I',  'F',  0,    0xFF, 0xD9};

ByteString Concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
  ByteString joined;
  for (const auto part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

ByteString HandTrailer(std::int32_t flag, std::int32_t length, std::string_view marker) {
  std::array<std::uint8_t, 8> fields{};
  StoreLeInt32(std::span(fields).subspan<0, 4>(), flag);
  StoreLeInt32(std::span(fields).subspan<4, 4>(), length);
  return Concat({fields, ByteString(marker.begin(), marker.end())});
}

ByteString HiddenBlock(const ByteString& message, std::string_view password, std::int32_t flag) {
  return carrier::EncodeBlock(cipher::EncryptData(message, password), flag);
}

BlockWalk WalkBlocksBack(const ByteString& file, std::size_t pictureSize) {
  constexpr std::size_t kTrailer = 12;
  constexpr std::string_view kMarker = "1973";
  BlockWalk walk;
  std::size_t end = file.size();
  const std::span<const std::uint8_t> bytes(file);
  while (end >= pictureSize + kTrailer) {
    const auto trailer = bytes.subspan(end - kTrailer, kTrailer);
    if (!std::equal(kMarker.begin(), kMarker.end(), trailer.begin() + 8)) break;
    const std::int32_t length = LoadLeInt32(trailer.subspan<4, 4>());
    if (length < 0 || static_cast<std::size_t>(length) > end - kTrailer - pictureSize) break;
    const std::size_t start = end - kTrailer - static_cast<std::size_t>(length);
    walk.blocks.push_back(
        {LoadLeInt32(trailer.subspan<0, 4>()),
         ByteString(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    bytes.begin() + static_cast<std::ptrdiff_t>(end - kTrailer))});
    end = start;
  }
  walk.stoppedAt = end;
  return walk;
}

}  // namespace veyla::testing
