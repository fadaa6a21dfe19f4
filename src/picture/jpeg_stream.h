#pragma once
// A JPEG file's bytes as one stream for the hand-written DC scan reader (jpeg_dc_reader.h),
// pulled chunk by chunk from FileChunks: single bytes, big-endian 16-bit fields, segment bodies,
// and the search for the next marker through entropy-coded data.

#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/file_chunks.h"

namespace veyla::picture {

class JpegStream {
 public:
  explicit JpegStream(FileChunks& chunks) : chunks_(chunks) {}
  JpegStream(const JpegStream&) = delete;
  JpegStream& operator=(const JpegStream&) = delete;

  // Each gives false at the end of the file, with nothing read into `out`.
  bool ReadByte(std::uint8_t& out) {
    if (next_ == end_ && !Refill()) {
      return false;
    }
    out = *next_++;
    return true;
  }
  bool Read(std::span<std::uint8_t> out);

  // The code of the next marker (the byte after 0xFF and any fill bytes 0xFF), skipping
  // whatever precedes it. With `restartsAreData`, restart markers are passed over like the
  // entropy-coded data around them. False at the end of the file.
  bool NextMarker(std::uint8_t& code, bool restartsAreData);

  // The code of a marker whose 0xFF has just been read: the next byte that is not a fill byte
  // 0xFF. False at the end of the file.
  bool ReadMarkerCode(std::uint8_t& code) {
    do {
      if (!ReadByte(code)) {
        return false;
      }
    } while (code == 0xFF);
    return true;
  }

 private:
  bool Refill();

  FileChunks& chunks_;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

}  // namespace veyla::picture
