#include "picture/jpeg_dc_huffman.h"

namespace veyla::picture {
namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kMaxDcSymbol = 15;

}  // namespace

std::optional<DcHuffmanTable> DcHuffmanTable::Build(const HuffmanDefinition& definition) {
  DcHuffmanTable table;
  table.maxCode_.fill(-1);
  int longest = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    if (definition.counts[static_cast<std::size_t>(length - 1)] > 0) {
      longest = length;
    }
  }
  std::int32_t code = 0;
  int index = 0;
  for (int length = 1; length <= longest; ++length) {
    const int count = definition.counts[static_cast<std::size_t>(length - 1)];
    if (index + count > definition.symbolCount) {
      return std::nullopt;
    }
    table.symbolOffset_[static_cast<std::size_t>(length)] = index - code;
    for (int i = 0; i < count; ++i, ++code, ++index) {
      const std::uint8_t symbol = definition.symbols[static_cast<std::size_t>(index)];
      if (symbol > kMaxDcSymbol) {
        return std::nullopt;
      }
      table.symbols_[static_cast<std::size_t>(index)] = symbol;
      if (length <= kFastBits && code < (std::int32_t{1} << length)) {
        const int shift = kFastBits - length;
        const auto first = static_cast<std::size_t>(code) << shift;
        for (std::size_t fill = 0; fill < (std::size_t{1} << shift); ++fill) {
          table.fast_[first + fill] = {static_cast<std::uint8_t>(length), symbol};
        }
      }
    }
    // The codes must fit their length, and none may be all ones (a code of all ones would
    // be indistinguishable from the fill bits before a marker).
    if (code >= (std::int32_t{1} << length)) {
      return std::nullopt;
    }
    if (count > 0) {
      table.maxCode_[static_cast<std::size_t>(length)] = code - 1;
    }
    code <<= 1;
  }
  return table;
}

bool DcHuffmanTable::DecodeLongCode(const EntropyBits& bits, int& length, int& symbol) const {
  for (length = kFastBits + 1; length <= kMaxCodeLength; ++length) {
    const auto code = static_cast<std::int32_t>(bits.Peek(length));
    if (code <= maxCode_[static_cast<std::size_t>(length)]) {
      // The sum is the symbol's index, small and never negative for a code within maxCode_.
      symbol = symbols_[static_cast<std::size_t>(  // NOLINT(bugprone-misplaced-widening-cast)
          code + symbolOffset_[static_cast<std::size_t>(length)])];
      return true;
    }
  }
  return false;
}

}  // namespace veyla::picture
