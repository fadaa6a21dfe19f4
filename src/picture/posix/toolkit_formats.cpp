// On POSIX systems the formats besides JPEG are read by the window toolkit's readers, told by
// the bytes a file of each format starts with.

#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "picture/system_decoder.h"

namespace veyla::picture {
namespace {

struct Signature {
  std::string_view magic;
  const char* format;
};
constexpr std::array<Signature, 4> kToolkitFormats{{
    {"\x89PNG\r\n\x1a\n", "png"},
    {"GIF87a", "gif"},
    {"GIF89a", "gif"},
    {"BM", "bmp"},
}};

const char* FormatOf(std::span<const std::uint8_t> front) {
  for (const Signature& signature : kToolkitFormats) {
    if (front.size() >= signature.magic.size() &&
        std::memcmp(front.data(), signature.magic.data(), signature.magic.size()) == 0) {
      return signature.format;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<StoredPicture> DecodeOtherWithSystem(platform::File&, FileChunks& chunks, PixelSize,
                                                   double, const ToolkitReader& toolkit) {
  const char* format = FormatOf(chunks.Front());
  if (format == nullptr || !toolkit) {
    return std::nullopt;
  }
  std::optional<Pixels> whole = toolkit(chunks, format);
  if (!whole) {
    return std::nullopt;
  }
  const PixelSize original{whole->Width(), whole->Height()};
  return StoredPicture{std::move(*whole), original};
}

}  // namespace veyla::picture
