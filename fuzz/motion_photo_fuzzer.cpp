// The motion-photo recogniser on arbitrary bytes: the JPEG marker walk to the XMP packet, the
// XMP library's parse of whatever that packet holds, and Samsung's trailer at the end. A
// recognised video must lie inside the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "carrier/motion_photo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const veyla::carrier::ByteSource read =
      [input](std::uint64_t offset,
              std::span<std::uint8_t> into) -> veyla::Result<std::size_t> {
    if (offset >= input.size()) return std::size_t{0};
    const auto rest = input.subspan(static_cast<std::size_t>(offset));
    const std::size_t n = std::min(into.size(), rest.size());
    std::copy_n(rest.begin(), n, into.begin());
    return n;
  };
  auto found = veyla::carrier::FindMotionPhoto(read, size);
  if (!found) __builtin_trap();  // the source never fails
  if (found.value() && (found.value()->videoFromEnd == 0 || found.value()->videoFromEnd > size)) {
    __builtin_trap();
  }
  return 0;
}
