#pragma once
// A Huffman table for DC differences, built from a table definition's 16 counts (codes of
// each length 1..16) and its symbols in code order, and the decoding of one DC difference
// with it: a code, then as many extra bits as its symbol says.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/jpeg_entropy_bits.h"

namespace veyla::picture {

// A table as a DHT segment defines it, kept until a scan uses it.
struct HuffmanDefinition {
  std::array<std::uint8_t, 16> counts{};
  std::array<std::uint8_t, 256> symbols{};
  int symbolCount = 0;
};

class DcHuffmanTable {
 public:
  // nullopt when the counts describe codes that do not fit their lengths, or a symbol asks for
  // more than 15 extra bits.
  static std::optional<DcHuffmanTable> Build(const HuffmanDefinition& definition);

  // The next DC difference; nullopt for a bit pattern that is no code of the table.
  std::optional<int> DecodeDifference(EntropyBits& bits) const {
    bits.Fill();
    const Entry entry = fast_[bits.Peek(kFastBits)];
    int length = entry.length;
    int symbol = entry.symbol;
    if (length == 0 && !DecodeLongCode(bits, length, symbol)) {
      return std::nullopt;
    }
    bits.Drop(length);
    return symbol == 0 ? 0 : Extend(static_cast<int>(bits.Take(symbol)), symbol);
  }

 private:
  static constexpr int kFastBits = 9;
  struct Entry {
    std::uint8_t length = 0;  // 0: the code is longer than kFastBits, or none
    std::uint8_t symbol = 0;
  };

  // A difference of `size` bits whose first bit is 0 is negative: it counts up from
  // -(2^size - 1).
  static int Extend(int value, int size) {
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
  }

  bool DecodeLongCode(const EntropyBits& bits, int& length, int& symbol) const;

  std::array<Entry, 1 << kFastBits> fast_{};
  // For each length, the largest code of that length (-1 when none), and what to add to a
  // code of that length to find its symbol's place.
  std::array<std::int32_t, 17> maxCode_{};
  std::array<std::int32_t, 17> symbolOffset_{};
  std::array<std::uint8_t, 256> symbols_{};
};

}  // namespace veyla::picture
