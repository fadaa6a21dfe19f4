#pragma once
// One UTF-8 character at a time, as the Unicode standard defines well-formed UTF-8: no
// overlong forms, no surrogates, nothing above U+10FFFF. Inline: the converters call these
// once per character.

#include <cstddef>
#include <cstdint>

namespace veyla::text::utf8 {

struct Decoded {
  bool valid;
  // A valid character's length; otherwise the length of the longest start of a well-formed
  // character found (at least 1), the part that one replacement character stands for.
  std::uint8_t length;
  char32_t codePoint;  // when valid
};

// The character that the `size` (at least 1) bytes at `bytes` begin with.
inline Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {true, 1, lead};
  std::uint8_t length = 0;
  char32_t codePoint = 0;
  // The second byte's range is narrower after some leads: that rules out overlong forms,
  // surrogates and code points above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {false, 1, 0};
  }
  for (std::uint8_t taken = 1; taken < length; ++taken) {
    if (taken == size || bytes[taken] < low || bytes[taken] > high) return {false, taken, 0};
    codePoint = codePoint << 6 | (bytes[taken] & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {true, length, codePoint};
}

// Writes the UTF-8 form of `c` (no surrogate, at most U+10FFFF) to `out`, which has room for
// four bytes, and gives its length.
inline std::size_t EncodeOne(char32_t c, std::uint8_t* out) {
  const auto byte = [](char32_t bits) { return static_cast<std::uint8_t>(bits); };
  const auto follow = [&](unsigned shift) { return byte(0x80 | ((c >> shift) & 0x3F)); };
  if (c < 0x80) {
    out[0] = byte(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = byte(0xC0 | c >> 6);
    out[1] = follow(0);
    return 2;
  }
  if (c < 0x10000) {
    out[0] = byte(0xE0 | c >> 12);
    out[1] = follow(6);
    out[2] = follow(0);
    return 3;
  }
  out[0] = byte(0xF0 | c >> 18);
  out[1] = follow(12);
  out[2] = follow(6);
  out[3] = follow(0);
  return 4;
}

}  // namespace veyla::text::utf8
