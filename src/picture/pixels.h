#pragma once
// A picture's pixels in memory, in the one layout every window toolkit takes as it is: rows
// top-down, each pixel one 32-bit value 0xAARRGGBB in the machine's byte order, the colours
// premultiplied by alpha. That is Qt's ARGB32_Premultiplied and, on a little-endian machine, a
// Windows 32-bit top-down DIB.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace veyla::picture {

// The largest picture a decoder builds before scaling it to the drawn size, in bytes. A file
// that would need more (a forged or absurd size) is treated as no picture.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{256} * 1024 * 1024;

constexpr std::uint32_t Opaque(int red, int green, int blue) {
  return 0xFF000000U | (static_cast<std::uint32_t>(red) << 16) |
         (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

class Pixels {
 public:
  Pixels() = default;

  // Width × height pixels, all zero; nullopt for a size of 0 or less, above kMaxDecodedBytes,
  // or one the machine has no room for.
  static std::optional<Pixels> Blank(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t SizeInBytes() const { return values_.size() * sizeof(std::uint32_t); }

  std::uint32_t* Row(int y) { return values_.data() + Offset(0, y); }
  const std::uint32_t* Row(int y) const { return values_.data() + Offset(0, y); }
  std::uint32_t At(int x, int y) const { return values_[Offset(x, y)]; }
  const std::uint32_t* Data() const { return values_.data(); }

  friend bool operator==(const Pixels&, const Pixels&) = default;

 private:
  Pixels(int width, int height, std::vector<std::uint32_t> values)
      : width_(width), height_(height), values_(std::move(values)) {}
  std::size_t Offset(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> values_;
};

}  // namespace veyla::picture
