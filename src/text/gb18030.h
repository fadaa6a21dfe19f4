#pragma once
// One GB18030 character at a time, through the GB18030-2022 code tables (gb18030_tables.h),
// reading the 2005 edition's four-byte forms too (gb18030_2005_forms.h): inline, for the
// converters call these once per character.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/bytes.h"
#include "text/gb18030_2005_forms.h"
#include "text/gb18030_tables.h"

namespace veyla::text::gb18030 {

enum class Read : std::uint8_t {
  Character,  // `codePoint` was read from `length` bytes
  Invalid,    // the first byte starts no character of the encoding
  CutShort,   // the bytes end inside what could be a character
};

struct Decoded {
  Read result;
  std::uint8_t length;  // bytes taken by the character; 0 unless it is one
  char32_t codePoint;
};

// The two-byte code (lead << 8 | trail) that stores the supplementary code point `c` instead
// of its four-byte place, 0 when there is none.
inline std::uint16_t SupplementaryTwoByteCodeOf(char32_t c) {
  // The classic algorithm rather than the ranges one, which the page's C++ library lacks.
  const auto found = std::lower_bound(
      kSupplementaryTwoByteCodes.begin(), kSupplementaryTwoByteCodes.end(), c,
      [](const SupplementaryTwoByte& entry, char32_t point) { return entry.codePoint < point; });
  return found != kSupplementaryTwoByteCodes.end() && found->codePoint == c ? found->code : 0;
}

constexpr bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) {
  return b >= low && b <= high;
}

// The character that the `size` (at least 1) bytes at `bytes` begin with.
inline Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size) {
  constexpr Decoded kInvalid{Read::Invalid, 0, 0};
  constexpr Decoded kCutShort{Read::CutShort, 0, 0};
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {Read::Character, 1, lead};
  if (!InRange(lead, 0x81, 0xFE)) return kInvalid;
  if (size < 2) return kCutShort;
  const std::uint8_t second = bytes[1];
  if (InRange(second, 0x40, 0xFE) && second != 0x7F) {
    const char32_t c = kCharacterOfTwoByte[TwoByteCell(lead, second)];
    return c != 0 ? Decoded{Read::Character, 2, c} : kInvalid;
  }
  if (!InRange(second, 0x30, 0x39)) return kInvalid;
  if (size < 3) return kCutShort;
  if (!InRange(bytes[2], 0x81, 0xFE)) return kInvalid;
  if (size < 4) return kCutShort;
  if (!InRange(bytes[3], 0x30, 0x39)) return kInvalid;
  const std::uint32_t number =
      ((static_cast<std::uint32_t>(lead - 0x81) * 10 + (second - 0x30u)) * 126 +
       (bytes[2] - 0x81u)) *
          10 +
      (bytes[3] - 0x30u);
  if (number < kBmpFourByteCodes) {
    char32_t c = CharacterOfBmpFourByte(number);
    if (c == 0) c = CharacterOf2005FourByte(number);
    return c != 0 ? Decoded{Read::Character, 4, c} : kInvalid;
  }
  if (number < kSupplementaryBase || number - kSupplementaryBase > kLastCodePoint - 0x10000) {
    return kInvalid;
  }
  return {Read::Character, 4, 0x10000 + (number - kSupplementaryBase)};
}

// Writes the four-byte code numbered `number` to `out`.
inline void PutFourByte(std::uint32_t number, std::uint8_t* out) {
  out[3] = static_cast<std::uint8_t>(0x30 + number % 10);
  number /= 10;
  out[2] = static_cast<std::uint8_t>(0x81 + number % 126);
  number /= 126;
  out[1] = static_cast<std::uint8_t>(0x30 + number % 10);
  out[0] = static_cast<std::uint8_t>(0x81 + number / 10);
}

inline void PutTwoByte(std::uint16_t code, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(code >> 8);
  out[1] = static_cast<std::uint8_t>(code);
}

// Writes the code that stores `c` to `out`, which has room for four bytes, and gives its
// length: 0 when the encoding holds no code that reads back as `c` (surrogates and code points
// above U+10FFFF included).
inline std::size_t EncodeOne(char32_t c, std::uint8_t* out) {
  constexpr char32_t kSupplementaryFirst = 0x10000;
  if (c < 0x80) {
    out[0] = static_cast<std::uint8_t>(c);
    return 1;
  }
  if (c < kSupplementaryFirst) {
    const std::uint32_t code = CodeOfCharacter(static_cast<char16_t>(c));
    if (code > 0xFFFF) {
      StoreBe32(std::span<std::uint8_t, 4>(out, 4), code);
      return 4;
    }
    if (code == 0) return 0;
    PutTwoByte(static_cast<std::uint16_t>(code), out);
    return 2;
  }
  if (c > kLastCodePoint) return 0;
  if (const std::uint16_t code = SupplementaryTwoByteCodeOf(c)) {
    PutTwoByte(code, out);
    return 2;
  }
  PutFourByte(kSupplementaryBase + (c - kSupplementaryFirst), out);
  return 4;
}

}  // namespace veyla::text::gb18030
