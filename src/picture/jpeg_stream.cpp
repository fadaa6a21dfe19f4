/*
 * Serves the JPEG bytes through a cursor, next_ to end_, over the chunk FileChunks last delivered.
 * When the cursor meets the end, Refill asks for the next chunk, and an empty chunk means the file
 * has ended. Read copies across chunk boundaries, and NextMarker uses memchr to jump a whole chunk
 * that holds no 0xFF prefix.
 */
#include "picture/jpeg_stream.h"

#include <algorithm>
#include <cstring>

#include "common/jpeg_markers.h"

namespace veyla::picture {

bool JpegStream::Refill() {
  const std::span<const std::uint8_t> chunk = chunks_.Next();
  if (chunk.empty()) {
    return false;
  }
  next_ = chunk.data();
  end_ = next_ + chunk.size();
  return true;
}

bool JpegStream::Read(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    if (next_ == end_ && !Refill()) {
      return false;
    }
    const auto count = std::min(out.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(out.data(), next_, count);
    next_ += count;
    out = out.subspan(count);
  }
  return true;
}

bool JpegStream::NextMarker(std::uint8_t& code, bool restartsAreData) {
  for (;;) {
    if (next_ == end_ && !Refill()) {
      return false;
    }
    const void* found =
        std::memchr(next_, jpeg::kMarkerPrefix, static_cast<std::size_t>(end_ - next_));
    if (found == nullptr) {
      next_ = end_;
      continue;
    }
    // The cursor moves past the 0xFF before the code is read, so a prefix on a chunk's last byte
    // still finds its code in the next chunk.
    next_ = static_cast<const std::uint8_t*>(found) + 1;
    if (!ReadMarkerCode(code)) {
      return false;
    }
    const bool restart = code >= jpeg::kFirstRestart && code <= jpeg::kLastRestart;
    if (code != 0x00 && !(restart && restartsAreData)) {  // 0x00: a stuffed zero, data
      return true;
    }
  }
}

}  // namespace veyla::picture
