#pragma once
// The bits of one run of entropy-coded data (a scan, or one restart interval of it), most
// significant first, with stuffed zero bytes removed.
//
// The data ends at the first marker or at the end of the file; past it the reader hands out
// zero bits, as a decoder must when it looks ahead further than a short final code, and
// Overran() tells whether bits past the end were actually taken. The marker that ended the
// data is kept for the caller: it has been read from the stream.

#include <cstdint>
#include <optional>

#include "picture/jpeg_stream.h"

namespace veyla::picture {

class EntropyBits {
 public:
  // Bits that Fill() guarantees: enough for the longest code and its extra bits.
  static constexpr int kGuaranteedBits = 57;

  explicit EntropyBits(JpegStream& stream) : stream_(stream) {}

  void Fill() {
    while (count_ < kGuaranteedBits) {
      const std::uint8_t byte = ended_ ? 0 : NextDataByte();
      if (ended_) {
        padding_ += 8;
      }
      bits_ |= std::uint64_t{byte} << (56 - count_);
      count_ += 8;
    }
  }

  // The next `count` bits (1..32) without taking them; Fill() first.
  std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(bits_ >> (64 - count)); }
  void Drop(int count) {
    bits_ <<= count;
    count_ -= count;
  }
  std::uint32_t Take(int count) {
    const std::uint32_t value = Peek(count);
    Drop(count);
    return value;
  }

  // True when bits past the end of the data have been taken.
  bool Overran() const { return count_ < padding_; }

  // The code of the marker that ends this run: the one met, or else the next one in the
  // stream past any bytes left over. False when the file ends first.
  bool EndMarker(std::uint8_t& code) {
    if (marker_) {
      code = *marker_;
      return true;
    }
    return !ended_ && stream_.NextMarker(code, false);
  }

  // Forgets what is left of this run, for the run that follows the marker met.
  void StartNextRun() {
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
    ended_ = false;
    marker_.reset();
  }

 private:
  // The next byte of data; at the end of the data, 0 with ended_ set.
  std::uint8_t NextDataByte() {
    std::uint8_t byte = 0;
    if (!stream_.ReadByte(byte)) {
      ended_ = true;
      return 0;
    }
    if (byte != 0xFF) {
      return byte;
    }
    std::uint8_t code = 0;
    do {
      if (!stream_.ReadByte(code)) {
        ended_ = true;
        return 0;
      }
    } while (code == 0xFF);
    if (code == 0x00) {
      return 0xFF;
    }
    marker_ = code;
    ended_ = true;
    return 0;
  }

  JpegStream& stream_;
  std::uint64_t bits_ = 0;  // the next bits, left-aligned
  int count_ = 0;           // how many bits of bits_ are filled
  int padding_ = 0;         // how many of them, at the low end, lie past the data's end
  bool ended_ = false;
  std::optional<std::uint8_t> marker_;
};

}  // namespace veyla::picture
