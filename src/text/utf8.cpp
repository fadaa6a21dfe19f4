/*
 * Reads and writes one UTF-8 character at a time. DecodeOne picks the length from the lead byte,
 * narrows the second byte's range after leads that could begin invalid forms, then folds in six
 * bits per following byte. EncodeOne picks the length from the code point's size and spreads its
 * bits.
 */
#include "text/utf8.h"

namespace veyla::text::utf8 {

Decoded DecodeOne(const std::uint8_t* bytes, std::size_t size) {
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
    // Leads 0x80..0xC1 and 0xF5..0xFF start no character and take one byte.
    return {false, 1, 0};
  }
  for (std::uint8_t taken = 1; taken < length; ++taken) {
    // On failure the length counts only the bytes checked so far, so E2 82 41 gives {false, 2} and
    // the 41 is read next.
    if (taken == size || bytes[taken] < low || bytes[taken] > high) return {false, taken, 0};
    codePoint = codePoint << 6 | (bytes[taken] & 0x3Fu);
    // Only the second byte has a narrowed range, so later bytes return to 0x80..0xBF.
    low = 0x80;
    high = 0xBF;
  }
  return {true, length, codePoint};
}

Encoded EncodeOne(char32_t c) {
  const auto byte = [](char32_t bits) { return static_cast<std::uint8_t>(bits); };
  const auto follow = [&](unsigned shift) { return byte(0x80 | ((c >> shift) & 0x3F)); };
  if (c < 0x80) return {{byte(c)}, 1};
  // For example, U+00E9 becomes C0|0x03 and 80|0x29, which is C3 A9.
  if (c < 0x800) return {{byte(0xC0 | c >> 6), follow(0)}, 2};
  if (c < 0x10000) return {{byte(0xE0 | c >> 12), follow(6), follow(0)}, 3};
  return {{byte(0xF0 | c >> 18), follow(12), follow(6), follow(0)}, 4};
}

}  // namespace veyla::text::utf8
