/*
 * Turns 64-bit values into eight big-endian bytes, and mirrors the bit order inside each key byte.
 */
#include "des_test_support.h"

#include "common/bytes.h"

namespace veyla::cipher::test {

Block BytesOf(std::uint64_t value) {
  Block bytes{};
  // 0x0123456789ABCDEF gives 01 23 45 67 89 AB CD EF.
  StoreBe32(std::span(bytes).first<4>(), static_cast<std::uint32_t>(value >> 32));
  StoreBe32(std::span(bytes).last<4>(), static_cast<std::uint32_t>(value));
  return bytes;
}

DesKey ReverseBitsInEachByte(const DesKey& key) {
  DesKey reversed{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      // Bit i moves to bit 7 − i, so 0x01 becomes 0x80, and applying it twice restores the key.
      if ((unsigned{key[i]} >> bit & 1U) != 0) {
        reversed[i] |= static_cast<std::uint8_t>(0x80U >> bit);
      }
    }
  }
  return reversed;
}

}  // namespace veyla::cipher::test
