#include "picture/pixels.h"

#include <new>
#include <utility>

namespace veyla::picture {

// The byte count is checked in 64-bit arithmetic before anything is allocated. For example, 8192 ×
// 8192 × 4 equals the limit and passes, while one more row fails.
std::optional<Pixels> Pixels::Blank(int width, int height) {
  if (width <= 0 || height <= 0 ||
      std::uint64_t(width) * std::uint64_t(height) * sizeof(std::uint32_t) > kMaxDecodedBytes) {
    return std::nullopt;
  }
  try {
    std::vector<std::uint32_t> values(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    return Pixels(width, height, std::move(values));
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // as a picture too large to build
  }
}

}  // namespace veyla::picture
