#pragma once
// Reads of one open file for check, through two windows each read at most once: the file's
// last bytes and its first bytes. What check looks at (the trailer, a maker's trailer in front
// of it, the first segments of the picture) mostly lies in them, so a small file costs one read
// and a large one two; any other read goes to the file.

#include <cstdint>
#include <span>

#include "carrier/byte_source.h"
#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

class EndWindows {
 public:
  static constexpr std::size_t kWindow = 4096;

  // `size`: the file's size under the caller's lock. The file must outlive this object.
  EndWindows(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}

  // Fills `into` from `offset` on; fewer bytes only at the end of the file.
  Result<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> into);

  carrier::ByteSource Source() {
    return
        [this](std::uint64_t offset, std::span<std::uint8_t> into) { return Read(offset, into); };
  }

 private:
  struct Window {
    std::uint64_t from = 0;
    ByteString bytes;
    bool read = false;
  };

  // The window at `from` of up to kWindow bytes, read on first use.
  Result<const Window*> Filled(Window& window, std::uint64_t from);

  platform::File& file_;
  std::uint64_t size_;
  Window last_;
  Window first_;
};

}  // namespace veyla::app
